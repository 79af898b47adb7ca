#include "gui/panel_settings.h"

#include <algorithm>

#include "gui/controls.h"
#include "gui/panels.h"
#include "gui/workbench.h"

namespace mw {

ViewSettings readViewSettings(Workbench& wb) {
  const Panels& ui = wb.ui;
  ViewSettings v;
  v.conditioning = {ui.settings->DERIV->value(), ui.settings->SMOOTH->value()};
  v.temperature = ui.convo->Temperature->value();
  // The controls keep both harmonics at 1 or more; the clamp keeps a divisor from being 0.
  v.measuredHarmonic = std::max(1, ui.convo->harm->value());
  v.aliasedHarmonic = std::max(1, ui.convo->harm_1->value());
  v.harmonicPercent = ui.convo->HARM_PCT->value();
  v.scaleSticksToView = ui.convo->SCALESTICKS->isChecked();
  v.simulation = static_cast<SimMode>(std::clamp(ringValue(ui.convo->CatStyle), 0, 2));
  v.shape = static_cast<SimShape>(std::clamp(ringValue(ui.convo->TYPE), 0, 2));
  v.spacing = ui.convo->INCREMENT->value();
  v.peakWidth = ui.settings->WIDTH->value();
  v.threshold = ui.analy->THRESHOLD->value();
  v.polarity = ui.settings->PEAKVALLEY->isChecked() ? PeakPolarity::Valleys : PeakPolarity::Peaks;
  v.fitYToData = ui.scaling->FITYDATA->isChecked();
  v.autoThreshold = ui.analy->AutoThreshold->isChecked();
  return v;
}

}  // namespace mw
