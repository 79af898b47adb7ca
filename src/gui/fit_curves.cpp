/*
 * Draws a fit's results over the scan: the fitted curve, its residual and single lines picked out
 * of the fit. The numbers come from the document's overlays and fit state, the plot handles are
 * kept in the view, and a handle of 0 means no plot. A redraw erases the earlier plots first, so
 * drawFitCurves() can be run again after a change of data, colours or pane.
 */
#include "gui/fit_curves.h"

#include <QAction>
#include <QCheckBox>

#include "core/fit/line_models.h"
#include "gui/controls.h"
#include "gui/panels.h"
#include "gui/platform/graph.h"
#include "gui/workbench.h"

namespace mw {
namespace {

// The lines drawn alone take these colours in turn, apart from the fit's and the residual's.
constexpr int kAloneColors[] = {0x8040C0, 0x0090A0, 0xB03060, 0x6A7000};

void deletePlot(Workbench& wb, int& handle) {
  if (handle) handle = wb.graph().deletePlot(handle);
}

// Returns 0 when there is nothing to draw; unequal lengths are refused because the graph gets one
// count for both arrays.
int draw(Workbench& wb, const std::vector<double>& x, const std::vector<double>& y, int color,
         bool inPane = false) {
  if (x.empty() || y.size() != x.size()) return 0;
  const Store& s = wb.store();
  const long n = static_cast<long>(x.size());
  return inPane ? wb.graph().plotXYInPane(x.data(), y.data(), n, s.view.look.plotType, color)
                : wb.graph().plotXY(x.data(), y.data(), n, s.view.look.plotType, false, color);
}

}  // namespace

std::vector<double> fittedModel(const OverlayCurves& c) {
  if (c.fitBaseline.size() != c.fitX.size() || c.fitY.size() != c.fitX.size()) return {};
  std::vector<double> m(c.fitX.size());
  for (std::size_t j = 0; j < m.size(); ++j) m[j] = c.fitBaseline[j] + c.fitY[j];
  return m;
}

std::vector<double> lessModel(const OverlayCurves& c) {
  if (c.fitBaseline.size() != c.fitX.size() || c.fit2Y.size() != c.fitX.size()) return {};
  std::vector<double> r(c.fitX.size());
  for (std::size_t j = 0; j < r.size(); ++j) r[j] = c.fit2Y[j] - c.fitBaseline[j];
  return r;
}

std::vector<double> lineAlone(const FitState& f, const OverlayCurves& c, int line) {
  if (line < 0 || line >= static_cast<int>(f.lines.size()) || c.fitX.size() < 2) return {};
  const FittedLine& l = f.lines[static_cast<std::size_t>(line)];
  // Taken from the first two points, so the window must be evenly spaced: from 1000 MHz at 0.5 per
  // point, a centre of 1010 becomes point 20.
  const double spacing = c.fitX[1] - c.fitX[0];  // MHz per point
  LineShapeParameters p;
  // The line's own widths after a fit of per-line widths, else the shared ones.
  p.linewidth = f.perLineWidth ? l.gaussianWidth : f.fittedWidth;
  p.lorentzWidth = f.perLineWidth ? l.lorentzWidth : f.fittedLorentzWidth;
  p.smoothWidth = f.smoothWidth;
  p.spacing = spacing;
  p.derivative = f.fittedDerivative;
  // The centre back in window points, as the fit had it.
  const double coef[2] = {(l.centre - c.fitX.front()) / spacing, l.amplitude};
  const bool baseline = c.fitBaseline.size() == c.fitX.size();
  std::vector<double> y(c.fitX.size());
  for (std::size_t j = 0; j < y.size(); ++j)
    y[j] = (baseline ? c.fitBaseline[j] : 0.0) +
           lineModel(f.fittedShape, static_cast<double>(j), coef, 2, p);
  return y;
}

void eraseFitCurves(Workbench& wb) {
  PlotHandles& plots = wb.store().view.plots;
  for (int* h : {&plots.fit(), &plots.fitResidual(), &plots.fitModel(), &plots.paneResidual()})
    deletePlot(wb, *h);
  for (int& h : plots.linesAlone()) deletePlot(wb, h);
  plots.linesAlone().clear();
}

void drawFitCurves(Workbench& wb) {
  eraseFitCurves(wb);
  Store& s = wb.store();
  const OverlayCurves& c = s.document.overlays;
  PlotHandles& plots = s.view.plots;
  const Appearance& look = s.view.look;
  if (c.fitX.empty()) return;
  const bool lineFit = !c.fit2Y.empty();
  const bool pane = s.view.residualPane;
  const std::vector<double> model = lineFit ? fittedModel(c) : std::vector<double>{};
  // With the pane open the residual moves there and the main graph shows baseline plus lines; if
  // their lengths disagree the model is empty and fitY is drawn instead.
  if (lineFit && pane && !model.empty()) {
    plots.fitModel() = draw(wb, c.fitX, model, look.fitColor);
  } else {
    // The fitted lines (or the baseline) and the data less them, as without the pane.
    plots.fit() = draw(wb, c.fitX, c.fitY, look.fitColor);
    if (lineFit && !pane) plots.fitResidual() = draw(wb, c.fitX, c.fit2Y, look.residualColor);
  }
  if (pane) plots.paneResidual() = draw(wb, c.fitX, c.paneY, look.residualColor, true);
  int k = 0;
  for (int line : c.linesAlone) {
    // The index advances even when a line cannot be drawn, so the others keep their colours; a
    // fifth line takes the first colour again.
    const int color = kAloneColors[k++ % std::size(kAloneColors)];
    if (const int h = draw(wb, c.fitX, lineAlone(s.document.fit, c, line), color))
      plots.linesAlone().push_back(h);
  }
}

void showResidualPane(Workbench& wb, bool shown) {
  // Stored before drawFitCurves() runs, which reads it to place the residual.
  wb.store().view.residualPane = shown;
  wb.graph().setPaneShown(shown);
  if (QCheckBox* box = wb.ui.fitPanel->RESIDUALPANE) setCtrlValue(box, shown);
  if (QAction* item = wb.menuItem("VRP")) {
    // Setting the tick from code must not emit the item's signals as a user's click would; the
    // earlier blocking state is put back afterwards.
    const bool blocked = item->blockSignals(true);
    item->setChecked(shown);
    item->blockSignals(blocked);
  }
  drawFitCurves(wb);
}

}  // namespace mw
