// Peak detector: exact parabolas, Gaussian combs, threshold and polarity, array ends, widths,
// degenerate input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/analysis/analysis.h"
#include "result_support.h"

namespace {

// Moves a successful detection into out; false on a failure.
bool into(mw::Result<mw::Peaks>&& found, mw::Peaks& out) {
  if (!found) return false;
  out = std::move(*found);
  return true;
}

std::vector<double> parabola(long n, double vertex, double top, double curv) {
  std::vector<double> y(n);
  for (long i = 0; i < n; ++i) y[i] = top - 0.5 * curv * (i - vertex) * (i - vertex);
  return y;
}

// Gaussians exp(-((i - c)/sigma)^2) of the given amplitudes at the given centres on a baseline.
std::vector<double> gaussians(long n, const std::vector<double>& centres,
                              const std::vector<double>& amps, double sigma, double baseline) {
  std::vector<double> y(n, baseline);
  for (std::size_t k = 0; k < centres.size(); ++k)
    for (long i = 0; i < n; ++i) {
      const double d = (i - centres[k]) / sigma;
      y[i] += amps[k] * std::exp(-d * d);
    }
  return y;
}

TEST(AnalysisPeaks, ParabolaVertexToMicroPoints) {
  // A parabola is fitted exactly by every run, whatever the width (even ones included).
  for (int width : {3, 4, 5, 6, 7, 15, 99}) {
    for (double vertex : {100.0, 100.37, 100.5, 100.999}) {
      SCOPED_TRACE(testing::Message() << "width " << width << " vertex " << vertex);
      const std::vector<double> y = parabola(201, vertex, 10.0, 0.02);
      mw::Peaks r;
      ASSERT_TRUE(into(mw::detectPeaks(y.data(), 201, 0.0, width, 0), r));
      ASSERT_EQ(r.count(), 1);
      EXPECT_NEAR(r.positions[0], vertex, 1e-6);
      EXPECT_NEAR(r.amplitudes[0], 10.0, 1e-9);
      EXPECT_NEAR(r.secondDerivatives[0], -0.02, 1e-9);
    }
  }
}

TEST(AnalysisPeaks, CombOfGaussiansOnePerLine) {
  // 25 lines 40 points apart with sub-point offsets, including exact half points, on a large
  // offset (1e5) so that running sums would show any drift. A parabola over a Gaussian is
  // biased towards its run centre by ~(width/sigma)^2 / 60 points; sigma 6 keeps that below
  // 0.025 points and the height error below 1.5 % for widths up to 7.
  std::vector<double> centres, amps;
  for (int k = 0; k < 25; ++k) {
    centres.push_back(30.0 + 40.0 * k + 0.1 * (k % 11));
    amps.push_back(1.0 + 0.1 * k);
  }
  const long n = 1040;
  for (int width : {3, 5, 7}) {
    SCOPED_TRACE(width);
    const std::vector<double> y = gaussians(n, centres, amps, 6.0, 1e5);
    mw::Peaks r;
    ASSERT_TRUE(into(mw::detectPeaks(y.data(), n, 1e5 + 0.5, width, 0), r));
    ASSERT_EQ(r.count(), 25);
    for (int k = 0; k < 25; ++k) {
      EXPECT_NEAR(r.positions[k], centres[k], 0.025) << k;
      EXPECT_NEAR(r.amplitudes[k], 1e5 + amps[k], 0.015 * amps[k]) << k;
      EXPECT_LT(r.secondDerivatives[k], 0.0);
    }
  }
}

TEST(AnalysisPeaks, LongScanWithNoiseFindsEveryStrongLine) {
  // 1,000,000 points of noise (sd 0.1) on an offset of 1000 with 200 lines of height 5, sigma
  // 6 points: every line found within 0.3 points, nothing else reaches the threshold.
  const long n = 1000000;
  std::mt19937_64 rng(3);
  std::normal_distribution<double> noise(0.0, 0.1);
  std::vector<double> y(n);
  for (long i = 0; i < n; ++i) y[i] = 1000.0 + noise(rng);
  std::vector<double> centres;
  for (int k = 0; k < 200; ++k) {
    const double c = 2500.0 + 4980.0 * k + 0.37;
    centres.push_back(c);
    for (long i = static_cast<long>(c) - 60; i < static_cast<long>(c) + 60; ++i) {
      const double d = (i - c) / 6.0;
      y[i] += 5.0 * std::exp(-d * d);
    }
  }
  mw::Peaks r;
  ASSERT_TRUE(into(mw::detectPeaks(y.data(), n, 1003.0, 9, 0), r));
  ASSERT_EQ(r.count(), 200);
  for (int k = 0; k < 200; ++k) EXPECT_NEAR(r.positions[k], centres[k], 0.3) << k;
}

TEST(AnalysisPeaks, ThresholdAndPolarity) {
  std::vector<double> centres, amps;
  for (int k = 0; k < 10; ++k) {
    centres.push_back(25.0 + 50.0 * k);
    amps.push_back(1.0 + k);  // 1 .. 10
  }
  const long n = 520;
  const std::vector<double> y = gaussians(n, centres, amps, 5.0, 0.0);
  mw::Peaks r;
  // Peaks at or above 5.5: the lines of amplitude 6 .. 10.
  ASSERT_TRUE(into(mw::detectPeaks(y.data(), n, 5.5, 5, mw::kPeakPolarityPeaks), r));
  ASSERT_EQ(r.count(), 5);
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(r.positions[k], centres[k + 5], 0.02);
    EXPECT_GE(r.amplitudes[k], 5.5);
  }

