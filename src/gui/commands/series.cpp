// The "Series" dock: a series of catalog lines shown as rows around their predictions (View >
// Series), and the gestures on its rows: a click centres the main graph there, a drag fits
// and assigns the line under it, Enter assigns the strongest peak near the prediction, Up and
// Down move the series by one member, + and - and the wheel widen or narrow every row.
#include "gui/commands/registration.h"
#include "gui/controls.h"
#include "gui/panels.h"
#include "gui/redraw.h"
#include "gui/series_dock.h"
#include "gui/workbench.h"

namespace mw {
namespace {

void viewSeries(Workbench& wb, const Event&) {
  wb.showPanel("Series", true);
  drawSeriesDock(wb);
}

void hideSeries(Workbench& wb, const Event&) { wb.showPanel("Series", false); }

void defineSeries(Workbench& wb, const Event&) {
  if (defineSeriesFromDock(wb)) drawSeriesDock(wb);
}

void fitAllRows(Workbench& wb, const Event&) {
  if (!wb.store().view.series.defined && !defineSeriesFromDock(wb)) return;
  fitAllSeriesRows(wb);
  drawSeriesDock(wb);
}

void redrawSeries(Workbench& wb, const Event&) { drawSeriesDock(wb); }

}  // namespace

void registerSeriesCommands(Registry& r) {
  r.add("VS", viewSeries);
  r.add("Hide_Series", hideSeries);
  r.setHideCommand("Series", "Hide_Series");
  r.add("Series_Define", defineSeries);
  r.add("Series_FitAll", fitAllRows);
  r.add("Series_Follow", redrawSeries);
  r.add("Series_Redraw", redrawSeries);
}

}  // namespace mw
