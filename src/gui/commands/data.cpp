// Opening spectrum data files into the store: the file dialog, the data ring, the scan and
// column selection, closing, the line limit and the comment composed from the file's texts.
#include <QPlainTextEdit>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/formats/read_scan.h"
#include "core/text/file_bytes.h"
#include "core/text/parse_answer.h"
#include "gui/commands/commands.h"
#include "gui/controls.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/graph.h"
#include "gui/workbench.h"

namespace mw {
namespace {

const QString kOpenDataFile = "Open Data File";

// Reads the file through data slot 0; false (with a message naming the file) when it cannot.
bool readDataFile(Workbench& wb, const std::string& path, std::string& text) {
  return readThroughSlot(wb, 0, path, text, "Open Data");
}

// The scan becomes the store's scan.
void adoptScan(Workbench& wb, Scan&& scan) {
  Store& s = wb.store();
  s.npts = std::max(1, scan.npts);
  s.ncols = std::clamp(scan.ncols, 1, 9);
  s.FSa = scan.start;
  s.FSb = scan.step;
  s.dataxy.data = std::move(scan.xy);
  s.dataxy.capacity = static_cast<long>(s.dataxy.data.size());
  ++s.dataVersion;
}

// The column ring shows "1" .. "C"; hidden with column 1 selected when C = 1.
void setColumnRing(Workbench& wb, int C) {
  QWidget* ring = wb.ctrl("Analy", "YCHOICE_2");
  if (!ring) return;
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

void redrawAfterRead(Workbench& wb, bool setIncrement) {
  const int autoScale = wb.ival("SCALING", "X_Scaling");
  if (autoScale) {
    const QPointF c = wb.graph().cursorPos(1);
    wb.set("Analy", "CurX", c.x());
    wb.set("Analy", "CurY", c.y());
  }
  CalcData(wb, autoScale);
  if (setIncrement) wb.set("CONVO", "INCREMENT", wb.store().FSb);
  redrawTail(wb);
  Thresh(wb);
}

void readTwoColumnFile(Workbench& wb) {
  Store& s = wb.store();
  QWidget* ring = wb.ctrl("Analy", "DATARING");
  setRingLabel(ring, 0, QString::fromStdString(s.datapath));
  std::string text;
  if (!readDataFile(wb, s.datapath, text)) return;
  Result<ScanRead> read = readTwoColumn(text, s.maxlines);
  if (!read) {
    showMessage(wb, "Open Data", QString::fromStdString(s.datapath + ": " + read.error().message));
    return;
  }
  ScanRead& r = *read;
  s.dataheader = r.scan.header;
  adoptScan(wb, std::move(r.scan));
  s.ncols = 1;
  s.ycol = 0;
  setColumnRing(wb, 1);
  char buf[64];
  std::snprintf(buf, sizeof buf, " %d pts", s.npts);
  s.datainfo = s.datapath + buf;
  writeComment(wb);
  redrawAfterRead(wb, false);
}

void readCurrentFile(Workbench& wb) {
  Store& s = wb.store();
  if (dataFormatFromPath(s.datapath) == DataFormat::TwoColumn) {
    readTwoColumnFile(wb);
  } else {
    // Multi-scan and scaled files are read scan by scan.
    setRingLabel(wb.ctrl("Analy", "DATARING"), 0, QString::fromStdString(s.datapath));
    changeScan(wb);
  }
}

int OD(Workbench& wb, const Event&) {
  Store& s = wb.store();
  QWidget* ring = wb.ctrl("Analy", "DATARING");
  const QString label = ringLabel(ring, ringIndex(ring));
  if (label.contains(kOpenDataFile)) {
    FileRequest req;
    req.startPath = QString::fromStdString(s.datapath);
    req.pattern = "*.hp";
    req.typeList = "*.lwa; *.bwo; *.hp; *.dat";
    req.title = "Select a Data File to Graph";
    QString path;
    if (wb.dialogs().selectFile(req, path) != Dialogs::kExisting) return 0;
    s.datapath = path.toStdString();
  }
  readCurrentFile(wb);
  return 0;
}

int openCb(Workbench& wb, const Event&) {
  const int item = wb.ival("Analy", "DATARING");
  if (item == 0) return OD(wb, {});
  // The calculator buffers and the FFT results are empty until those tools fill them: an
  // empty source shows nothing.
  return 0;
}

int closeCb(Workbench& wb, const Event&) {
  Store& s = wb.store();
  s.handle.close(0);
  setRingLabel(wb.ctrl("Analy", "DATARING"), 0, kOpenDataFile);
  s.scaninfo.clear();
  s.datainfo.clear();
  s.dataheader.clear();
  writeComment(wb);
  if (s.plothandles.scanplot())
    s.plothandles.scanplot() = wb.graph().deletePlot(s.plothandles.scanplot());
  return 0;
}

int SM(Workbench& wb, const Event&) {
  QString answer;
  if (!wb.dialogs().prompt(
          "Max File Size",
          "Set the maximum number of lines for reading input files (default 3000000)", 261, answer))
    return 0;
  // A limit below one line would make every file read as empty.
  if (auto v = leadingInt(answer.toStdString()); v && *v >= 1) wb.store().maxlines = *v;
  return 0;
}

}  // namespace

int changeScan(Workbench& wb) {
  Store& s = wb.store();
  const DataFormat f = dataFormatFromPath(s.datapath);
  if (f != DataFormat::TwoColumn) {
    const int W = wb.ival("Analy", "SCANNUMBER");
    if (W < 1) return 0;  // no scan 0: nothing is read or redrawn
    std::string text;
    if (!readDataFile(wb, s.datapath, text)) return 0;
    Result<ScanRead> read =
        f == DataFormat::MultiScan ? readMultiScan(text, W) : readScaled(text, W);
    if (!read && read.error().kind == ErrorKind::EndOfFile) {
      if (f == DataFormat::MultiScan) wb.set("Analy", "SCANNUMBER", read.error().scansFound);
      showMessage(wb, "EOF", "End of file reached");
      s.scaninfo.clear();
      writeComment(wb);
      return 0;
    }
    if (!read) {
      showMessage(wb, "Open Data",
                  QString::fromStdString(s.datapath + ": " + read.error().message));
      return 0;
    }
    ScanRead& r = *read;
    char buf[64];
    std::snprintf(buf, sizeof buf, " # %d, ", W);
    if (f == DataFormat::MultiScan) {
      setColumnRing(wb, r.scan.ncols);
      s.scaninfo = s.datapath + buf + r.scan.date + "\n " + r.scan.paramLine;
      s.dataheader = r.scan.header;
      const int C = std::clamp(r.scan.ncols, 1, 9);
      s.ycol = std::min(wb.ival("Analy", "YCHOICE_2"), C - 1);
    } else {
      s.scaninfo = s.datapath + buf + r.scan.header;
      s.ycol = 0;
    }
    writeComment(wb);
    adoptScan(wb, std::move(r.scan));
    if (f == DataFormat::Scaled) s.ncols = 1;
  }
  redrawAfterRead(wb, true);
  return 0;
}

bool readThroughSlot(Workbench& wb, int slot, const std::string& path, std::string& text,
                     const QString& title) {
  FileSlots& files = wb.store().handle;
  std::string err;
  bool ok = files.open(slot, path, "rb");
  if (ok) {
    Result<std::string> bytes = readStreamBytes(files.get(slot), path);
    ok = bytes.has_value();
    if (ok)
      text = std::move(*bytes);
    else
      err = bytes.error().text();
    files.close(slot);
  } else {
    err = path + ": cannot open the file: " + std::strerror(errno);
  }
  if (!ok) showMessage(wb, title, QString::fromStdString(err));
  return ok;
}

void openDataPath(Workbench& wb, const QString& path) {
  wb.store().datapath = path.toStdString();
  readCurrentFile(wb);
}

void writeComment(Workbench& wb) {
  Store& s = wb.store();
  s.commenttext = s.scaninfo + "\n" + s.catinfo + "\n" + s.datainfo + ",  " + s.dataheader;
  if (auto* t = qobject_cast<QPlainTextEdit*>(wb.ctrl("Analy", "dfname_4")))
    t->setPlainText(QString::fromStdString(s.commenttext));
  Graph& g = wb.graph();
  if (g.titleVisible())
    g.setTitleText(QString::fromStdString(s.commentmode == 1 ? s.commenttext : s.dataheader));
}

void showMessage(Workbench& wb, const QString& title, const QString& text) {
  wb.dialogs().message(title, text);
}

void registerDataCommands(Registry& r) {
  r.add("OD", OD);
  r.add("open", openCb);
  r.add("Change_Scan", [](Workbench& wb, const Event&) { return changeScan(wb); });
  r.add("close", closeCb);
  r.add("SM", SM);
}

}  // namespace mw
