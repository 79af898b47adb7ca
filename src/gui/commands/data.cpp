// Opening spectrum data files into the store: the file dialog, the data ring, the scan and
// column selection, closing, the line limit and the comment composed from the file's texts.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/formats/read_scan.h"
#include "core/text/file_bytes.h"
#include "core/text/parse_answer.h"
#include "gui/commands/commands.h"
#include "gui/controls.h"
#include "gui/panels.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/graph.h"
#include "gui/redraw.h"
#include "gui/status_line.h"
#include "gui/workbench.h"

namespace mw {
namespace {

const QString kOpenDataFile = "Open Data File";

// Reads the file through the data slot; false (with a message naming the file) when it cannot.
bool readDataFile(Workbench& wb, const std::string& path, FileBytes& bytes) {
  // Read whole (see readFileBytes: not mapped, so another program rewriting it cannot end us).
  // A named pipe or device is refused before anything could wait for it.
  Result<FileBytes> read = readFileBytes(path);
  if (!read) {
    showMessage(wb, "Open Data", QString::fromStdString(read.error().text()));
    return false;
  }
  bytes = std::move(*read);
  return true;
}

// The scan becomes the store's scan.
void adoptScan(Workbench& wb, Scan&& scan) {
  LoadedScan& s = wb.store().scan;
  s.points = std::max(1, scan.npts);
  s.columns = std::clamp(scan.ncols, 1, 9);
  s.start = scan.start;
  s.step = scan.step;
  s.xy = std::move(scan.xy);
  s.xLayout = xLayoutOf(std::span<const double>(
      s.xy.data(), std::min<std::size_t>(static_cast<std::size_t>(s.points), s.xy.size())));
  ++s.version;
}

// The column ring shows "1" .. "C"; hidden with column 1 selected when C = 1.
void setColumnRing(Workbench& wb, int C) {
  QComboBox* ring = wb.ui.analy->YCHOICE_2;
  while (ringCount(ring) > std::max(C, 1)) removeRingItem(ring, ringCount(ring) - 1);
  while (ringCount(ring) < C)
    appendRingItem(ring, QString::number(ringCount(ring) + 1), ringCount(ring));
  if (C >= 2) {
    ring->show();
  } else {
    setRingIndex(ring, 0);
    ring->hide();
  }
}

// keepView: the file was re-read because it changed on disk; the displayed range and the
// zoom history stay as they are, whatever the scaling mode.
void redrawAfterRead(Workbench& wb, bool setIncrement, bool keepView) {
  const bool autoScale = wb.ui.scaling->X_Scaling->isChecked() && !keepView;
  if (autoScale) {
    const QPointF c = wb.graph().cursorPos(1);
    setCtrlValue(wb.ui.analy->CurX, c.x());
    setCtrlValue(wb.ui.analy->CurY, c.y());
  }
  redrawScan(wb, autoScale);
  if (setIncrement) setCtrlValue(wb.ui.convo->INCREMENT, wb.store().scan.step);
  redrawCatalogs(wb);
  refreshPeakLists(wb);
}

bool readTwoColumnFile(Workbench& wb, bool keepView) {
  Store& s = wb.store();
  DescribingTexts& t = s.texts;
  setRingLabel(wb.ui.analy->DATARING, 0, QString::fromStdString(t.dataPath));
  // The file named on the command line may have been read while the window was built.
  std::optional<ScanRead> early = wb.takePreloadedScan(t.dataPath, s.maxLines);
  FileBytes bytes;
  if (!early && !readDataFile(wb, t.dataPath, bytes)) return false;
  Result<ScanRead> read = early ? Result<ScanRead>(std::move(*early))
                                : inFile(readTwoColumn(bytes.view(), s.maxLines), t.dataPath);
  if (!read) {
    showMessage(wb, "Open Data", QString::fromStdString(read.error().text()));
    return false;
  }
  ScanRead& r = *read;
  if (r.truncated) showLineLimitNotice(wb, t.dataPath, s.maxLines);
  t.dataHeader = r.scan.header;
  adoptScan(wb, std::move(r.scan));
  s.scan.columns = 1;
  s.scan.shownColumn = 0;
  setColumnRing(wb, 1);
  char buf[64];
  std::snprintf(buf, sizeof buf, " %d pts", s.scan.points);
  t.dataInfo = t.dataPath + buf;
  writeComment(wb);
  redrawAfterRead(wb, false, keepView);
  return true;
}

bool readCurrentFile(Workbench& wb, bool keepView) {
  const std::string& path = wb.store().texts.dataPath;
  bool read = false;
  wb.statusLine().clearNotice();  // a notice about the file read before
  if (dataFormatFromPath(path) == DataFormat::TwoColumn) {
    read = readTwoColumnFile(wb, keepView);
  } else {
    // Multi-scan and scaled files are read scan by scan.
    setRingLabel(wb.ui.analy->DATARING, 0, QString::fromStdString(path));
    read = changeScan(wb, keepView);
  }
  if (read && !keepView) dataFileOpened(wb);
  return read;
}

void openDataFile(Workbench& wb, const Event&) {
  DescribingTexts& t = wb.store().texts;
  QComboBox* ring = wb.ui.analy->DATARING;
  if (ringLabel(ring, ringIndex(ring)).contains(kOpenDataFile)) {
    QString path;
    if (!askForDataFile(wb, path)) return;
    t.dataPath = path.toStdString();
  }
  readCurrentFile(wb, false);
}

void openDataRingItem(Workbench& wb, const Event& ev) {
  // Item 0 is the data file; the others show the calculator's arrays (an empty one shows
  // nothing).
  const int item = ringValue(wb.ui.analy->DATARING);
  if (item == 0)
    openDataFile(wb, ev);
  else
    showCalculatorArray(wb, item);
}

void closeDataFile(Workbench& wb, const Event&) {
  Store& s = wb.store();
  s.files.close(FileSlots::kData);
  setRingLabel(wb.ui.analy->DATARING, 0, kOpenDataFile);
  s.texts.scanInfo.clear();
  s.texts.dataInfo.clear();
  s.texts.dataHeader.clear();
  writeComment(wb);
  if (s.plots.scan()) s.plots.scan() = wb.graph().deletePlot(s.plots.scan());
  dataFileClosed(wb);
  s.scanOutOfView = false;
}

void setMaxFileSize(Workbench& wb, const Event&) {
  QString answer;
  if (!wb.dialogs().prompt(
          "Max File Size",
          "Set the maximum number of lines for reading input files (default 3000000)", 261, answer))
    return;
  // A limit below one line would make every file read as empty.
  if (auto v = leadingInt(answer.toStdString()); v && *v >= 1) wb.store().maxLines = *v;
}

}  // namespace

bool changeScan(Workbench& wb, bool keepView) {
  Store& s = wb.store();
  DescribingTexts& t = s.texts;
  const DataFormat f = dataFormatFromPath(t.dataPath);
  if (f != DataFormat::TwoColumn) {
    const int W = wb.ui.analy->SCANNUMBER->value();
    if (W < 1) return false;  // no scan 0: nothing is read or redrawn
    FileBytes bytes;
    if (!readDataFile(wb, t.dataPath, bytes)) return false;
    const std::string_view text = bytes.view();
    Result<ScanRead> read = inFile(
        f == DataFormat::MultiScan ? readMultiScan(text, W) : readScaled(text, W), t.dataPath);
    if (!read && read.error().kind == ErrorKind::EndOfFile) {
      if (f == DataFormat::MultiScan)
        setCtrlValue(wb.ui.analy->SCANNUMBER, read.error().scansFound);
      showMessage(wb, "EOF", "End of file reached");
      t.scanInfo.clear();
      writeComment(wb);
      return false;
    }
    if (!read) {
      showMessage(wb, "Open Data", QString::fromStdString(read.error().text()));
      return false;
    }
    ScanRead& r = *read;
    char buf[64];
    std::snprintf(buf, sizeof buf, " # %d, ", W);
    if (f == DataFormat::MultiScan) {
      setColumnRing(wb, r.scan.ncols);
      t.scanInfo = t.dataPath + buf + r.scan.date + "\n " + r.scan.paramLine;
      t.dataHeader = r.scan.header;
      const int C = std::clamp(r.scan.ncols, 1, 9);
      s.scan.shownColumn = std::min(ringValue(wb.ui.analy->YCHOICE_2), C - 1);
    } else {
      t.scanInfo = t.dataPath + buf + r.scan.header;
      s.scan.shownColumn = 0;
    }
    writeComment(wb);
    adoptScan(wb, std::move(r.scan));
    if (f == DataFormat::Scaled) s.scan.columns = 1;
  }
  redrawAfterRead(wb, true, keepView);
  return true;
}

bool askForDataFile(Workbench& wb, QString& path) {
  const std::string& current = wb.store().texts.dataPath;
  FileRequest req;
  // The current file's folder, or the folder the last run opened a file from.
  req.startPath = current.empty() ? wb.session().dataFolder : QString::fromStdString(current);
  req.pattern = "*.hp";
  req.typeList = "*.lwa; *.bwo; *.hp; *.dat";
  req.title = "Select a Data File to Graph";
  return wb.dialogs().selectFile(req, path) == Dialogs::kExisting;
}

bool rereadDataFile(Workbench& wb, bool keepView) { return readCurrentFile(wb, keepView); }

bool readThroughSlot(Workbench& wb, int slot, const std::string& path, std::string& text,
                     const QString& title) {
  FileSlots& files = wb.store().files;
  // A named pipe or device is refused before fopen, which would wait for a pipe's writer.
  if (Result<void> regular = checkRegularFile(path); !regular) {
    showMessage(wb, title, QString::fromStdString(regular.error().text()));
    return false;
  }
  if (!files.open(slot, path, "rb")) {
    showMessage(wb, title,
                QString::fromStdString(path + ": cannot open the file: " + std::strerror(errno)));
    return false;
  }
  Result<std::string> bytes = readStreamBytes(files.get(slot), path);
  files.close(slot);
  if (!bytes) {
    showMessage(wb, title, QString::fromStdString(bytes.error().text()));
    return false;
  }
  text = std::move(*bytes);
  return true;
}

bool openDataPath(Workbench& wb, const QString& path) {
  wb.store().texts.dataPath = path.toStdString();
  return readCurrentFile(wb, false);
}

void writeComment(Workbench& wb) {
  DescribingTexts& t = wb.store().texts;
  t.comment = t.scanInfo + "\n" + t.catalogInfo + "\n" + t.dataInfo + ",  " + t.dataHeader;
  wb.ui.analy->dfname_4->setPlainText(QString::fromStdString(t.comment));
  Graph& g = wb.graph();
  if (g.titleVisible())
    g.setTitleText(QString::fromStdString(t.commentMode == 1 ? t.comment : t.dataHeader));
}

void showMessage(Workbench& wb, const QString& title, const QString& text) {
  wb.dialogs().message(title, text);
}

bool selectAppendFile(Workbench& wb, const std::string& startPath, const QString& pattern,
                      const QString& typeList, QString& chosen) {
  FileRequest req;
  req.startPath = QString::fromStdString(startPath);
  req.pattern = pattern;
  req.typeList = typeList;
  req.title = "Select a filename to open for output or to append";
  req.forSaving = true;
  return wb.dialogs().selectFile(req, chosen) != Dialogs::kCancelled;
}

void registerDataCommands(Registry& r) {
  r.add("OD", openDataFile);
  r.add("open", openDataRingItem);
  r.add("Change_Scan", [](Workbench& wb, const Event&) { changeScan(wb, false); });
  r.add("close", closeDataFile);
  r.add("SM", setMaxFileSize);
}

}  // namespace mw