  // The same lines upside down are valleys: found below -5.5 and not as peaks.
  std::vector<double> neg(y);
  for (double& v : neg) v = -v;
  ASSERT_TRUE(into(mw::detectPeaks(neg.data(), n, -5.5, 5, mw::kPeakPolarityValleys), r));
  ASSERT_EQ(r.count(), 5);
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(r.positions[k], centres[k + 5], 0.02);
    EXPECT_LE(r.amplitudes[k], -5.5);
    EXPECT_GT(r.secondDerivatives[k], 0.0);
  }
  ASSERT_TRUE(into(mw::detectPeaks(neg.data(), n, -1e9, 5, mw::kPeakPolarityPeaks), r));
  for (double loc : r.positions)  // only the faint maxima of the tails between the dips
    for (double c : centres) EXPECT_GT(std::fabs(loc - c), 10.0);
  // A valley threshold above every minimum finds all ten.
  ASSERT_TRUE(into(mw::detectPeaks(neg.data(), n, 0.0, 5, mw::kPeakPolarityValleys), r));
  EXPECT_EQ(r.count(), 10);
}

TEST(AnalysisPeaks, ExtremaAtTheArrayEnds) {
  for (int width : {3, 5, 9}) {
    SCOPED_TRACE(width);
    mw::Peaks r;
    // Vertex on the first and on the last point.
    std::vector<double> y = parabola(40, 0.0, 5.0, 0.3);
    ASSERT_TRUE(into(mw::detectPeaks(y.data(), 40, 0.0, width, 0), r));
    ASSERT_EQ(r.count(), 1);
    EXPECT_NEAR(r.positions[0], 0.0, 1e-6);
    y = parabola(40, 39.0, 5.0, 0.3);
    ASSERT_TRUE(into(mw::detectPeaks(y.data(), 40, -1e9, width, 0), r));
    ASSERT_EQ(r.count(), 1);
    EXPECT_NEAR(r.positions[0], 39.0, 1e-6);
    // Valley near the start.
    y = parabola(40, 0.6, 5.0, 0.3);
    for (double& v : y) v = -v;
    ASSERT_TRUE(into(mw::detectPeaks(y.data(), 40, 0.0, width, 1), r));
    ASSERT_EQ(r.count(), 1);
    EXPECT_NEAR(r.positions[0], 0.6, 1e-6);
    // Vertex outside the array: a falling flank has no peak.
    y = parabola(40, -3.0, 5.0, 0.3);
    ASSERT_TRUE(into(mw::detectPeaks(y.data(), 40, -1e9, width, 0), r));
    EXPECT_EQ(r.count(), 0);
  }
}

TEST(AnalysisPeaks, WidthIsClampedToThreeAndToN) {
  const std::vector<double> y = parabola(7, 2.25, 1.0, 0.5);
  mw::Peaks r;
  for (int width : {-5, 0, 1, 2, 3, 7, 8, 99}) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(into(mw::detectPeaks(y.data(), 7, 0.0, width, 0), r));
    ASSERT_EQ(r.count(), 1);
    EXPECT_NEAR(r.positions[0], 2.25, 1e-6);
  }
}

TEST(AnalysisPeaks, FlatEmptyAndTinyInputFindNothing) {
  mw::Peaks r;
  r.positions = {1.0};  // replaced, not appended to
  for (double v : {0.0, 0.1, -3.7, 1e6, 1e-300}) {
    SCOPED_TRACE(v);
    const std::vector<double> y(500, v);
    ASSERT_TRUE(into(mw::detectPeaks(y.data(), 500, -1e300, 5, 0), r));
    EXPECT_EQ(r.count(), 0);
    ASSERT_TRUE(into(mw::detectPeaks(y.data(), 500, 1e300, 5, 1), r));
    EXPECT_EQ(r.count(), 0);
  }
  std::vector<double> ramp(300);
  for (int i = 0; i < 300; ++i) ramp[i] = 0.1 * i + 7.0;
  ASSERT_TRUE(into(mw::detectPeaks(ramp.data(), 300, -1e300, 5, 0), r));
  EXPECT_EQ(r.count(), 0);
  ASSERT_TRUE(into(mw::detectPeaks(nullptr, 0, 0.0, 5, 0), r));
  EXPECT_EQ(r.count(), 0);
  const double two[2] = {1.0, 2.0};
  ASSERT_TRUE(into(mw::detectPeaks(two, 2, -1e300, 5, 0), r));
  EXPECT_EQ(r.count(), 0);
  EXPECT_TRUE(r.amplitudes.empty());
  EXPECT_TRUE(r.secondDerivatives.empty());
}

