// Array operations: a table of cases, each run into a separate output and in place.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "result_support.h"
#include "support/array_ops.h"

namespace {

using Vec = std::vector<double>;

// One row of the table. The tests pass a.size() as n and index b and expected with it, so all
// three vectors must have the same length. Operations with fewer inputs fit the shared signature
// by ignoring the arguments they don't need.
struct ArrayCase {
  const char* name;
  Vec a, b;
  // Runs the operation with a, b as inputs and out as output; any of them may be the same
  // array.
  std::function<mw::Status(const double* a, const double* b, long n, double* out)> op;
  Vec expected;
};

std::vector<ArrayCase> arrayCases() {
  // Five elements, matching the literal count 5 in the null-output check below. The values mix
  // signs, a zero and a large magnitude, and a[3] + b[3] cancels to exactly 0.
  const Vec a{1.5, -2.0, 0.0, 4.25, 1e10};
  const Vec b{0.5, 3.0, -1.0, -4.25, 1.0};
  return {
      {"clearArray",
       a,
       b,
       [](const double*, const double*, long n, double* o) { return mw::clearArray(o, n); },
       {0, 0, 0, 0, 0}},
      {"fillArray",
       a,
       b,
       [](const double*, const double*, long n, double* o) { return mw::fillArray(o, n, -7.5); },
       {-7.5, -7.5, -7.5, -7.5, -7.5}},
      {"addArrays",
       a,
       b,
       [](const double* x, const double* y, long n, double* o) {
         return mw::addArrays(x, y, n, o);
       },
       {2.0, 1.0, -1.0, 0.0, 1e10 + 1}},
      {"subtractArrays",
       a,
       b,
       [](const double* x, const double* y, long n, double* o) {
         return mw::subtractArrays(x, y, n, o);
       },
       {1.0, -5.0, 1.0, 8.5, 1e10 - 1}},
      {"scaleAndOffset",
       a,
       b,
       [](const double* x, const double*, long n, double* o) {
         return mw::scaleAndOffset(x, n, 2.0, -1.0, o);
       },
       {2.0, -5.0, -1.0, 7.5, 2e10 - 1}},
      // 1 - 2x + 0.5x^2 + 3x^3, four coefficients as the baseline fit uses.
      {"evaluatePolynomial",
       a,
       b,
       [](const double* x, const double*, long n, double* o) {
         // Coefficients run from the constant term upwards: x = 1.5 gives 1 - 3 + 1.125 + 10.125 =
         // 9.25.
         const double coef[4] = {1.0, -2.0, 0.5, 3.0};
         return mw::evaluatePolynomial(x, n, coef, 4, o);
       },
       {1 - 3 + 1.125 + 10.125, 1 + 4 + 2 - 24, 1,
        1 - 8.5 + 0.5 * 4.25 * 4.25 + 3 * 4.25 * 4.25 * 4.25, 1 - 2e10 + 0.5e20 + 3e30}},
  };
}

TEST(AnalysisArray, TableIntoSeparateOutput) {
  for (const ArrayCase& c : arrayCases()) {
    SCOPED_TRACE(c.name);
    // No case expects 99, so an element the operation fails to write shows up as a mismatch.
    Vec out(c.a.size(), 99.0);
    ASSERT_TRUE(c.op(c.a.data(), c.b.data(), static_cast<long>(c.a.size()), out.data()));
    for (std::size_t i = 0; i < out.size(); ++i)
      EXPECT_DOUBLE_EQ(out[i], c.expected[i]) << "element " << i;
  }
}

TEST(AnalysisArray, TableInPlaceOverFirstAndSecondInput) {
  for (const ArrayCase& c : arrayCases()) {
    SCOPED_TRACE(c.name);
    // Work on a copy: the second run below reads c.a again and needs it unchanged.
    Vec a = c.a;
    ASSERT_TRUE(c.op(a.data(), c.b.data(), static_cast<long>(a.size()), a.data()));
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_DOUBLE_EQ(a[i], c.expected[i]) << i;
    // Writing over the second input matters most for subtraction, where the operands can't be
    // swapped: element 1 must still be -2 - 3 = -5.
    Vec b = c.b;
    ASSERT_TRUE(c.op(c.a.data(), b.data(), static_cast<long>(b.size()), b.data()));
    for (std::size_t i = 0; i < b.size(); ++i) EXPECT_DOUBLE_EQ(b[i], c.expected[i]) << i;
  }
}

TEST(AnalysisArray, CountsAndNullArrays) {
  for (const ArrayCase& c : arrayCases()) {
    SCOPED_TRACE(c.name);
    Vec out(c.a.size(), 99.0);
    // n = 0 touches nothing; n < 0 is refused.
    EXPECT_TRUE(c.op(c.a.data(), c.b.data(), 0, out.data()));
    EXPECT_EQ(failureOf(c.op(c.a.data(), c.b.data(), -1, out.data())), mw::ErrorKind::BadCount);
    // The inputs are valid here, so the null output alone must cause the refusal.
    EXPECT_EQ(failureOf(c.op(c.a.data(), c.b.data(), 5, nullptr)), mw::ErrorKind::NullArray);
    // Neither the empty call nor the refused negative count may have written to out.
    for (double v : out) EXPECT_EQ(v, 99.0);
  }
  double x[2] = {1, 2}, o[2];
  EXPECT_EQ(failureOf(mw::addArrays(x, nullptr, 2, o)), mw::ErrorKind::NullArray);
  // A null coefficient array is refused when the count is 4 but accepted below when it is 0.
  EXPECT_EQ(failureOf(mw::evaluatePolynomial(x, 2, nullptr, 4, o)), mw::ErrorKind::NullArray);
  // No coefficients: the empty sum.
  EXPECT_TRUE(mw::evaluatePolynomial(x, 2, nullptr, 0, o));
  EXPECT_EQ(o[0], 0.0);
  EXPECT_EQ(o[1], 0.0);
}

// Ties go to the lowest index: in {1, 5, -2, 5, -2} the maximum is reported at 1, not 3, and the
// minimum at 2, not 4. The row starting with NaN checks that a leading NaN doesn't stick as the
// extreme, since every ordered comparison with NaN is false.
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
    const mw::Result<mw::Extremes> e = mw::findExtremes(c.a.data(), static_cast<long>(c.a.size()));
    ASSERT_TRUE(e);
    // Exact comparison is right because an extreme is one of the input elements, not a computed
    // value.
    EXPECT_EQ(e->max, c.max);
    EXPECT_EQ(e->maxIndex, c.imax);
    EXPECT_EQ(e->min, c.min);
    EXPECT_EQ(e->minIndex, c.imin);
  }
  // With nothing but NaN the call still succeeds, giving NaN extremes at index 0. The checks use
  // isnan because NaN never equals itself.
  const double allNan[2] = {nan, nan};
  const mw::Result<mw::Extremes> e = mw::findExtremes(allNan, 2);
  ASSERT_TRUE(e);
  EXPECT_TRUE(std::isnan(e->max));
  EXPECT_TRUE(std::isnan(e->min));
  EXPECT_EQ(e->maxIndex, 0);
  EXPECT_EQ(e->minIndex, 0);
  // Unlike the array operations above, an empty input is an error here.
  EXPECT_EQ(failureOf(mw::findExtremes(allNan, 0)), mw::ErrorKind::BadCount);
}

