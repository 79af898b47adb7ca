#include "gui/platform/graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace mw {
namespace {

struct Line {
  std::vector<double> x, y;
};

Line noisyLine(long n) {
  Line l;
  std::mt19937 rng(11);
  std::normal_distribution<double> g;
  for (long i = 0; i < n; ++i) {
    l.x.push_back(100000.0 + 0.05 * static_cast<double>(i));
    l.y.push_back(g(rng) + (i % 9973 == 0 ? 50.0 : 0.0));  // a few tall lines
  }
  return l;
}

// A long line is held as its envelope: far fewer points, the same ends, the same heights.
TEST(Graph, LongLineIsHeldAsItsEnvelope) {
  Graph g;
  const long n = 4 * Graph::kEnvelopeAbove;
  const Line l = noisyLine(n);
  const auto [ylo, yhi] = std::minmax_element(l.y.begin(), l.y.end());
  for (bool waveform : {false, true}) {
    const int h = waveform ? g.plotWaveform(l.y.data(), n, l.x[0], 0.05, Graph::kThinLine, false, 1)
                           : g.plotXY(l.x.data(), l.y.data(), n, Graph::kThinLine, false, 1);
    const std::vector<QPointF> pts = g.plotPoints(h);
    ASSERT_FALSE(pts.empty());
    EXPECT_LE(static_cast<long>(pts.size()), 4L * Graph::kEnvelopeSteps) << waveform;
    EXPECT_DOUBLE_EQ(pts.front().x(), l.x.front());
    EXPECT_DOUBLE_EQ(pts.back().x(), l.x.back());
    EXPECT_EQ(pts.front().y(), l.y.front());
    EXPECT_EQ(pts.back().y(), l.y.back());
    double lo = pts[0].y(), hi = pts[0].y();
    for (std::size_t i = 1; i < pts.size(); ++i) {
      ASSERT_GT(pts[i].x(), pts[i - 1].x()) << i;
      lo = std::min(lo, pts[i].y());
      hi = std::max(hi, pts[i].y());
    }
    EXPECT_EQ(lo, *ylo);
    EXPECT_EQ(hi, *yhi);
    g.deletePlot(h);
  }
}

// Markers stand one per point, so a plot with them keeps every point; so do sticks and a
// line just at the limit.
TEST(Graph, MarkersSticksAndShortLinesKeepEveryPoint) {
  Graph g;
  const Line l = noisyLine(2 * Graph::kEnvelopeAbove);
  const long n = static_cast<long>(l.x.size());
  EXPECT_EQ(g.plotPointCount(g.plotXY(l.x.data(), l.y.data(), n, Graph::kPoints, false, 1)), n);
  EXPECT_EQ(g.plotPointCount(g.plotXY(l.x.data(), l.y.data(), n, Graph::kThinLine, true, 1)), n);
  EXPECT_EQ(g.plotPointCount(g.plotSticks(l.x.data(), l.y.data(), n, Graph::kThinLine, 1)), n);
  EXPECT_EQ(g.plotPointCount(g.plotXY(l.x.data(), l.y.data(), Graph::kEnvelopeAbove,
                                      Graph::kThinLine, false, 1)),
            Graph::kEnvelopeAbove);
}

// Tick labels tell the ticks apart in a narrow range far from zero, and stay short in a wide
// one.
TEST(Graph, TickLabelsCarryTheDigitsTheRangeNeeds) {
  struct Case {
    double lo, hi;
    int longest;  // characters of the longest label at most
  };
  for (const Case c : {Case{240000.0, 240000.4, 9}, Case{240000.0, 240400.0, 6}, Case{-0.5, 0.5, 4},
                       Case{20.0, 52.0, 2}}) {
    Graph g;
    g.resize(800, 500);
    g.setXRange(c.lo, c.hi);
    g.replot(QCustomPlot::rpImmediateRefresh);
    const QVector<QString> labels = g.xAxis->tickVectorLabels();
    ASSERT_GE(labels.size(), 3) << c.lo;
    for (int i = 1; i < labels.size(); ++i)
      EXPECT_NE(labels[i], labels[i - 1]) << labels[i].toStdString();
    for (const QString& l : labels) EXPECT_LE(l.size(), c.longest) << l.toStdString();
  }
}

}  // namespace
}  // namespace mw
