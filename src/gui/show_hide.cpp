/*
 * Registers two commands that keep a panel and its toggle in step.
 */
#include "gui/show_hide.h"

#include "gui/controls.h"
#include "gui/panels.h"
#include "gui/platform/widgets.h"
#include "gui/workbench.h"

namespace mw {

void registerShowHidePair(Registry& r, const char* show, const char* hide,
                          ToggleButton* Ui::Analy::*toggle, const char* panelName) {
  // The lambdas keep the panelName pointer, not a copy of the text, so the string must outlive the
  // registered commands; a literal does.
  r.add(show, [toggle, panelName](Workbench& wb, const Event&) {
    wb.showPanel(panelName, ((*wb.ui.mainPanel).*toggle)->isChecked());
  });
  r.add(hide, [toggle, panelName](Workbench& wb, const Event&) {
    wb.showPanel(panelName, false);
    setCtrlValue(((*wb.ui.mainPanel).*toggle), false);
  });
  r.setHideCommand(panelName, hide);
}

}  // namespace mw
