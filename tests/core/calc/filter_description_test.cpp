// The words the filter dialog shows for each choice, and that the filter does what they say.
#include "core/calc/filter_description.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/calc/fft_filter.h"

namespace mw {
namespace {

TEST(FilterDescription, NamesTheWeightsOfTheFirstStepsAndThePeriodWhereTheFirstEnds) {
  struct Case {
    FilterKind kind;
    long harmonics, numFT;
    double step;
    std::string expected;
  } cases[] = {
      {FilterKind::LowPass, 20, 4096, 0.1,
       "Low Pass 20: weights rise from 0 over the lowest harmonics (0 for harmonics 0–19, 0.632 "
       "for harmonics 20–39, 0.865 for harmonics 40–59, … toward 1) — removes the baseline "
       "(features broader than about 20.48 MHz), keeps the lines narrower than that"},
      {FilterKind::HighPass, 20, 4096, 0.1,
       "High Pass 20: weights fall from 1 over the lowest harmonics (1 for harmonics 0–19, 0.368 "
       "for harmonics 20–39, 0.135 for harmonics 40–59, … toward 0) — keeps the baseline "
       "(features broader than about 20.48 MHz), damps the lines and the noise (a smoothing)"},
      // Two steps hold every weighted harmonic (0 .. 2048): no ellipsis.
      {FilterKind::LowPass, 1500, 4096, 0.1,
       "Low Pass 1500: weights rise from 0 over the lowest harmonics (0 for harmonics 0–1499, "
       "0.632 for harmonics 1500–2048) — removes the baseline (features broader than about "
       "0.2731 MHz), keeps the lines narrower than that"},
      // No step known: no period.
      {FilterKind::HighPass, 1, 4, 0.0,
       "High Pass 1: weights fall from 1 over the lowest harmonics (1 for harmonic 0, 0.368 for "
       "harmonic 1, 0.135 for harmonic 2) — keeps the baseline, damps the lines and the noise (a "
       "smoothing)"},
      {FilterKind::LowPass, 0, 4096, 0.1,
       "Low Pass 0: every weight is 0 (0 is one step over the whole transform) — the result is "
       "all zero"},
      {FilterKind::HighPass, 0, 4096, 0.1,
       "High Pass 0: every weight is 1 (0 is one step over the whole transform) — the scan comes "
       "back unchanged"},
      {FilterKind::HighPass, 3000, 4096, 0.1,
       "High Pass 3000: every weight is 1 (one step of 3000 harmonics holds all 2049 of this "
       "scan's) — the scan comes back unchanged"},
      {FilterKind::HighPass, -5, 4096, 0.1,
       "High Pass -5: a negative count makes the weights grow with the harmonic (1 for harmonics "
       "0–4, 2.72 for harmonics 5–9, 7.39 for harmonics 10–14, …) — amplifies the lines and the "
       "noise; enter 0 or more harmonics to filter"},
      {FilterKind::LowPass, -5, 4096, 0.1,
       "Low Pass -5: a negative count makes the weights grow with the harmonic (0 for harmonics "
       "0–4, -1.72 for harmonics 5–9, -6.39 for harmonics 10–14, …) — removes the baseline but "
       "inverts and amplifies the lines and the noise; enter 0 or more harmonics to filter"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(describeFilter(c.kind, c.harmonics, c.numFT, c.step), c.expected)
        << static_cast<int>(c.kind) << " " << c.harmonics;
}

// A scan of 4096 points 0.1 MHz apart: a slow wave of 81.92 MHz a period (harmonic 5) on a
// constant, plus a fast one of 1.024 MHz (harmonic 400). With 20 harmonics the first step ends
// at 20.48 MHz: "Low Pass 20" takes away the constant and the slow wave and keeps the fast one,
// "High Pass 20" the other way round.
TEST(FilterDescription, TheFilterDoesWhatTheWordsSay) {
  const int n = 4096;
  std::vector<double> slow(n), fast(n), scan(n);
  for (int i = 0; i < n; ++i) {
    slow[i] = 3.0 + 2.0 * std::cos(2 * std::numbers::pi * 5 * i / n);
    fast[i] = std::cos(2 * std::numbers::pi * 400 * i / n);
    scan[i] = slow[i] + fast[i];
  }
  ASSERT_NE(describeFilter(FilterKind::LowPass, 20, n, 0.1).find("broader than about 20.48 MHz"),
            std::string::npos);
  const auto low = fftFilter(scan, FilterKind::LowPass, 20);
  const auto high = fftFilter(scan, FilterKind::HighPass, 20);
  ASSERT_TRUE(low.has_value());
  ASSERT_TRUE(high.has_value());
  for (int i = 0; i < n; i += 37) {
    EXPECT_NEAR((*low)[i], fast[i], 1e-6) << i;
    EXPECT_NEAR((*high)[i], slow[i], 1e-6) << i;
  }
  // The all-zero and unchanged cases.
  const auto none = fftFilter(scan, FilterKind::LowPass, 0);
  ASSERT_TRUE(none.has_value());
  for (double v : *none) ASSERT_NEAR(v, 0.0, 1e-9);
  const auto kept = fftFilter(scan, FilterKind::HighPass, 3000);
  for (int i = 0; i < n; i += 37) EXPECT_NEAR((*kept)[i], scan[i], 1e-9) << i;
}

TEST(FilterDescription, TipsSayWhatEachChoiceDoes) {
  EXPECT_EQ(filterTip(FilterKind::LowPass),
            "Weights rise in steps of the number of harmonics entered, from 0 over the lowest "
            "harmonics toward 1 — removes the baseline, keeps the lines");
  EXPECT_EQ(filterTip(FilterKind::HighPass),
            "Weights fall in steps of the number of harmonics entered, from 1 over the lowest "
            "harmonics toward 0 — keeps the baseline, damps the lines and the noise (a smoothing)");
}

}  // namespace
}  // namespace mw
