// File > Export: the displayed scan, the simulated spectrum and the calculator result written
// as two-column listings or as one multi-scan record ("Kelvra format"). A chosen file that
// exists is appended to, so several spectra collect in one file; a new name creates the file.
// An export is written whole or not at all (the core's export functions cut a failed append
// back); a file that cannot be opened or written gets a message naming it.
#include "core/formats/exports.h"

#include <algorithm>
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
  if (!selectAppendFile(wb, last, "*.*", {}, chosen) || chosen.isEmpty()) return {};
  last = chosen.toStdString();
  return last;
}

void exportThroughDialog(Workbench& wb,
                         const std::function<Result<void>(const std::string&)>& write) {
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
  const std::int64_t sizeBefore = sizeBeforeAppend(path);
  if (Result<void> r = write(path); !r) {
    showMessage(wb, "Export", QString::fromStdString(r.error().text()));
    return;
  }
  recordAppend(wb, path, sizeBefore);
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

void exportScan(Workbench& wb, const Event&) {
  const Store& s = wb.store();
  exportThroughDialog(wb, [&](const std::string& path) {
    return exportTwoColumn(path, scanX(s), plottedValues(s));
  });
}

void exportScanRecord(Workbench& wb, const Event&) {
  const Store& s = wb.store();
  exportThroughDialog(wb, [&](const std::string& path) {
    const DateTimeText now = currentDateTime();
    return exportKelvra(path, now.date, now.time, s.document.scan.start, s.document.scan.step,
                        plottedValues(s));
  });
}

// On the simulation's own grid: from the left edge of the view it was computed for.
void exportSimulation(Workbench& wb, const Event&) {
  const SimulationResult& sim = wb.simulation();
  exportThroughDialog(wb, [&](const std::string& path) {
    return exportTwoColumn(path, sim.start, sim.increment, sim.y);
  });
}

void exportResult(Workbench& wb, const Event&) {
  const Store& s = wb.store();
  exportThroughDialog(wb, [&](const std::string& path) {
    return exportTwoColumn(path, s.document.scan.start, s.document.scan.step, resultValues(s));
  });
}

void exportResultRecord(Workbench& wb, const Event&) {
  const Store& s = wb.store();
  exportThroughDialog(wb, [&](const std::string& path) {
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
