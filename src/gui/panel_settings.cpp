#include "gui/panel_settings.h"

#include <algorithm>

#include "gui/controls.h"
#include "gui/panels.h"
#include "gui/workbench.h"

namespace mw {

ViewSettings readViewSettings(Workbench& wb) {
  const Panels& ui = wb.ui;
  ViewSettings v;
  v.conditioning = {ui.dataSettingsPanel->DERIV->value(), ui.dataSettingsPanel->SMOOTH->value()};
  v.temperature = ui.catalogPanel->Temperature->value();
  // The controls keep both harmonics at 1 or more; the clamp keeps a divisor from being 0.
  v.measuredHarmonic = std::max(1, ui.catalogPanel->harm->value());
  v.aliasedHarmonic = std::max(1, ui.catalogPanel->harm_1->value());
  v.harmonicPercent = ui.catalogPanel->HARM_PCT->value();
  v.scaleSticksToView = ui.catalogPanel->SCALESTICKS->isChecked();
  v.scaleSimulationToView = ui.catalogPanel->SCALESIM->isChecked();
  v.simulation = static_cast<SimMode>(std::clamp(ringValue(ui.catalogPanel->CatStyle), 0, 2));
  v.shape = static_cast<SimShape>(std::clamp(ringValue(ui.catalogPanel->TYPE), 0, 2));
  v.spacing = ui.catalogPanel->INCREMENT->value();
  v.peakWidth = ui.dataSettingsPanel->WIDTH->value();
  v.threshold = ui.mainPanel->THRESHOLD->value();
  v.polarity =
      ui.dataSettingsPanel->PEAKVALLEY->isChecked() ? PeakPolarity::Valleys : PeakPolarity::Peaks;
  v.fitYToData = ui.scalingPanel->FITYDATA->isChecked();
  v.autoThreshold = ui.mainPanel->AutoThreshold->isChecked();
  return v;
}

}  // namespace mw
