// Settings > "Remember appearance and options" (off at start: every run then starts from the
// defaults) and Settings > "Restore defaults". What is remembered, and how it is set again,
// is remembered_settings'.
#include <QAction>
#include <QSettings>

#include "gui/commands/registration.h"
#include "gui/panels.h"
#include "gui/remembered_settings.h"
#include "gui/status_line.h"
#include "gui/workbench.h"

namespace mw {
namespace {

// The choice is written at once; the values themselves when the program ends.
void rememberSettingsChanged(Workbench& wb, const Event&) {
  if (QSettings* s = wb.settings())
    saveRememberedSettings(*s, wb.ui.mainPanel->RememberSettings->isChecked(),
                           captureRememberedSettings(wb));
}

// The defaults the program started with; the open panels stay open.
void restoreDefaults(Workbench& wb, const Event&) {
  RememberedSettings defaults = wb.startSettings();
  for (const QString& k : defaults.keys())
    if (k.startsWith("panels/")) defaults.remove(k);
  const QStringList notes = applyRememberedSettings(wb, defaults);
  wb.statusLine().showNotice(notes.isEmpty()
                                 ? QString("Appearance and options are back at their defaults.")
                                 : notes.join(' '));
}

}  // namespace

void registerRememberedSettingsCommands(Registry& r) {
  r.add("RememberSettings", rememberSettingsChanged);
  r.add("RestoreDefaults", restoreDefaults);
}

}  // namespace mw
