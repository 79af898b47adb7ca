#include "core/calc/fft_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/analysis/analysis.h"
#include "result_support.h"

namespace mw {
namespace {

TEST(FftFilter, TransformLengthIsTheNextPowerOfTwo) {
  // An exact power of two is kept, 1025 moves up to 2048, and 0 still gives a length of 1.
  const long cases[][2] = {{0, 1},       {1, 1},       {2, 2},       {3, 4},
                           {1000, 1024}, {1024, 1024}, {1025, 2048}, {3000000, 4194304}};
  for (const auto& c : cases) EXPECT_EQ(transformLength(c[0]), c[1]) << c[0];
}

TEST(FftFilter, PaddingIsTheMirrorImageOfTheScansEnd) {
  std::vector<double> y(1000);
  for (int i = 0; i < 1000; ++i) y[static_cast<std::size_t>(i)] = i;
  const std::vector<double> p = mirrorPadded(y);
  ASSERT_EQ(p.size(), 1024u);
  EXPECT_EQ(p[999], 999.0);
  // The mirror repeats the last point itself: p[1000] is 999 again, and the padding ends with
  // p[1023] = 976.
  for (int j = 0; j < 24; ++j) EXPECT_EQ(p[static_cast<std::size_t>(1000 + j)], 999.0 - j) << j;

  y.resize(1024);
  EXPECT_EQ(mirrorPadded(y), y);  // already a power of two: no padding
}

TEST(FftFilter, ForwardTransformIsScaledByOneOverSqrtNpts) {
  // A constant c over 3 points, padded to 4: harmonic 0 is 4c/sqrt(3), the others 0.
  Result<Transform> t = forwardTransform(std::vector<double>{2.0, 2.0, 2.0});
  ASSERT_TRUE(t) << messageOf(t);
  ASSERT_EQ(t->size(), 4);
  EXPECT_NEAR(t->re[0], 8.0 / std::sqrt(3.0), 1e-12);
  for (int k = 1; k < 4; ++k) EXPECT_NEAR(std::hypot(t->re[k], t->im[k]), 0.0, 1e-12);

  EXPECT_EQ(failureOf(forwardTransform({})), ErrorKind::NoPoints);
}

TEST(FftFilter, StepWeightsAndTheirMirror) {
  // The step number is q = min(k, 16 - k) div 2 and the low-pass weight is 1 - e^-q. Index 7 gives
  // q = 3, and so does its mirror, index 9. Equal weights on both halves are what keeps the
  // inverse of a real scan real.
  Result<std::vector<double>> low = filterWeights(FilterKind::LowPass, 2, 16);
  ASSERT_TRUE(low);
  const double e1 = 1.0 - std::exp(-1.0), e2 = 1.0 - std::exp(-2.0), e3 = 1.0 - std::exp(-3.0);
  const std::vector<double> wantLow{0,  0,  e1, e1, e2, e2, e3, e3, 1.0 - std::exp(-4.0),
                                    e3, e3, e2, e2, e1, e1, 0};
  ASSERT_EQ(low->size(), 16u);
  for (std::size_t k = 0; k < 16; ++k) EXPECT_DOUBLE_EQ((*low)[k], wantLow[k]) << k;

  // The high-pass weight is e^-q with q = min(k, 8 - k) div 3: index 2 has q = 0 and weight 1,
  // indexes 3 to 5 have q = 1.
  Result<std::vector<double>> high = filterWeights(FilterKind::HighPass, 3, 8);
  ASSERT_TRUE(high);
  const double h1 = std::exp(-1.0);
  const std::vector<double> wantHigh{1, 1, 1, h1, h1, h1, 1, 1};
  for (std::size_t k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ((*high)[k], wantHigh[k]) << k;
}

TEST(FftFilter, ZeroHarmonicsLowPassRemovesAllAndHighPassKeepsAll) {
  std::vector<double> y(1000);
  for (std::size_t i = 0; i < y.size(); ++i) y[i] = 3.0 + std::sin(0.05 * i) + 0.001 * i * i;
  Result<std::vector<double>> low = fftFilter(y, FilterKind::LowPass, 0);
  ASSERT_TRUE(low) << messageOf(low);
  for (double v : *low) ASSERT_NEAR(v, 0.0, 1e-12);
  // 0 harmonics to remove: the scan itself, not a division by zero.
  Result<std::vector<double>> high = fftFilter(y, FilterKind::HighPass, 0);
  ASSERT_TRUE(high) << messageOf(high);
  ASSERT_EQ(high->size(), y.size());
  // The tolerance is wider than for the low pass because the values here grow to about 1000, and
  // rounding errors grow with them.
  for (std::size_t i = 0; i < y.size(); ++i) ASSERT_NEAR((*high)[i], y[i], 1e-9) << i;
}

TEST(FftFilter, ConstantScanHighPassKeepsItLowPassRemovesIt) {
  // A constant has only harmonic 0, whose step is 0: its weight is e^0 = 1 in the high pass and 1
  // - 1 = 0 in the low pass.
  const std::vector<double> c(4, 7.5);
  Result<std::vector<double>> high = fftFilter(c, FilterKind::HighPass, 1);
  Result<std::vector<double>> low = fftFilter(c, FilterKind::LowPass, 1);
  ASSERT_TRUE(high && low);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR((*high)[static_cast<std::size_t>(i)], 7.5, 1e-12);
    EXPECT_NEAR((*low)[static_cast<std::size_t>(i)], 0.0, 1e-12);
  }
}

TEST(FftFilter, KeptHarmonicsComeBackAtFullHeightTimesTheirWeight) {
  // 64 points: an offset, a slow cosine (harmonic 2) and a fast one (harmonic 20).
  const int n = 64;
  // 64 points need no padding and both cosines complete whole cycles, so each sits in its own
  // harmonic and its mirror. Otherwise they would spread over neighbours with other weights and
  // the exact sums below would fail.
  std::vector<double> y(n);
  for (int i = 0; i < n; ++i)
    y[static_cast<std::size_t>(i)] = 1.0 + 4.0 * std::cos(2 * std::numbers::pi * 2 * i / n) +
                                     2.0 * std::cos(2 * std::numbers::pi * 20 * i / n);
  // High pass of 10 harmonics: weight 1 up to harmonic 9, e^-2 for harmonics 20..29.
  Result<std::vector<double>> high = fftFilter(y, FilterKind::HighPass, 10);
  // Low pass of 10: weight 0 below 10 (offset and slow cosine gone), 1 - e^-2 at 20.
  Result<std::vector<double>> low = fftFilter(y, FilterKind::LowPass, 10);
  ASSERT_TRUE(high && low);
  for (int i = 0; i < n; ++i) {
    const double slow = 4.0 * std::cos(2 * std::numbers::pi * 2 * i / n);
    const double fast = 2.0 * std::cos(2 * std::numbers::pi * 20 * i / n);
    EXPECT_NEAR((*high)[static_cast<std::size_t>(i)], 1.0 + slow + std::exp(-2.0) * fast, 1e-9);
    // The two weights of a harmonic add up to 1, so the two filtered scans add up to the input.
    EXPECT_NEAR((*low)[static_cast<std::size_t>(i)], (1.0 - std::exp(-2.0)) * fast, 1e-9);
  }
}

TEST(FftFilter, FilteredInverseIsRealAndRefusesAForeignLength) {
  std::vector<double> y{1, 5, 2, 8, 3};
  Result<Transform> f = forwardTransform(y);
  ASSERT_TRUE(f);
  Result<Transform> b = filteredInverse(*f, 5, FilterKind::HighPass, 1);
  ASSERT_TRUE(b) << messageOf(b);
  ASSERT_EQ(b->size(), 8);
  for (double v : b->im) EXPECT_NEAR(v, 0.0, 1e-12);
  // 9 points would be padded to 16, but this transform has the length 8 that belongs to 5 points.
  EXPECT_EQ(failureOf(filteredInverse(*f, 9, FilterKind::HighPass, 1)), ErrorKind::BadCount);
  EXPECT_EQ(failureOf(filteredInverse(*f, 0, FilterKind::HighPass, 1)), ErrorKind::BadCount);
}

TEST(FftFilter, WholeScanFilterMatchesTheTwoStepsOfThePanel) {
  // fftFilter takes the real-data path; the panel's forward + filtered inverse the complex one.
  std::vector<double> y(1000);
  for (std::size_t i = 0; i < y.size(); ++i)
    y[i] = std::sin(0.37 * i) * std::exp(-0.002 * i) + 0.01 * static_cast<double>(i % 17);
  for (const FilterKind kind : {FilterKind::LowPass, FilterKind::HighPass}) {
    // 0 is the special case without a division, 1 gives each harmonic its own step, 7 does not
    // divide the length of 1024, and 300 leaves only steps 0 and 1, as harmonics end at 512.
    for (const long h : {0L, 1L, 7L, 300L}) {
      Result<std::vector<double>> one = fftFilter(y, kind, h);
      Result<Transform> f = forwardTransform(y);
      ASSERT_TRUE(one && f);
      Result<Transform> two = filteredInverse(*f, 1000, kind, h);
      ASSERT_TRUE(two);
      ASSERT_EQ(one->size(), 1000u);
      // The inverse has 1024 points; those after the first 1000 are padding and have no
      // counterpart in fftFilter's output.
      for (std::size_t i = 0; i < 1000; ++i)
        ASSERT_NEAR((*one)[i], two->re[i], 1e-12) << static_cast<int>(kind) << " " << h << " " << i;
    }
  }
}

TEST(FftFilter, NegativeCountsFollowTheFormulaUntilTheyOverflow) {
  // h = -1: q = -(i div -1) = i, so "High Pass" weights e^i; finite for a short transform.
  Result<std::vector<double>> w = filterWeights(FilterKind::HighPass, -1, 8);
  ASSERT_TRUE(w);
  EXPECT_DOUBLE_EQ((*w)[3], std::exp(3.0));
  EXPECT_DOUBLE_EQ((*w)[5], std::exp(3.0));
  // 4096 harmonics: e^2048 is no double.
  EXPECT_EQ(failureOf(filterWeights(FilterKind::HighPass, -1, 4096)), ErrorKind::BadArgument);
}

}  // namespace
}  // namespace mw

