// A show/hide pair of commands for a secondary panel and its toggle on the main panel.
#pragma once

namespace Ui {
class Analy;
}

namespace mw {

class Registry;
class ToggleButton;

// `show` shows or hides panelName as the main panel's toggle says; `hide` hides it and turns
// the toggle off (closing the panel's dock runs it too).
void registerShowHidePair(Registry& r, const char* show, const char* hide,
                          ToggleButton* Ui::Analy::*toggle, const char* panelName);

}  // namespace mw
