// The data commands: File > Open Data and the data ring, the scan and column selection,
// closing and the line limit. The reading itself is the data session's.
#include <QFileInfo>

#include "core/text/parse_answer.h"
#include "gui/calc_view.h"
#include "gui/commands/registration.h"
#include "gui/controls.h"
#include "gui/data_session.h"
#include "gui/panels.h"
#include "gui/platform/dialogs.h"
#include "gui/status_line.h"
#include "gui/workbench.h"

namespace mw {
namespace {

const QString kOpenDataFile = "Open Data File";

void openDataFile(Workbench& wb, const Event&) {
  QComboBox* ring = wb.ui.mainPanel->DATARING;
  const bool loaded = !ringLabel(ring, ringIndex(ring)).contains(kOpenDataFile);
  if (!loaded) {
    QString path;
    if (!askForDataFile(wb, path)) return;
    wb.store().document.texts.dataPath = path.toStdString();
  }
  // With a file loaded Open Data reads it again without asking; the notice says so, since a
  // new user pressing Ctrl+O expects a file dialog.
  if (readCurrentDataFile(wb, false) && loaded)
    wb.statusLine().showNotice(
        QStringLiteral("Re-read %1 from disk (File > Open Other Data\u2026 opens another file)")
            .arg(QFileInfo(QString::fromStdString(wb.store().document.texts.dataPath)).fileName()));
}

void openDataRingItem(Workbench& wb, const Event& ev) {
  // Item 0 is the data file; the others show the calculator's arrays (an empty one shows
  // nothing).
  const int item = ringValue(wb.ui.mainPanel->DATARING);
  if (item == 0)
    openDataFile(wb, ev);
  else
    showCalculatorArray(wb, item);
}

void setMaxFileSize(Workbench& wb, const Event&) {
  QString answer;
  if (!wb.dialogs().prompt(
          "Max File Size",
          "Set the maximum number of lines for reading input files (default 3000000)", 261, answer))
    return;
  // A limit below one line would make every file read as empty.
  if (auto v = leadingInt(answer.toStdString()); v && *v >= 1) wb.store().document.maxLines = *v;
}

}  // namespace

void registerDataCommands(Registry& r) {
  r.add("OD", openDataFile);
  r.add("open", openDataRingItem);
  r.add("Change_Scan", [](Workbench& wb, const Event&) { changeScan(wb, false); });
  r.add("close", [](Workbench& wb, const Event&) { closeDataFile(wb); });
  r.add("SM", setMaxFileSize);
}

}  // namespace mw
