// A long trace handed to QCustomPlot as what the plot's pixel columns show of it. Zoomed in
// to no more than two points per pixel column, the points in view themselves; beyond that, the
// least and the greatest value under each column (the exact envelope of the shared min/max
// pyramid), two points a column. Every extreme is drawn, and a redraw costs in proportion to
// the plot's width in pixels, not to the scan's points.
#pragma once

#include <qcustomplot.h>

#include <memory>
#include <span>
#include <vector>

#include "core/series/envelope.h"

namespace mw {

struct EnvelopeTrace {
  std::span<const double> x;                     // MHz, rising or falling, as read
  std::shared_ptr<const MinMaxPyramid> pyramid;  // over the trace's values
  std::shared_ptr<const void> keep;              // what x and the values live in
  // The view and the columns of the last fill (a fill for the same ones is skipped).
  double xlo = 0.0, xhi = 0.0;
  int columns = 0;
};

// Fills g's data for the view xlo .. xhi (MHz) over `columns` pixel columns, unless the last
// fill was for the same; scratch and buffer keep their capacity between fills.
void fillEnvelopeTrace(QCPGraph& g, EnvelopeTrace& trace, double xlo, double xhi, int columns,
                       std::vector<EnvelopeColumn>& scratch, QVector<QCPGraphData>& buffer);

}  // namespace mw