TEST(AnalysisPeaks, NonFiniteValuesOnlyBlindTheirOwnRuns) {
  std::vector<double> centres{100.0, 140.3, 300.0};
  std::vector<double> y = gaussians(400, centres, {2.0, 2.0, 2.0}, 4.0, 0.0);
  y[120] = std::numeric_limits<double>::quiet_NaN();
  y[200] = std::numeric_limits<double>::infinity();
  mw::Peaks r;
  ASSERT_TRUE(into(mw::detectPeaks(y.data(), 400, 1.0, 5, 0), r));
  ASSERT_EQ(r.count(), 3);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.positions[k], centres[k], 0.02);
}

TEST(AnalysisPeaks, BadArguments) {
  const double y[5] = {0, 1, 2, 1, 0};
  EXPECT_EQ(failureOf(mw::detectPeaks(y, 5, 0.0, 3, 2)), mw::ErrorKind::BadArgument);
  EXPECT_EQ(failureOf(mw::detectPeaks(y, 5, 0.0, 3, -1)), mw::ErrorKind::BadArgument);
  EXPECT_EQ(failureOf(mw::detectPeaks(y, -1, 0.0, 3, 0)), mw::ErrorKind::BadCount);
  EXPECT_EQ(failureOf(mw::detectPeaks(nullptr, 5, 0.0, 3, 0)), mw::ErrorKind::NullArray);
}

}  // namespace

namespace {

// The search split over threads gives what one pass gives, bit for bit: on noise with lines,
// for peaks and valleys, narrow and wide runs, with values that are not numbers at and near
// the places where the stretches meet (multiples of the 64-run blocks), and with a slope
// that changes sign right at a block's end.
TEST(AnalysisPeaks, ThreadsGiveTheSameResultAsOnePass) {
  const long n = 64 * 1000 + 37;
  std::mt19937 rng(21);
  std::normal_distribution<double> g;
  std::vector<double> noise(n), holes(n), steps(n);
  for (long i = 0; i < n; ++i) noise[i] = g(rng) + (i % 997 == 0 ? 30.0 : 0.0);
  holes = noise;
  for (long k = 1; k < 12; ++k) {
    const long at = n * k / 12;
    for (long j = at - 70; j < at + 3; j += 7) holes[j] = std::numeric_limits<double>::quiet_NaN();
    holes[at + 5] = std::numeric_limits<double>::infinity();
  }
  // A sawtooth whose turns fall on block edges (run starts 1 + 64 k).
  for (long i = 0; i < n; ++i)
    steps[i] = static_cast<double>((i - 1) % 128 < 64 ? (i - 1) % 128 : 128 - (i - 1) % 128);
  struct Case {
    const char* name;
    const std::vector<double>* y;
    double threshold;
    int width, polarity;
  } cases[] = {
      {"noise, peaks, width 3", &noise, 1.0, 3, mw::kPeakPolarityPeaks},
      {"noise, valleys, width 9", &noise, -0.5, 9, mw::kPeakPolarityValleys},
      {"noise, peaks, width 200", &noise, 0.0, 200, mw::kPeakPolarityPeaks},
      {"not numbers, peaks, width 5", &holes, 0.5, 5, mw::kPeakPolarityPeaks},
      {"not numbers, valleys, width 64", &holes, 0.0, 64, mw::kPeakPolarityValleys},
      {"sawtooth, peaks, width 7", &steps, 10.0, 7, mw::kPeakPolarityPeaks},
      {"sawtooth, valleys, width 4", &steps, 40.0, 4, mw::kPeakPolarityValleys},
  };
  auto bits = [](const std::vector<double>& v) {
    std::vector<std::uint64_t> b(v.size());
    std::memcpy(b.data(), v.data(), v.size() * sizeof(double));
    return b;
  };
  for (const Case& c : cases) {
    mw::Peaks one;
    ASSERT_TRUE(mw::detectPeaks(c.y->data(), n, c.threshold, c.width, c.polarity, one, 1));
    ASSERT_GT(one.count(), 5) << c.name;  // else the comparison shows little
    for (unsigned threads : {2u, 3u, 4u, 7u}) {
      mw::Peaks split;
      ASSERT_TRUE(
          mw::detectPeaks(c.y->data(), n, c.threshold, c.width, c.polarity, split, threads));
      EXPECT_EQ(bits(split.positions), bits(one.positions))
          << c.name << ", " << threads << " threads";
      EXPECT_EQ(bits(split.amplitudes), bits(one.amplitudes))
          << c.name << ", " << threads << " threads";
      EXPECT_EQ(bits(split.secondDerivatives), bits(one.secondDerivatives))
          << c.name << ", " << threads << " threads";
    }
  }
}

}  // namespace
