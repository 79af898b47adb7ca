#include "gui/calc_view.h"

#include <QFormLayout>
#include <algorithm>
#include <span>

#include "gui/controls.h"
#include "gui/panels.h"
#include "gui/platform/graph.h"
#include "gui/redraw.h"
#include "gui/workbench.h"

namespace mw {

BufferControls bufferControls(Workbench& wb, int buffer) {
  Ui::MATH& m = *wb.ui.calculatorPanel;
  if (buffer == 1)
    return {m.BUFFER1,     m.SCANBUFFER1,
            m.YCHOICE,     {m.POLY_1, m.POLY_2, m.POLY_3, m.POLY_4, m.POLY_5, m.POLY_6},
            m.UNARYCHOICE, m.SCALAR,
            m.f_buffer1};
  return {m.BUFFER2,       m.SCANBUFFER2,
          m.YCHOICE_2,     {m.POLY2_1, m.POLY2_2, m.POLY2_3, m.POLY2_4, m.POLY2_5, m.POLY2_6},
          m.UNARYCHOICE_2, m.SCALAR_2,
          m.f_buffer2};
}

BufferSource sourceOf(const BufferControls& b) {
  // The clamp turns a ring value outside 0 .. 3 into the nearest source, so the cast stays within
  // that range.
  return static_cast<BufferSource>(std::clamp(ringValue(b.source), 0, 3));
}

void applyCalculatorDimming(Workbench& wb) {
  Ui::MATH& m = *wb.ui.calculatorPanel;
  const bool binary = ringValue(m.BINARY) != 0;
  for (int buffer : {1, 2}) {
    const BufferControls b = bufferControls(wb, buffer);
    const BufferSource source = sourceOf(b);
    // The coefficient fields (and their labels) only while the source is a polynomial.
    for (QDoubleSpinBox* p : b.poly) b.form->setRowVisible(p, source == BufferSource::Polynomial);
    // The scan number and column only mean something for a scan; buffer 2's controls only
    // while a binary operation uses it.
    const bool used = buffer == 1 || binary;
    // With no binary operation buffer 2 is unused, so both controls dim even if its source is a
    // scan.
    setDimmed(b.scanNumber, !used || source != BufferSource::Scan);
    setDimmed(b.column, !used || source != BufferSource::Scan);
    if (buffer == 2)
      for (QWidget* w : std::initializer_list<QWidget*>{b.source, b.unary, b.scalar})
        setDimmed(w, !used);
  }
}

void replaceCalculatorPlot(Workbench& wb, const double* x, const double* y, long n) {
  Store& s = wb.store();
  int& plot = s.view.plots.calculator();
  if (plot) plot = wb.graph().deletePlot(plot);
  if (n > 0) plot = wb.graph().plotXY(x, y, n, s.view.look.plotType, false, s.view.look.mathColor);
}

void showCalculatorArray(Workbench& wb, int item) {
  Store& s = wb.store();
  const CalculatorStore& c = s.document.calc;
  const CalculatorState& st = c.state;
  LoadedScan& scan = s.document.scan;
  const bool autoScale = wb.ui.scalingPanel->X_Scaling->isChecked();
  if (item >= kRingBuffer1 && item <= kRingResult) {
    const std::vector<double>& y = item == kRingBuffer1   ? st.buffer1
                                   : item == kRingBuffer2 ? st.buffer2
                                   : item == kRingStored  ? st.stored
                                                          : st.result;
    if (y.empty()) return;
    const GridRecord& g = st.grids[item];
    const long n = static_cast<long>(y.size());
    ValueArray xy(static_cast<std::size_t>(2 * n));
    for (long i = 0; i < n; ++i) xy[i] = g.start + static_cast<double>(i) * g.step;
    std::copy(y.begin(), y.end(), xy.begin() + n);
    scan.pointCount = static_cast<int>(n);
    scan.start = g.start;
    scan.step = g.step;
    scan.xLayout = xLayoutOf(std::span<const double>(xy.data(), static_cast<std::size_t>(n)));
    scan.setValues(std::move(xy));
  } else if (item == kRingFft || item == kRingIfft) {
    const Transform& t = item == kRingFft ? c.forward : c.filtered;
    if (t.re.empty() || !scan.complete()) return;
    // The transform's first npts values on the displayed scan's x values; a transform of a
    // shorter scan than the one now shown covers only its own length.
    const long n = std::min<long>(scan.pointCount, t.size());
    // The first n x values, then the transform (the values read stay as they are: the undo
    // history may hold them).
    ValueArray xy(static_cast<std::size_t>(2 * n));
    std::copy(scan.x(), scan.x() + n, xy.begin());
    std::copy(t.re.begin(), t.re.begin() + n, xy.begin() + n);
    scan.pointCount = static_cast<int>(n);
    scan.xLayout = xLayoutOf(std::span<const double>(xy.data(), static_cast<std::size_t>(n)));
    scan.setValues(std::move(xy));
  } else {
    return;
  }
  scan.columnCount = 1;
  scan.shownColumn = 0;
  ++scan.version;
  markRedraw(wb, autoScale ? kRescaleScan : kRedrawScan);
}

}  // namespace mw
