// The scan on the main graph is drawn from its envelope per pixel column: at any zoom, the
// least and the greatest value the graph is given in each pixel column are those of the scan's
// own points in that column (every spike, up or down, drawn), for even, uneven and falling x,
// and after the conditioning changes the values.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gui/gui_support.h"
#include "gui/redraw.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

constexpr int kPoints = 300000;

enum class XKind { Even, Uneven, Falling };

// 1000 MHz onwards, 0.01 MHz apart (uneven: each step 0.004 .. 0.016 MHz); a slow wave with
// single-point spikes up and down every few thousand points, which no sampling may lose.
std::string scanText(XKind kind) {
  std::vector<double> x(kPoints), y(kPoints);
  double at = 1000.0;
  for (int i = 0; i < kPoints; ++i) {
    x[i] = at;
    at += kind == XKind::Uneven ? 0.01 * (1.0 + 0.6 * std::sin(i * 0.37)) : 0.01;
    y[i] = std::sin(i * 2e-4) + 0.01 * static_cast<double>((i * 7919L) % 13);
    if (i % 2753 == 0) y[i] += (i / 2753) % 2 == 0 ? 5.0 + (i % 7) : -4.0 - (i % 5);
  }
  std::string text = "envelope scan\n";
  text.reserve(static_cast<std::size_t>(kPoints) * 24);
  char line[64];
  for (int k = 0; k < kPoints; ++k) {
    const int i = kind == XKind::Falling ? kPoints - 1 - k : k;
    std::snprintf(line, sizeof line, "%.6f %.6f\n", x[i], y[i]);
    text += line;
  }
  return text;
}

struct ColumnSpan {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  bool any() const { return lo <= hi; }
};

// Column of x among `columns` equal columns from xlo (edges xlo + c w, as the envelope cuts).
long columnOf(double x, double xlo, double w, long columns) {
  long c = static_cast<long>(std::floor((x - xlo) / w));
  while (c > 0 && x < xlo + static_cast<double>(c) * w) --c;
  while (c < columns && x >= xlo + static_cast<double>(c + 1) * w) ++c;
  return c;
}

std::vector<ColumnSpan> spans(const std::vector<QPointF>& pts, double xlo, double xhi,
                              long columns) {
  std::vector<ColumnSpan> out(static_cast<std::size_t>(columns));
  const double w = (xhi - xlo) / static_cast<double>(columns);
  for (const QPointF& p : pts) {
    if (!(p.x() >= xlo && p.x() < xhi)) continue;
    const long c = columnOf(p.x(), xlo, w, columns);
    if (c < 0 || c >= columns) continue;
    ColumnSpan& s = out[static_cast<std::size_t>(c)];
    s.lo = std::min(s.lo, p.y());
    s.hi = std::max(s.hi, p.y());
  }
  return out;
}

// Every pixel column that holds points of the scan is given exactly their least and greatest
// value; returns the number of columns compared.
long expectColumnsExact(Bench& b, const char* what) {
  Graph& g = b.graph();
  Store& s = b.store();
  g.replot(QCustomPlot::rpImmediateRefresh);
  const long columns = g.axisRect()->width();
  double xlo = 0, xhi = 0;
  g.xRange(xlo, xhi);
  std::vector<QPointF> truth;
  const std::span<const double> y = plottedValues(s);
  const double* x = s.document.scan.x();
  for (std::size_t i = 0; i < y.size(); ++i) truth.emplace_back(x[i], y[i]);
  const std::vector<ColumnSpan> want = spans(truth, xlo, xhi, columns);
  const std::vector<ColumnSpan> got = spans(g.plotPoints(s.view.plots.scan()), xlo, xhi, columns);
  long compared = 0;
  for (long c = 0; c < columns; ++c) {
    const ColumnSpan& w = want[static_cast<std::size_t>(c)];
    if (!w.any()) continue;
    const ColumnSpan& h = got[static_cast<std::size_t>(c)];
    ++compared;
    EXPECT_EQ(h.lo, w.lo) << what << ": column " << c << " of " << columns;
    EXPECT_EQ(h.hi, w.hi) << what << ": column " << c << " of " << columns;
    if (h.lo != w.lo || h.hi != w.hi) return compared;  // one column tells the fault
  }
  return compared;
}

