/*
 * Checks how a catalog line's log intensity is carried from 300 K to another temperature, and
 * which lines a frequency window picks out. The intensity tests hold lineIntensity against
 * plainRule where that stays in range, and against a logarithmic form or zero where it does not.
 * The selection tests build small catalogs, mostly with lines(), and pass them through
 * selectLinesInView into a LinesInView whose count, positions, ids and intensities are compared.
 * One view is often filled several times in a row, so leftovers from an earlier selection would
 * show up as failures.
 */
#include "core/catalog/intensity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace mw {
namespace {

// The temperature rule written plainly; fine where its exponentials stay in range.
double plainRule(double L, double E, double f, double T) {
  // Converts the frequency from MHz to the wavenumber unit of the energies: 240000 MHz adds about
  // 8.0055 to E.
  const double Ep = E + f / 29979.2458;
  // Scales the rule so that it gives 10^L when 0.6950387 * T equals 208.59. At f = 0 both
  // exponentials are equal and this divides by zero.
  const double A = std::pow(10.0, L) / (std::exp(-E / 208.59) - std::exp(-Ep / 208.59));
  return A * (std::exp(-E / (0.6950387 * T)) - std::exp(-Ep / (0.6950387 * T)));
}

TEST(LineIntensity, ExactAtReferenceTemperature) {
  // Compared for exact equality, because 300 K must return 10^L itself; the rule evaluated at 300
  // K would be slightly off.
  for (double L : {-3.0, -5.5, 0.0, 2.25, -12.345})
    EXPECT_EQ(lineIntensity(L, 150.0, 240000.0, 300.0), std::pow(10.0, L)) << L;
}

TEST(LineIntensity, MatchesTheRuleElsewhere) {
  struct Case {
    double L, E, f, T;
  } cases[] = {
      {-4.0, 10.0, 240000.0, 300.0001}, {-4.0, 10.0, 240000.0, 77.0},
      {-6.5, 1200.0, 500000.0, 1000.0}, {-3.0, 0.0, 1000.0, 5.0},
      {-5.0, 300.0, 3e6, 450.0},
  };
  for (const Case& c : cases) {
    const double want = plainRule(c.L, c.E, c.f, c.T);
    // Dividing by the expected value makes the tolerance relative; an absolute 1e-9 would mean
    // little for intensities this small.
    EXPECT_NEAR(lineIntensity(c.L, c.E, c.f, c.T) / want, 1.0, 1e-9) << c.E << " " << c.T;
  }
  // 208.59 is not 0.6950387 * 300: just off 300 K the value moves, though only slightly.
  const double at300 = lineIntensity(-4.0, 100.0, 240000.0, 300.0);
  // 0.6950387 * 300 is about 208.5116, so leaving exactly 300 K causes a small jump rather than a
  // smooth change.
  const double near = lineIntensity(-4.0, 100.0, 240000.0, 300.0001);
  EXPECT_NE(near, at300);
  EXPECT_NEAR(near / at300, 1.0, 1e-3);
}

TEST(LineIntensity, FiniteForHugeEnergiesAndAtZeroFrequency) {
  // The plain rule gives 0/0 here; the factored form keeps the ratio.
  const double v = lineIntensity(-4.0, 1e6, 240000.0, 299.0);
  EXPECT_TRUE(std::isfinite(v));
  EXPECT_GT(v, 0.0);  // 10^-4 exp(1e6 (1/208.59 - 1/207.817)) ~ 1.8e-12
  // Compared as logarithms: exp(-E/kT) is factored out of both differences, leaving a ratio of
  // expm1 terms in which E no longer appears. Here the energy term is about -17.8, whereas
  // exp(-1e6/208.59) alone would underflow to 0.
  EXPECT_NEAR(
      std::log(v),
      -4.0 * std::log(10.0) + 1e6 * (1 / 208.59 - 1 / (0.6950387 * 299.0)) +
          std::log(std::expm1(-8.0055 / (0.6950387 * 299.0)) / std::expm1(-8.0055 / 208.59)),
      1e-3);
  // The energy term is about -2400 at 200 K and +4650 at 10000 K, beyond what exp can represent;
  // overflow must also give 0, not infinity.
  EXPECT_EQ(lineIntensity(-4.0, 1e6, 240000.0, 200.0), 0.0);    // far below the double range
  EXPECT_EQ(lineIntensity(-4.0, 1e6, 240000.0, 10000.0), 0.0);  // far above it
  EXPECT_TRUE(std::isfinite(lineIntensity(-4.0, 1e6, 240000.0, 310.0)));

  // At f = 0 the ratio of the population factors tends to 208.59 / kT.
  for (double T : {100.0, 299.0, 1000.0}) {
    const double zero = lineIntensity(-4.0, 50.0, 0.0, T);
    // The plain rule cannot be evaluated at f = 0, so a tiny frequency stands in for the limit.
    const double tiny = plainRule(-4.0, 50.0, 1e-3, T);
    ASSERT_TRUE(std::isfinite(zero));
    EXPECT_NEAR(zero / tiny, 1.0, 1e-6) << T;
  }
  // Negative frequencies (a shifted or odd catalog) stay finite too.
  EXPECT_TRUE(std::isfinite(lineIntensity(-4.0, 50.0, -1e9, 100.0)));
}

TEST(LineIntensity, NoIntensityAndOutOfRangeGiveZero) {
  // 10^-99 is an ordinary double, so this zero comes from treating -99 as no intensity, both at
  // 300 K and away from it.
  EXPECT_EQ(lineIntensity(-99.0, 10.0, 1000.0, 300.0), 0.0);
  EXPECT_EQ(lineIntensity(-99.0, 10.0, 1000.0, 200.0), 0.0);
  EXPECT_EQ(lineIntensity(400.0, 10.0, 1000.0, 300.0), 0.0);   // overflow
  EXPECT_EQ(lineIntensity(-310.0, 10.0, 1000.0, 300.0), 0.0);  // would be denormal
  EXPECT_EQ(lineIntensity(NAN, 10.0, 1000.0, 300.0), 0.0);
  // Uses 200 K because the lower energy enters the rule away from 300 K.
  EXPECT_EQ(lineIntensity(-4.0, NAN, 1000.0, 200.0), 0.0);
  const double v = lineIntensity(-305.0, 0.0, 1000.0, 300.0);
  EXPECT_TRUE(v == 0.0 || v >= DBL_MIN);
}

// Builds a catalog in the given order. Line k gets tag 100 + k, so a selected id reveals which
// input line it was, and its own log intensity and energy expose mixed-up arrays.
CatalogLines lines(std::initializer_list<double> f) {
  CatalogLines L;
  int k = 0;
  for (double x : f) {
    L.frequency.push_back(x);
    L.uncertainty.push_back(0.0);
    L.logIntensity.push_back(-4.0 - 0.1 * k);
    L.lowerEnergy.push_back(10.0 * k);
    L.tag.push_back(100 + k);
    L.upperDegeneracy.push_back(0);
    L.quantumText.push_back({});
    ++k;
  }
  return L;
}

TEST(SelectLines, StrictRangeInFileOrderWithShift) {
  const CatalogLines L = lines({500.0, 100.0, 200.0, 300.0, 150.0, 99.999});
  LinesInView v;
  selectLinesInView(L, 0.0, 1.0, 100.0, 300.0, 300.0, v);
  ASSERT_EQ(v.count, 2);  // 100 and 300 lie on the edges and are not shown
  EXPECT_EQ(v.positions, (std::vector<double>{200.0, 150.0}));
  EXPECT_EQ(v.id, (std::vector<int>{102, 104}));
  EXPECT_EQ(v.intensities[0], std::pow(10.0, -4.2));

  selectLinesInView(L, 0.5, 1.0, 100.0, 300.0, 300.0, v);  // shifted by 0.5 MHz
  // The shift moves 100 and 99.999 inside the window and pushes 300 out to 300.5.
  const double want[] = {100.5, 200.5, 150.5, 99.999 + 0.5};
  ASSERT_EQ(v.count, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(v.positions[i], want[i]) << i;
  EXPECT_EQ(v.id, (std::vector<int>{101, 102, 104, 105}));
}

TEST(SelectLines, HarmonicPositionsAndIntensityFrequency) {
  const CatalogLines L = lines({200.0, 1000.0});
  LinesInView v;
  // Measured harmonic 2, aliased 3: the line at 200 MHz appears at 300 MHz.
  selectLinesInView(L, 0.0, 3.0 / 2.0, 250.0, 350.0, 150.0, v);
  ASSERT_EQ(v.count, 1);
  EXPECT_DOUBLE_EQ(v.positions[0], 300.0);
  // The intensity follows the displayed frequency, 300, not the catalog's 200. The temperature
  // must differ from 300 K here, since at 300 K the frequency has no effect.
  EXPECT_EQ(v.intensities[0], lineIntensity(-4.0, 0.0, 300.0, 150.0));
  EXPECT_NE(v.intensities[0], lineIntensity(-4.0, 0.0, 200.0, 150.0));
}

TEST(SelectLines, ReusesItsStorage) {
  std::vector<double> f;
  for (int i = 0; i < 1000; ++i) f.push_back(i);
  CatalogLines L;
  L.frequency.assign(f.begin(), f.end());
  L.logIntensity.assign(f.size(), -3.0);
  L.lowerEnergy.assign(f.size(), 1.0);
  L.tag.assign(f.size(), 7);
  LinesInView v;
  selectLinesInView(L, 0.0, 1.0, -1.0, 1000.0, 300.0, v);
  ASSERT_EQ(v.count, 1000);
  const double* p = v.positions.data();
  const double* in = v.intensities.data();
  const int* id = v.id.data();
  // The strict range keeps 11 to 19, nine lines. Growing back to 1000 afterwards must not
  // reallocate, which the unchanged data pointers show.
  selectLinesInView(L, 0.0, 1.0, 10.0, 20.0, 250.0, v);
  EXPECT_EQ(v.count, 9);
  selectLinesInView(L, 0.0, 1.0, -1.0, 1000.0, 250.0, v);
  EXPECT_EQ(v.count, 1000);
  EXPECT_EQ(v.positions.data(), p);
  EXPECT_EQ(v.intensities.data(), in);
  EXPECT_EQ(v.id.data(), id);
}

// A catalog in frequency order is bisected; it must find exactly the lines the scan finds,
// with duplicates and lines sitting on the range edges.
TEST(SelectLines, BisectionOfSortedCatalogsEqualsTheScan) {
  CatalogLines L =
      lines({100.0, 100.0, 150.0, 200.0, 200.0, 200.0, 250.0, 300.0, 300.0, 350.0, 400.0});
  // Bisection relies on ascending frequencies, so the flag set below must be true of the data.
  ASSERT_TRUE(std::is_sorted(L.frequency.begin(), L.frequency.end()));
  CatalogLines scan = L;
  L.sortedByFrequency = true;
  scan.sortedByFrequency = false;
  LinesInView a, b;
  const double edges[] = {-1e9, 0.0, 99.9, 100.0, 150.0, 200.0, 200.1, 300.0, 400.0, 401.0, 1e9};
  // A factor of 0 puts all lines at one position and a negative factor reverses their order; both
  // must still match the scan. The edge pairs also include empty and reversed ranges.
  for (double shift : {0.0, 0.5, -100.0})
    for (double factor : {1.0, 1.5, 2.0 / 3.0, 0.0, -1.0})
      for (double x1 : edges)
        for (double x2 : edges) {
          selectLinesInView(L, shift, factor, x1, x2, 250.0, a);
          selectLinesInView(scan, shift, factor, x1, x2, 250.0, b);
          // Vector equality also checks order, so bisection must return lines in file order even
          // when the factor is negative.
          ASSERT_EQ(a.positions, b.positions) << shift << " " << factor << " " << x1 << " " << x2;
          ASSERT_EQ(a.id, b.id);
          ASSERT_EQ(a.intensities, b.intensities);
        }
}

TEST(SelectLines, ShortTagArrayAndEmptyCatalog) {
  CatalogLines L = lines({1.0, 2.0, 3.0});
  L.tag.resize(1);
  LinesInView v;
  selectLinesInView(L, 0.0, 1.0, 0.0, 10.0, 300.0, v);
  ASSERT_EQ(v.count, 3);
  // Lines beyond the end of the tag array are still selected and get id 0.
  EXPECT_EQ(v.id, (std::vector<int>{100, 0, 0}));
  // The view still holds three lines from the previous call, so an empty catalog must clear it.
  selectLinesInView(CatalogLines{}, 0.0, 1.0, 0.0, 10.0, 300.0, v);
  EXPECT_EQ(v.count, 0);
  EXPECT_TRUE(v.positions.empty());
}

}  // namespace
}  // namespace mw
