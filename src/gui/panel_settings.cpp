/*
 * Copies the state of the panels, the graph and the status line into plain value structs.
 * readRedrawSettings gathers the whole set by calling readViewSettings, readCatalogRing and
 * readCursors, so one call gives a redraw its input. Nothing is cached: each call reads the
 * widgets as they stand at that moment. Only dimShapeControls changes widgets.
 */
#include "gui/panel_settings.h"

#include <algorithm>

#include "gui/panels.h"
#include "gui/platform/graph.h"
#include "gui/platform/widgets.h"
#include "gui/status_line.h"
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
  // The clamp comes before the cast, so a ring value of 5 is cast as 2 and one of -1 as 0; no
  // number outside 0..2 reaches the enum.
  v.simulation = static_cast<SimMode>(std::clamp(ringValue(ui.catalogPanel->CatStyle), 0, 2));
  v.shape = static_cast<SimShape>(std::clamp(ringValue(ui.catalogPanel->TYPE), 0, 3));
  v.simulationDerivative = std::clamp(ringValue(ui.catalogPanel->SIMDERIV), 0, 2);
  v.simulationLorentzWidth = ui.catalogPanel->SIMLORENTZ->value();
  v.spacing = ui.catalogPanel->INCREMENT->value();
  v.peakWidth = ui.dataSettingsPanel->WIDTH->value();
  v.threshold = ui.mainPanel->THRESHOLD->value();
  v.polarity =
      ui.dataSettingsPanel->PEAKVALLEY->isChecked() ? PeakPolarity::Valleys : PeakPolarity::Peaks;
  v.fitYToData = ui.scalingPanel->FITYDATA->isChecked();
  v.autoThreshold = ui.mainPanel->AutoThreshold->isChecked();
  return v;
}

void dimShapeControls(Workbench& wb) {
  const Ui::CONVO& c = *wb.ui.catalogPanel;
  // TYPE is dimmed with no simulation mode and during a run; what it dims, these follow.
  const bool on = c.TYPE->isEnabled();
  const auto shape = static_cast<SimShape>(ringValue(c.TYPE));
  // "Second derivative" is its own fixed shape; only the Voigt has a Lorentzian width apart
  // from the Linewidth.
  setDimmed(c.SIMDERIV, !on || shape == SimShape::SecondDerivative);
  setDimmed(c.SIMLORENTZ, !on || shape != SimShape::Voigt);
}

// Returns the first item whose value is the slot. When no item matches, the slot number itself
// comes back, so a result does not prove that such an item exists.
int itemOfSlot(Workbench& wb, int slot) {
  QComboBox* ring = wb.ui.mainPanel->CATRING;
  for (int i = 0; i < ringCount(ring); ++i)
    if (ringValueAt(ring, i) == slot) return i;
  return slot;
}

// The ring's label text is the state tested here, so rewording that label changes which slots
// count as open.
bool catalogSlotOpen(Workbench& wb, int slot) {
  return !ringLabel(wb.ui.mainPanel->CATRING, itemOfSlot(wb, slot)).contains("Open Catalog");
}

CatalogRing readCatalogRing(Workbench& wb) {
  CatalogRing r;
  for (int k = 0; k < CatalogStore::kSlots; ++k) {
    const auto i = static_cast<std::size_t>(k);
    r.item[i] = itemOfSlot(wb, k);
    r.open[i] = catalogSlotOpen(wb, k);
  }
  return r;
}

std::array<QPointF, 2> readCursors(Workbench& wb) {
  return {wb.graph().cursorPos(1), wb.graph().cursorPos(2)};
}

RedrawSettings readRedrawSettings(Workbench& wb) {
  RedrawSettings r;
  r.view = readViewSettings(wb);
  r.graphStyle = ringValue(wb.ui.appearancePanel->GRAPHSTYLE);
  r.catalogRing = readCatalogRing(wb);
  r.linesPanelShown = wb.panelVisible("Lines");
  r.harmonicLinesPanelShown = wb.panelVisible("HLines");
  r.cursors = readCursors(wb);
  r.threshold = SlideValue::of(wb.ui.mainPanel->THRESHOLD);
  r.notice = wb.statusLine().noticeText();
  r.autoScaling = wb.ui.scalingPanel->X_Scaling->isChecked();
  // Without an axis rectangle, or with one that has no height, the height of the whole graph
  // widget is used instead.
  r.plotHeight = wb.graph().axisRect() ? wb.graph().axisRect()->height() : 0;
  if (r.plotHeight <= 0) r.plotHeight = wb.graph().height();
  return r;
}

}  // namespace mw
