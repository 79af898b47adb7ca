// File > Export: the displayed scan, the simulated spectrum and the calculator result written
// as two-column listings or as one multi-scan record ("Kelvra format"). A chosen file that
// exists is appended to, so several spectra collect in one file; a new name creates the file.
// An export is written whole or not at all (the core's export functions cut a failed append
// back); a file that cannot be opened or written gets a message naming it.
#include "core/formats/exports.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>

#include "core/text/file_bytes.h"
#include "gui/commands/registration.h"
#include "gui/messages.h"
#include "gui/redraw.h"
#include "gui/undo_history.h"
#include "gui/workbench.h"

namespace mw {
namespace {

// The export dialog, starting where the last export went; the chosen path, or an empty one
// when the dialog was cancelled.
std::string chooseExportPath(Workbench& wb) {
  std::string& last = wb.store().dialogs.calculatorExportPath;
  QString chosen;
  if (!selectAppendFile(wb, FileKind::Export, last, "*.*", {}, chosen) || chosen.isEmpty())
    return {};
  last = chosen.toStdString();
  if (refuseWriteOverOpenFile(wb, "Export", last)) return {};
  return last;
}

// The records (scans) of a multi-scan file: its lines that start with "DATE".
long recordsIn(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  long n = 0;
  bool lineStart = true;
  char buf[65536];
  std::size_t got = 0;
  std::string head;  // the start of the current line, up to four bytes
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) {
    for (std::size_t i = 0; i < got; ++i) {
      const char c = buf[i];
      if (c == '\n' || c == '\r') {
        lineStart = true;
        head.clear();
        continue;
      }
      if (lineStart) {
        head += c;
        if (head.size() == 4) {
          n += head == "DATE";
          lineStart = false;
        }
      }
    }
  }
  std::fclose(f);
  return n;
}

// What an export writes: `count` lines of a listing, or one multi-scan record.
enum class ExportKind { Listing, Record };

// The export to the chosen file, then on the status line what went where ("4000 lines appended
// to scans.txt", "1 record appended to scans.lwa (now 3 scans)"), and how y was written when
// one decimal would have changed it.
void exportThroughDialog(Workbench& wb, ExportKind kind, long count,
                         const std::function<Result<Exported>(const std::string&)>& write) {
  const std::string path = chooseExportPath(wb);
  if (path.empty()) return;
  // An existing name must be a regular file: a named pipe would block the program until some
  // reader came.
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    if (Result<void> regular = checkRegularFile(path); !regular) {
      showMessage(wb, "Export", QString::fromStdString(regular.error().text()));
      return;
    }
  }
  const bool appended = holdsSomething(path);
  const Result<Exported> r = write(path);
  if (!r) {
    showMessage(wb, "Export", QString::fromStdString(r.error().text()));
    return;
  }
  recordAppend(wb, r->written);
  WriteReport report;
  report.appended = appended;
  if (kind == ExportKind::Listing) {
    report.count = count;
    report.one = "line";
    report.many = "lines";
  } else {
    report.count = 1;
    report.one = report.many = "record";
    if (appended) report.more = QStringLiteral(" (now %1 scans)").arg(recordsIn(path));
  }
  if (const std::string note = yTextNote(r->yText); !note.empty())
    report.more += ". " + QString::fromStdString(note);
  showWritten(wb, path, report);
}

// The displayed scan's own x values (MHz): a survey whose points are not on its start + i*step
// grid is written where its points are.
std::span<const double> scanX(const Store& s) {
  if (!s.document.scan.complete()) return {};
  return {s.document.scan.x(), static_cast<std::size_t>(s.document.scan.pointCount)};
}

// The calculator result on the displayed scan's grid: at most npts points, and only the
// result's own points, never values past its end.
std::span<const double> resultValues(const Store& s) {
  return resultPointsForExport(s.document.calc.state, s.document.scan.pointCount);
}

long count(std::span<const double> v) { return static_cast<long>(v.size()); }

void exportScan(Workbench& wb, const Event&) {
  const Store& s = wb.store();
  const long n = static_cast<long>(std::min(scanX(s).size(), plottedValues(s).size()));
  exportThroughDialog(wb, ExportKind::Listing, n, [&](const std::string& path) {
    return exportTwoColumn(path, scanX(s), plottedValues(s));
  });
}

void exportScanRecord(Workbench& wb, const Event&) {
  const Store& s = wb.store();
  exportThroughDialog(wb, ExportKind::Record, 1, [&](const std::string& path) {
    const DateTimeText now = currentDateTime();
    return exportKelvra(path, now.date, now.time, s.document.scan.start, s.document.scan.step,
                        plottedValues(s));
  });
}

// On the simulation's own grid: from the left edge of the view it was computed for.
void exportSimulation(Workbench& wb, const Event&) {
  const SimulationResult& sim = wb.simulation();
  exportThroughDialog(wb, ExportKind::Listing, count(sim.y), [&](const std::string& path) {
    return exportTwoColumn(path, sim.start, sim.increment, sim.y);
  });
}

void exportResult(Workbench& wb, const Event&) {
  const Store& s = wb.store();
  exportThroughDialog(
      wb, ExportKind::Listing, count(resultValues(s)), [&](const std::string& path) {
        return exportTwoColumn(path, s.document.scan.start, s.document.scan.step, resultValues(s));
      });
}

void exportResultRecord(Workbench& wb, const Event&) {
  const Store& s = wb.store();
  exportThroughDialog(wb, ExportKind::Record, 1, [&](const std::string& path) {
    const DateTimeText now = currentDateTime();
    return exportKelvra(path, now.date, now.time, s.document.scan.start, s.document.scan.step,
                        resultValues(s));
  });
}

}  // namespace

void registerExportCommands(Registry& r) {
  r.add("FED", exportScan);
  r.add("FED2", exportScanRecord);
  r.add("FES", exportSimulation);
  r.add("FEM", exportResult);
  r.add("FEM2", exportResultRecord);
}

}  // namespace mw
