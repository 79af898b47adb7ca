// The plans recorded at build time: the transforms made with them are the transforms made
// without them, to the last bit.
#include "core/analysis/fft_plans.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/analysis/analysis.h"

namespace {

// A low-pass of a random signal of n points in the transform's buffer: harmonics past n/8
// zeroed, the others scaled, as the FFT filter does.
std::vector<double> filtered(long n) {
  std::mt19937_64 rng(static_cast<unsigned>(n));
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> x(static_cast<std::size_t>(n));
  for (double& v : x) v = u(rng);
  std::vector<double> out(x.size());
  const long half = n / 2 + 1;
  auto fill = [&](double* r) { std::memcpy(r, x.data(), sizeof(double) * x.size()); };
  auto weigh = [&](double* z) {
    for (long k = 0; k < half; ++k) {
      const double w = k > n / 8 ? 0.0 : 1.0 - static_cast<double>(k) / static_cast<double>(n);
      z[2 * k] *= w;
      z[2 * k + 1] *= w;
    }
  };
  auto take = [&](const double* r) {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = r[i] / static_cast<double>(n);
  };
  EXPECT_TRUE(mw::realFilterInPlace(n, fill, weigh, take));
  return out;
}

struct Filtered {
  std::vector<double> values;
  std::string forwardPlan, inversePlan;
};

Filtered runWith(long n, bool recorded) {
  mw::fft_plans::forgetPlans(recorded);
  Filtered r;
  r.values = filtered(n);
  r.forwardPlan = mw::fft_plans::realPlanText(n, false);
  r.inversePlan = mw::fft_plans::realPlanText(n, true);
  return r;
}

TEST(FftRecordedPlans, GiveTheSamePlansAndTheSameBits) {
#if defined(__x86_64__)
  // The tests run where the program was built, so the records apply here.
  EXPECT_TRUE(mw::fft_plans::recordsApply());
#endif
  // Powers of two from the smallest to the longest recorded, and lengths with no record.
  for (long n : {2L, 16L, 1000L, 4096L, 4097L, 65536L, 1L << 20}) {
    SCOPED_TRACE(n);
    const Filtered without = runWith(n, false);
    EXPECT_FALSE(mw::fft_plans::recordUsed(n));
    const Filtered with = runWith(n, true);
    const bool powerOfTwo = (n & (n - 1)) == 0;
    EXPECT_EQ(mw::fft_plans::recordUsed(n), powerOfTwo && mw::fft_plans::recordsApply());
    ASSERT_FALSE(without.forwardPlan.empty());
    EXPECT_EQ(with.forwardPlan, without.forwardPlan);
    EXPECT_EQ(with.inversePlan, without.inversePlan);
    ASSERT_EQ(with.values.size(), without.values.size());
    EXPECT_EQ(
        std::memcmp(with.values.data(), without.values.data(), sizeof(double) * with.values.size()),
        0);
  }
  mw::fft_plans::forgetPlans(true);
}

}  // namespace