TEST(AnalysisArray, StdDevDividesByNAndSurvivesLargeOffsets) {
  // The squared deviations from the mean 5 sum to 32, and 32 / 8 = 4 gives 2. A divisor of n - 1
  // would give about 2.14.
  const double a[] = {2, 4, 4, 4, 5, 5, 7, 9};
  mw::Result<mw::MeanDeviation> r = mw::meanAndDeviation(a, 8);
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(r->mean, 5.0);
  EXPECT_DOUBLE_EQ(r->deviation, 2.0);  // population deviation: divisor n

  // A single value has deviation 0; a divisor of n - 1 would be zero here.
  const double one = 3.5;
  r = mw::meanAndDeviation(&one, 1);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->mean, 3.5);
  EXPECT_EQ(r->deviation, 0.0);

  // Offsets of 1e9 with a spread of 1: sum-of-squares formulas lose every digit here.
  std::vector<double> big;
  // Half the values are 1e9 - 1 and half 1e9 + 1, so the mean is 1e9 and the deviation 1. Their
  // squares are near 1e18, where adjacent doubles are 128 apart, far coarser than the variance of
  // 1.
  for (int i = 0; i < 1000; ++i) big.push_back(1e9 + (i % 2 ? 1.0 : -1.0));
  r = mw::meanAndDeviation(big.data(), 1000);
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(r->mean, 1e9);
  EXPECT_NEAR(r->deviation, 1.0, 1e-9);

  // Failures give no values at all.
  EXPECT_EQ(failureOf(mw::meanAndDeviation(a, 0)), mw::ErrorKind::BadCount);
  EXPECT_EQ(failureOf(mw::meanAndDeviation(nullptr, 3)), mw::ErrorKind::NullArray);
}

}  // namespace
