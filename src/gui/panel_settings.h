// The view settings as the panels hold them, read once per redraw: the redraw's steps take
// these values instead of reading widgets as they go.
#pragma once

#include "core/view/view_settings.h"

namespace mw {

class Workbench;

ViewSettings readViewSettings(Workbench& wb);

}  // namespace mw
