#include "gui/data_session.h"

#include <QAction>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

#include "core/formats/read_notes.h"
#include "core/formats/read_scan.h"
#include "core/text/encoding.h"
#include "gui/controls.h"
#include "gui/messages.h"
#include "gui/panels.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/file_watch.h"
#include "gui/platform/graph.h"
#include "gui/read_progress.h"
#include "gui/redraw.h"
#include "gui/scan_overlays.h"
#include "gui/status_line.h"
#include "gui/workbench.h"

namespace mw {
namespace {

const QString kOpenDataFile = "Open Data File";

// The scan becomes the store's scan; scanNumber is the scan of the file it is (0 for a
// two-column file). Another file or scan than the one shown ends the results derived from it.
void adoptScan(Workbench& wb, Scan&& scan, int scanNumber) {
  Store& st = wb.store();
  LoadedScan& s = st.document.scan;
  ValueArray values = std::move(scan.xy);
  static_cast<Scan&>(s) = std::move(scan);
  s.xy = ValueArray{};
  s.pointCount = std::max(1, s.pointCount);
  s.columnCount = std::clamp(s.columnCount, 1, 9);
  s.xLayout = xLayoutOf(std::span<const double>(
      values.data(), std::min<std::size_t>(static_cast<std::size_t>(s.pointCount), values.size())));
  s.setValues(std::move(values));
  ++s.version;
  if (s.sourcePath != st.document.texts.dataPath || s.sourceScan != scanNumber) {
    s.sourcePath = st.document.texts.dataPath;
    s.sourceScan = scanNumber;
    ++s.generation;
    forgetResultsOfOtherScan(wb);
  }
}

// The column ring shows "1" .. "C"; hidden with column 1 selected when C = 1.
void setColumnRing(Workbench& wb, int C) {
  QComboBox* ring = wb.ui.mainPanel->YCHOICE_2;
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
  const bool autoScale = wb.ui.scalingPanel->X_Scaling->isChecked() && !keepView;
  if (autoScale) {
    const QPointF c = wb.graph().cursorPos(1);
    setCtrlValue(wb.ui.mainPanel->CurX, c.x());
    setCtrlValue(wb.ui.mainPanel->CurY, c.y());
  }
  markRedraw(wb, (autoScale ? kRescaleScan : kRedrawScan) | kRedrawCatalogs | kRedrawPeaks);
  if (setIncrement) setCtrlValue(wb.ui.catalogPanel->INCREMENT, wb.store().document.scan.step);
}

// A two-column file read in blocks (a big one) shows its progress in the status bar.
Result<ScanRead> readScanWithProgress(Workbench& wb, const std::string& path, int maxLines) {
  const QString what = "Reading " + QFileInfo(QString::fromStdString(path)).fileName();
  return readWithProgress<Result<ScanRead>>(
      wb, what, [path, maxLines](const std::function<void(int)>& onPercent) {
        ReadProgress progress;
        progress.onPercent = onPercent;
        return loadScan(path, 1, maxLines, DataFormat::TwoColumn, &progress);
      });
}

bool readTwoColumnFile(Workbench& wb, bool keepView) {
  Store& s = wb.store();
  DescribingTexts& t = s.document.texts;
  setRingLabel(wb.ui.mainPanel->DATARING, 0, QString::fromStdString(t.dataPath));
  // The file named on the command line may have been read while the window was built.
  std::optional<ScanRead> early = wb.takePreloadedScan(t.dataPath, s.document.maxLines);
  Result<ScanRead> read = early ? Result<ScanRead>(std::move(*early))
                                : readScanWithProgress(wb, t.dataPath, s.document.maxLines);
  if (!read) {
    showError(wb, "Open Data", read.error());
    return false;
  }
  ScanRead& r = *read;
  // Lines that were no point, a cut at the line limit, a catalog's name: said, not lost.
  showReadNotice(wb, t.dataPath,
                 {byteOrderMarkNote(r.byteOrderMark), looksLikeCatalogNote(t.dataPath),
                  skippedLinesNote(r.skippedLines, r.firstSkippedLine, r.skippedWhy)},
                 r.truncated, s.document.maxLines);
  t.dataHeader = r.scan.header;
  t.scanInfo.clear();  // a two-column file has no scan line; one of a file before must go
  adoptScan(wb, std::move(r.scan), 0);
  s.document.scan.columnCount = 1;
  s.document.scan.shownColumn = 0;
  setColumnRing(wb, 1);
  char buf[64];
  std::snprintf(buf, sizeof buf, " %d pts", s.document.scan.pointCount);
  t.dataInfo = t.dataPath + buf;
  writeComment(wb);
  redrawAfterRead(wb, false, keepView);
  return true;
}

}  // namespace

bool readCurrentDataFile(Workbench& wb, bool keepView) {
  RedrawBatch batch(wb);
  const std::string& path = wb.store().document.texts.dataPath;
  // What is loaded now: a file that cannot be read leaves it named where it was.
  const std::string loadedPath = wb.store().document.scan.sourcePath;
  const QString loadedLabel = ringLabel(wb.ui.mainPanel->DATARING, 0);
  bool read = false;
  wb.statusLine().clearNotice();  // a notice about the file read before
  if (dataFormatFromPath(path) == DataFormat::TwoColumn) {
    read = readTwoColumnFile(wb, keepView);
  } else {
    // Multi-scan and scaled files are read scan by scan.
    setRingLabel(wb.ui.mainPanel->DATARING, 0, QString::fromStdString(path));
    read = changeScan(wb, keepView);
  }
  if (read && !keepView) dataFileOpened(wb);
  if (!read && wb.store().document.scan.sourcePath == loadedPath) {
    wb.store().document.texts.dataPath = loadedPath;
    setRingLabel(wb.ui.mainPanel->DATARING, 0, loadedLabel);
  }
  return read;
}

bool changeScan(Workbench& wb, bool keepView) {
  RedrawBatch batch(wb);
  Store& s = wb.store();
  DescribingTexts& t = s.document.texts;
  const DataFormat f = dataFormatFromPath(t.dataPath);
  if (f != DataFormat::TwoColumn) {
    const int W = wb.ui.mainPanel->SCANNUMBER->value();
    if (W < 1) return false;  // no scan 0: nothing is read or redrawn
    Result<ScanRead> read = loadScan(t.dataPath, W, s.document.maxLines, f);
    if (!read && read.error().kind == ErrorKind::EndOfFile) {
      if (f == DataFormat::MultiScan)
        setCtrlValue(wb.ui.mainPanel->SCANNUMBER, read.error().scansFound);
      showMessage(wb, "EOF", "End of file reached");
      t.scanInfo.clear();
      writeComment(wb);
      return false;
    }
    if (!read) {
      showError(wb, "Open Data", read.error());
      return false;
    }
    ScanRead& r = *read;
    // A byte-order mark, a short record, a column count outside 1..9, a record skipped.
    std::vector<std::string> notes = r.notes;
    if (r.byteOrderMark) notes.insert(notes.begin(), byteOrderMarkNote(true));
    if (!notes.empty()) showReadNotice(wb, t.dataPath, notes, false, s.document.maxLines);
    char buf[64];
    std::snprintf(buf, sizeof buf, " # %d, ", W);
    // A scan's file has no point-count line; one of a two-column file before must go.
    t.dataInfo.clear();
    if (f == DataFormat::MultiScan) {
      setColumnRing(wb, r.scan.columnCount);
      t.scanInfo = t.dataPath + buf + r.scan.date + "\n " + r.scan.paramLine;
      t.dataHeader = r.scan.header;
      const int C = std::clamp(r.scan.columnCount, 1, 9);
      s.document.scan.shownColumn = std::min(ringValue(wb.ui.mainPanel->YCHOICE_2), C - 1);
    } else {
      t.scanInfo = t.dataPath + buf + r.scan.header;
      t.dataHeader.clear();
      s.document.scan.shownColumn = 0;
    }
    writeComment(wb);
    adoptScan(wb, std::move(r.scan), W);
    if (f == DataFormat::Scaled) s.document.scan.columnCount = 1;
  }
  redrawAfterRead(wb, true, keepView);
  return true;
}

bool askForDataFile(Workbench& wb, QString& path) {
  const std::string& current = wb.store().document.texts.dataPath;
  FileRequest req;
  // The current file, or the folder the last data file was chosen from (in this run or before).
  if (!current.empty()) req.startPath = QString::fromStdString(current);
  req.pattern = "*.hp";
  req.typeList =
      "*.lwa; *.bwo; *.hp; *.dat; All spectra (*.hp *.lwa *.bwo *.dat *.txt *.csv *.xsc)";
  req.title = "Select a Data File to Graph";
  return chooseFile(wb, FileKind::Data, req, path) == Dialogs::kExisting;
}

void closeDataFile(Workbench& wb) {
  Store& s = wb.store();
  setRingLabel(wb.ui.mainPanel->DATARING, 0, kOpenDataFile);
  s.document.texts.scanInfo.clear();
  s.document.texts.dataInfo.clear();
  s.document.texts.dataHeader.clear();
  writeComment(wb);
  if (s.view.plots.scan()) s.view.plots.scan() = wb.graph().deletePlot(s.view.plots.scan());
  dataFileClosed(wb);
  s.view.scanOutOfView = false;
}

std::optional<FileBytes> readWholeFile(Workbench& wb, const std::string& path,
                                       const QString& title) {
  // Read whole (see readFileBytes: not mapped, so another program rewriting it cannot end us).
  // A named pipe or device is refused before anything could wait for it.
  Result<FileBytes> read = readFileBytes(path);
  if (!read) {
    showError(wb, title, read.error());
    return std::nullopt;
  }
  return std::move(*read);
}

bool openDataPath(Workbench& wb, const QString& path) {
  wb.store().document.texts.dataPath = path.toStdString();
  return readCurrentDataFile(wb, false);
}

void writeComment(Workbench& wb) {
  DescribingTexts& t = wb.store().document.texts;
  t.comment = t.scanInfo + "\n" + t.catalogInfo + "\n" + t.dataInfo + ",  " + t.dataHeader;
  showComment(wb);
}

void showComment(Workbench& wb) {
  const DescribingTexts& t = wb.store().document.texts;
  wb.ui.mainPanel->dfname_4->setPlainText(QString::fromStdString(t.comment));
  Graph& g = wb.graph();
  if (g.titleVisible())
    g.setTitleText(QString::fromStdString(t.commentMode == 1 ? t.comment : t.dataHeader));
}

void dataFileOpened(Workbench& wb) {
  wb.session().noteData(QString::fromStdString(wb.store().document.texts.dataPath));
  wb.saveSession();
  followDataFile(wb);
}

void dataFileClosed(Workbench& wb) { wb.fileWatch().stop(); }

bool watchingDataFile(Workbench& wb) {
  const QAction* a = wb.menuItem("WatchDataFile");
  return a && a->isChecked();
}

bool dataFileLoaded(Workbench& wb) {
  return !ringLabel(wb.ui.mainPanel->DATARING, 0).contains(kOpenDataFile);
}

void followDataFile(Workbench& wb) {
  FileWatch& w = wb.fileWatch();
  const QString path = QString::fromStdString(wb.store().document.texts.dataPath);
  if (watchingDataFile(wb) && dataFileLoaded(wb) && !path.isEmpty()) {
    if (w.path() != QFileInfo(path).absoluteFilePath()) w.watch(path);
  } else {
    w.stop();
  }
}

}  // namespace mw
