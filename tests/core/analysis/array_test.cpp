// Array operations: a table of cases, each run into a separate output and in place.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "core/analysis/analysis.h"

namespace {

using Vec = std::vector<double>;

struct ArrayCase {
  const char* name;
  Vec a, b;
  // Runs the operation with a, b as inputs and out as output; any of them may be the same
  // array.
  std::function<int(const double* a, const double* b, long n, double* out)> op;
  Vec expected;
};

std::vector<ArrayCase> arrayCases() {
  const Vec a{1.5, -2.0, 0.0, 4.25, 1e10};
  const Vec b{0.5, 3.0, -1.0, -4.25, 1.0};
  return {
      {"Clear1D",
       a,
       b,
       [](const double*, const double*, long n, double* o) { return mw::Clear1D(o, n); },
       {0, 0, 0, 0, 0}},
      {"Set1D",
       a,
       b,
       [](const double*, const double*, long n, double* o) { return mw::Set1D(o, n, -7.5); },
       {-7.5, -7.5, -7.5, -7.5, -7.5}},
      {"Add1D",
       a,
       b,
       [](const double* x, const double* y, long n, double* o) { return mw::Add1D(x, y, n, o); },
       {2.0, 1.0, -1.0, 0.0, 1e10 + 1}},
      {"Sub1D",
       a,
       b,
       [](const double* x, const double* y, long n, double* o) { return mw::Sub1D(x, y, n, o); },
       {1.0, -5.0, 1.0, 8.5, 1e10 - 1}},
      {"LinEv1D",
       a,
       b,
       [](const double* x, const double*, long n, double* o) {
         return mw::LinEv1D(x, n, 2.0, -1.0, o);
       },
       {2.0, -5.0, -1.0, 7.5, 2e10 - 1}},
      // 1 - 2x + 0.5x^2 + 3x^3, four coefficients as the baseline fit uses.
      {"PolyEv1D",
       a,
       b,
       [](const double* x, const double*, long n, double* o) {
         const double coef[4] = {1.0, -2.0, 0.5, 3.0};
         return mw::PolyEv1D(x, n, coef, 4, o);
       },
       {1 - 3 + 1.125 + 10.125, 1 + 4 + 2 - 24, 1,
        1 - 8.5 + 0.5 * 4.25 * 4.25 + 3 * 4.25 * 4.25 * 4.25, 1 - 2e10 + 0.5e20 + 3e30}},
  };
}

TEST(AnalysisArray, TableIntoSeparateOutput) {
  for (const ArrayCase& c : arrayCases()) {
    SCOPED_TRACE(c.name);
    Vec out(c.a.size(), 99.0);
    ASSERT_EQ(c.op(c.a.data(), c.b.data(), static_cast<long>(c.a.size()), out.data()), 0);
    for (std::size_t i = 0; i < out.size(); ++i)
      EXPECT_DOUBLE_EQ(out[i], c.expected[i]) << "element " << i;
  }
}

TEST(AnalysisArray, TableInPlaceOverFirstAndSecondInput) {
  for (const ArrayCase& c : arrayCases()) {
    SCOPED_TRACE(c.name);
    Vec a = c.a;
    ASSERT_EQ(c.op(a.data(), c.b.data(), static_cast<long>(a.size()), a.data()), 0);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_DOUBLE_EQ(a[i], c.expected[i]) << i;
    Vec b = c.b;
    ASSERT_EQ(c.op(c.a.data(), b.data(), static_cast<long>(b.size()), b.data()), 0);
    for (std::size_t i = 0; i < b.size(); ++i) EXPECT_DOUBLE_EQ(b[i], c.expected[i]) << i;
  }
}

TEST(AnalysisArray, CountsAndNullArrays) {
  for (const ArrayCase& c : arrayCases()) {
    SCOPED_TRACE(c.name);
    Vec out(c.a.size(), 99.0);
    // n = 0 touches nothing; n < 0 is refused.
    EXPECT_EQ(c.op(c.a.data(), c.b.data(), 0, out.data()), 0);
    EXPECT_EQ(c.op(c.a.data(), c.b.data(), -1, out.data()), mw::kAnalysisBadCount);
    EXPECT_EQ(c.op(c.a.data(), c.b.data(), 5, nullptr), mw::kAnalysisNullArray);
    for (double v : out) EXPECT_EQ(v, 99.0);
  }
  double x[2] = {1, 2}, o[2];
  EXPECT_EQ(mw::Add1D(x, nullptr, 2, o), mw::kAnalysisNullArray);
  EXPECT_EQ(mw::PolyEv1D(x, 2, nullptr, 4, o), mw::kAnalysisNullArray);
  // No coefficients: the empty sum.
  EXPECT_EQ(mw::PolyEv1D(x, 2, nullptr, 0, o), 0);
  EXPECT_EQ(o[0], 0.0);
  EXPECT_EQ(o[1], 0.0);
}

TEST(AnalysisArray, MaxMinFindsFirstExtremesAndSkipsNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Vec a;
    double max;
    long imax;
    double min;
    long imin;
  } cases[] = {
      {{3.0}, 3.0, 0, 3.0, 0},       {{1, 5, -2, 5, -2}, 5, 1, -2, 2},
      {{-1, -1, -1}, -1, 0, -1, 0},  {{nan, 2, nan, -4, 7}, 7, 4, -4, 3},
      {{4, 3, 2, 1, 0}, 4, 0, 0, 4},
  };
  for (const Case& c : cases) {
    double mx = 0, mn = 0;
    long imx = -1, imn = -1;
    ASSERT_EQ(mw::MaxMin1D(c.a.data(), static_cast<long>(c.a.size()), &mx, &imx, &mn, &imn), 0);
    EXPECT_EQ(mx, c.max);
    EXPECT_EQ(imx, c.imax);
    EXPECT_EQ(mn, c.min);
    EXPECT_EQ(imn, c.imin);
    int jmx = -1, jmn = -1;  // the int-index form gives the same
    ASSERT_EQ(mw::MaxMin1D(c.a.data(), static_cast<long>(c.a.size()), &mx, &jmx, &mn, &jmn), 0);
    EXPECT_EQ(jmx, c.imax);
    EXPECT_EQ(jmn, c.imin);
  }
  const double allNan[2] = {nan, nan};
  double mx = 0, mn = 0;
  long imx = 5, imn = 5;
  ASSERT_EQ(mw::MaxMin1D(allNan, 2, &mx, &imx, &mn, &imn), 0);
  EXPECT_TRUE(std::isnan(mx));
  EXPECT_TRUE(std::isnan(mn));
  EXPECT_EQ(imx, 0);
  EXPECT_EQ(imn, 0);
  mx = 1.0;
  EXPECT_EQ(mw::MaxMin1D(allNan, 0, &mx, &imx, &mn, &imn), mw::kAnalysisBadCount);
  EXPECT_EQ(mx, 1.0);
}

