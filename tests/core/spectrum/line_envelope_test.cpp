#include "core/spectrum/line_envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace mw {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What the kept points of one step must be: the step's first and last point, and a point at
// its lowest and at its highest number (the first such), nothing else, in ascending order.
void expectStep(const std::vector<double>& y, long begin, long end, const std::vector<long>& got,
                const std::string& what) {
  std::vector<long> want{begin, end - 1};
  long lo = -1, hi = -1;
  for (long k = begin; k < end - 1; ++k) {
    if (std::isnan(y[k])) continue;
    if (lo < 0 || y[k] < y[lo]) lo = k;
    if (hi < 0 || y[k] > y[hi]) hi = k;
  }
  if (lo >= 0) want.push_back(lo);
  if (hi >= 0) want.push_back(hi);
  std::sort(want.begin(), want.end());
  want.erase(std::unique(want.begin(), want.end()), want.end());
  EXPECT_EQ(got, want) << what << ": step [" << begin << ", " << end << ")";
}

// Splits `kept` by the given steps ([begin, end) index ranges, in order) and checks each.
void expectSteps(const std::vector<double>& y, const std::vector<std::pair<long, long>>& steps,
                 const std::vector<long>& kept, const std::string& what) {
  std::size_t at = 0;
  for (const auto& [b, e] : steps) {
    std::vector<long> mine;
    while (at < kept.size() && kept[at] < e) mine.push_back(kept[at++]);
    expectStep(y, b, e, mine, what);
  }
  EXPECT_EQ(at, kept.size()) << what << ": indices past the last step";
}

std::vector<double> noise(long n, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> g;
  std::vector<double> y(static_cast<std::size_t>(n));
  for (double& v : y) v = g(rng);
  return y;
}

// x = 0, 1, ..., n-1 with n - 1 = steps * m: the step edges fall on whole x, so step 0 holds
// x in [0, m] and step s the x in (s m, (s+1) m].
TEST(LineEnvelope, KeepsFirstLowestHighestAndLastOfEveryStep) {
  const int steps = 50;
  const long m = 40, n = steps * m + 1;
  std::vector<double> x(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) x[i] = static_cast<double>(i);
  std::vector<std::pair<long, long>> groups{{0, m + 1}};
  for (int s = 1; s < steps; ++s) groups.emplace_back(s * m + 1, (s + 1) * m + 1);

  std::vector<double> ramp(static_cast<std::size_t>(n)), flat(static_cast<std::size_t>(n), 2.5);
  for (long i = 0; i < n; ++i) ramp[i] = -0.5 * static_cast<double>(i);
  std::vector<double> holes = noise(n, 7);
  for (long i = 0; i < n; i += 13) holes[i] = kNaN;  // some are first or last of their step
  for (long i = 5 * m + 1; i < 6 * m + 1; ++i) holes[i] = kNaN;  // a step of nothing else
  const std::vector<std::pair<std::string, std::vector<double>>> cases{
      {"noise", noise(n, 1)},
      {"falling ramp", ramp},
      {"flat", flat},
      {"not-a-number values", holes}};
  for (const auto& [name, y] : cases) {
    std::vector<long> kept;
    lineEnvelope(x, y, steps, kept);
    expectSteps(y, groups, kept, name);
  }
}

TEST(LineEnvelope, EvenStepsHoldEqualCounts) {
  const int steps = 64;
  const long m = 37, n = steps * m;
  std::vector<std::pair<long, long>> groups;
  for (int s = 0; s < steps; ++s) groups.emplace_back(s * m, (s + 1) * m);
  const std::vector<double> y = noise(n, 3);
  std::vector<long> kept;
  evenLineEnvelope(y, steps, kept);
  expectSteps(y, groups, kept, "even");
}

// Steps that hold no point (a gap in x) are passed over; points on one x all fall in one
// step; short lines are kept whole; more steps than points keeps every point.
TEST(LineEnvelope, GapsFlatXAndShortLines) {
  const std::vector<double> y = noise(8, 5);
  std::vector<long> kept;
  // x jumps from 3 to 100: steps of width 10 between them are empty.
  lineEnvelope(std::vector<double>{0, 1, 2, 3, 100, 101, 102, 103}, y, 10, kept);
  expectSteps(y, {{0, 4}, {4, 8}}, kept, "gap");

  kept.clear();
  lineEnvelope(std::vector<double>(8, 5.0), y, 10, kept);
  expectSteps(y, {{0, 8}}, kept, "one x");

  for (long n : {1L, 2L, 3L}) {
    kept.clear();
    std::vector<double> xs(static_cast<std::size_t>(n)), ys(y.begin(), y.begin() + n);
    for (long i = 0; i < n; ++i) xs[i] = static_cast<double>(i);
    lineEnvelope(xs, ys, 1, kept);
    std::vector<long> all(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) all[i] = i;
    EXPECT_EQ(kept, all) << n << " points";
  }

  kept.clear();
  std::vector<double> xs{0, 1, 2, 3, 4, 5, 6, 7};
  lineEnvelope(xs, y, 100, kept);
  EXPECT_EQ(kept, (std::vector<long>{0, 1, 2, 3, 4, 5, 6, 7}));

  kept.clear();
  lineEnvelope(std::vector<double>{}, std::vector<double>{}, 10, kept);
  evenLineEnvelope(std::vector<double>{}, 10, kept);
  EXPECT_TRUE(kept.empty());
}

}  // namespace
}  // namespace mw
