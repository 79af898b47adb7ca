#include "gui/platform/envelope_trace.h"

#include <algorithm>
#include <cmath>

#include "core/spectrum/conditioning.h"

namespace mw {

void fillEnvelopeTrace(QCPGraph& g, EnvelopeTrace& trace, double xlo, double xhi, int columns,
                       std::vector<EnvelopeColumn>& scratch, QVector<QCPGraphData>& buffer) {
  columns = std::max(columns, 1);
  if (trace.columns == columns && trace.xlo == xlo && trace.xhi == xhi) return;
  trace.xlo = xlo;
  trace.xhi = xhi;
  trace.columns = columns;
  buffer.clear();
  const std::span<const double> x = trace.x;
  const std::span<const double> y = trace.pyramid ? trace.pyramid->values() : x.first(0);
  const std::size_t n = std::min(x.size(), y.size());
  if (n == 0 || !(xlo < xhi)) {
    g.data()->set(buffer, true);
    return;
  }
  const bool rising = x[n - 1] >= x[0];
  const XLayout layout =
      trace.pyramid->onGrid() ? XLayout::Uniform : (rising ? XLayout::Rising : XLayout::Falling);
  const IndexRange r = visibleIndices(x.first(n), layout, xlo, xhi);
  const long inView = r.empty() ? 0 : r.i1 - r.i0 + 1;
  if (inView <= 2L * columns) {
    // Few points: the points themselves (with the one before the view's edge, so the line
    // reaches the edge), in rising order for the plot.
    buffer.reserve(static_cast<qsizetype>(inView));
    for (long k = 0; k < inView; ++k) {
      const long i = rising ? r.i0 + k : r.i1 - k;
      buffer.append(QCPGraphData(x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)]));
    }
    g.data()->set(buffer, true);
    return;
  }
  scratch.resize(static_cast<std::size_t>(columns));
  columnEnvelope(x.first(n), *trace.pyramid, xlo, xhi, scratch);
  const double w = (xhi - xlo) / columns;
  buffer.reserve(2 * columns);
  double last = 0.0;
  bool any = false;
  for (int c = 0; c < columns; ++c) {
    const EnvelopeColumn& e = scratch[static_cast<std::size_t>(c)];
    if (e.empty()) continue;
    // Both extremes at the column's centre: a vertical stroke from the least to the greatest,
    // joined from the end nearer the previous column's last value (the shorter join).
    const double at = xlo + (c + 0.5) * w;
    const bool highFirst = any && std::fabs(last - e.hi) < std::fabs(last - e.lo);
    buffer.append(QCPGraphData(at, highFirst ? e.hi : e.lo));
    buffer.append(QCPGraphData(at, highFirst ? e.lo : e.hi));
    last = highFirst ? e.lo : e.hi;
    any = true;
  }
  g.data()->set(buffer, true);
}

}  // namespace mw