namespace mw {
namespace {

// The filter as the real-data transforms with separate harmonic arrays give it (the way it
// was computed before it moved into the transform's own buffer): the reference the in-buffer
// filter must equal bit for bit, for short transforms (plans kept) and long ones (planned for
// each use).
std::vector<double> separateArrays(const std::vector<double>& y, FilterKind kind, long harmonics) {
  std::vector<double> x = mirrorPadded(y);
  const long numFT = static_cast<long>(x.size());
  const std::size_t half = static_cast<std::size_t>(numFT / 2 + 1);
  std::vector<double> re(half), im(half);
  EXPECT_TRUE(realFft(x.data(), numFT, re.data(), im.data()));
  Result<std::vector<double>> w = filterWeights(kind, harmonics, numFT);
  EXPECT_TRUE(w);
  for (std::size_t k = 0; k < half; ++k) {
    re[k] *= (*w)[k];
    im[k] *= (*w)[k];
  }
  EXPECT_TRUE(inverseRealFft(re.data(), im.data(), numFT, x.data()));
  x.resize(y.size());
  return x;
}

TEST(FftFilter, InTheTransformsBufferAndOverTheScanBitForBit) {
  for (const std::size_t n :
       {std::size_t{1}, std::size_t{1000}, std::size_t{1} << 20, (std::size_t{1} << 20) + 3}) {
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; ++i)
      y[i] = std::sin(0.37 * static_cast<double>(i)) + 0.01 * static_cast<double>(i % 17);
    for (const FilterKind kind : {FilterKind::LowPass, FilterKind::HighPass}) {
      const long h = 50;
      const std::vector<double> expected = separateArrays(y, kind, h);
      Result<std::vector<double>> copy = fftFilter(y, kind, h);
      ASSERT_TRUE(copy) << messageOf(copy);
      EXPECT_EQ(*copy, expected) << n << " points";
      std::vector<double> over = y;
      ASSERT_TRUE(fftFilterInPlace(over, kind, h));
      EXPECT_EQ(over, expected) << n << " points, over the scan";
    }
  }
  std::vector<double> y(5000, 1.0);
  EXPECT_EQ(failureOf(fftFilterInPlace(y, FilterKind::HighPass, -1)), ErrorKind::BadArgument);
}

}  // namespace
}  // namespace mw