void showGraph(Bench& b) {
  b->mainWindow()->resize(1200, 800);
  b->show();
  QApplication::processEvents();
  b.graph().replot(QCustomPlot::rpImmediateRefresh);
}

void zoomTo(Bench& b, double xlo, double xhi) {
  Store& s = b.store();
  s.view.zoom.push({xlo, xhi, s.ylo(), s.yhi()});
  redrawScan(*b, false);
}

class ScanEnvelope : public ::testing::TestWithParam<XKind> {};

TEST_P(ScanEnvelope, EveryPixelColumnShowsItsPointsExtremesAtEveryZoom) {
  Bench b;
  openFile(b, test::writeTemp("envelope.dat", scanText(GetParam())));
  ASSERT_EQ(b.store().document.scan.pointCount, kPoints);
  showGraph(b);
  Graph& g = b.graph();
  Store& s = b.store();
  const double lo = std::min(s.document.scan.x()[0], s.document.scan.x()[kPoints - 1]);
  const double hi = std::max(s.document.scan.x()[0], s.document.scan.x()[kPoints - 1]);
  const long columns = g.axisRect()->width();
  ASSERT_GT(columns, 500);
  // The whole scan: hundreds of points a column, the graph given two a column, not all.
  EXPECT_GT(expectColumnsExact(b, "whole scan"), columns * 9 / 10);
  EXPECT_LE(g.plotPointCount(s.view.plots.scan()), 2 * columns);
  // A wheel notch in about a point off the middle, as the user turns it.
  const QPointF at(g.xAxis->coordToPixel(lo + 0.37 * (hi - lo)), g.axisRect()->center().y());
  QWheelEvent e(at, g.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(&g, &e);
  EXPECT_GT(expectColumnsExact(b, "one wheel notch"), columns / 2);
  // A third of the scan, then about three points a column, then fewer than two (the points
  // themselves).
  const double span = hi - lo;
  zoomTo(b, lo + span / 3, lo + 2 * span / 3);
  EXPECT_GT(expectColumnsExact(b, "a third"), columns / 2);
  zoomTo(b, lo + 0.5 * span, lo + 0.5 * span + 3.0 * columns * span / kPoints);
  EXPECT_GT(expectColumnsExact(b, "three points a column"), columns / 2);
  zoomTo(b, lo + 0.25 * span, lo + 0.25 * span + 1.5 * columns * span / kPoints);
  expectColumnsExact(b, "the points themselves");
  EXPECT_LE(g.plotPointCount(s.view.plots.scan()), 2 * columns);
}

INSTANTIATE_TEST_SUITE_P(XValues, ScanEnvelope,
                         ::testing::Values(XKind::Even, XKind::Uneven, XKind::Falling));

TEST(ScanEnvelope, FollowsTheConditionedValuesWhenTheSmoothingChanges) {
  Bench b;
  openFile(b, test::writeTemp("envelope.dat", scanText(XKind::Even)));
  ASSERT_EQ(b.store().document.scan.pointCount, kPoints);
  showGraph(b);
  // Both smoothings write the same buffer: the envelope must be built again for the second.
  for (int width : {5, 9, 0}) {
    b.drive().commit("SETTINGS", "SMOOTH", width);
    const std::string what = "smoothing " + std::to_string(width);
    EXPECT_GT(expectColumnsExact(b, what.c_str()), 500);
    const Store& s = b.store();
    ASSERT_TRUE(s.view.plotted.pyramid);
    EXPECT_EQ(s.view.plotted.pyramid->values().data(), plottedValues(s).data());
  }
}

}  // namespace
}  // namespace mw