TEST(AnalysisArray, StdDevDividesByNAndSurvivesLargeOffsets) {
  double mean = 0, sdev = 0;
  const double a[] = {2, 4, 4, 4, 5, 5, 7, 9};
  ASSERT_EQ(mw::StdDev(a, 8, &mean, &sdev), 0);
  EXPECT_DOUBLE_EQ(mean, 5.0);
  EXPECT_DOUBLE_EQ(sdev, 2.0);  // population deviation: divisor n

  const double one = 3.5;
  ASSERT_EQ(mw::StdDev(&one, 1, &mean, &sdev), 0);
  EXPECT_EQ(mean, 3.5);
  EXPECT_EQ(sdev, 0.0);

  // Offsets of 1e9 with a spread of 1: sum-of-squares formulas lose every digit here.
  std::vector<double> big;
  for (int i = 0; i < 1000; ++i) big.push_back(1e9 + (i % 2 ? 1.0 : -1.0));
  ASSERT_EQ(mw::StdDev(big.data(), 1000, &mean, &sdev), 0);
  EXPECT_DOUBLE_EQ(mean, 1e9);
  EXPECT_NEAR(sdev, 1.0, 1e-9);

  mean = sdev = -1;
  EXPECT_EQ(mw::StdDev(a, 0, &mean, &sdev), mw::kAnalysisBadCount);
  EXPECT_EQ(mw::StdDev(nullptr, 3, &mean, &sdev), mw::kAnalysisNullArray);
  EXPECT_EQ(mean, -1);
  EXPECT_EQ(sdev, -1);
}

}  // namespace
