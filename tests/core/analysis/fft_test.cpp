// Fourier transforms against a direct DFT, the round trip, and concurrent use.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <thread>
#include <vector>

#include "core/analysis/analysis.h"
#include "result_support.h"

namespace {

using cd = std::complex<double>;

// The direct O(n^2) transform with sign s (-1 forward), long double accumulation.
std::vector<cd> directDft(const std::vector<double>& re, const std::vector<double>& im, int s) {
  // The result is not divided by n for either sign, so callers comparing it with a scaled inverse
  // must divide. im must be at least as long as re.
  const std::size_t n = re.size();
  std::vector<cd> X(n);
  const long double pi = 3.141592653589793238462643383279502884L;
  for (std::size_t k = 0; k < n; ++k) {
    long double sr = 0, si = 0;
    for (std::size_t j = 0; j < n; ++j) {
      // The exponential repeats every n steps, so reducing j * k modulo n keeps the angle within
      // one turn and the sine and cosine accurate. For n = 64 and j = k = 63, 3969 becomes 1.
      const long double ang = s * 2.0L * pi * static_cast<long double>((j * k) % n) / n;
      const long double c = std::cos(ang), sn = std::sin(ang);
      // The real and imaginary parts of (re + i im)(c + i sn), summed separately.
      sr += re[j] * c - im[j] * sn;
      si += re[j] * sn + im[j] * c;
    }
    X[k] = cd(static_cast<double>(sr), static_cast<double>(si));
  }
  return X;
}

// Fills both parts with values between -1 and 1, resizing the vectors to n. The same seed and
// length give the same signal again, so a failure can be repeated.
void randomSignal(std::size_t n, unsigned seed, std::vector<double>& re, std::vector<double>& im) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  re.resize(n);
  im.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    re[i] = u(rng);
    im[i] = u(rng);
  }
}

TEST(AnalysisFFT, MatchesDirectTransformOnSmallLengths) {
  // 12 is the one length here that is not a power of two, and 1 is the trivial transform.
  for (long n : {1L, 2L, 8L, 12L, 64L}) {
    SCOPED_TRACE(n);
    std::vector<double> re, im;
    randomSignal(n, 17 + n, re, im);
    const std::vector<cd> fwd = directDft(re, im, -1);
    const std::vector<cd> inv = directDft(re, im, +1);
    std::vector<double> r = re, i = im;
    ASSERT_TRUE(mw::fft(r.data(), i.data(), n));
    for (long k = 0; k < n; ++k) {
      // The forward transform is an unscaled sum of n terms, so the allowed error grows with n.
      EXPECT_NEAR(r[k], fwd[k].real(), 1e-13 * n) << "harmonic " << k;
      EXPECT_NEAR(i[k], fwd[k].imag(), 1e-13 * n) << "harmonic " << k;
    }
    // The transforms work in place, so the input has to be restored before the inverse is tried on
    // it.
    r = re;
    i = im;
    ASSERT_TRUE(mw::inverseFft(r.data(), i.data(), n));
    for (long k = 0; k < n; ++k) {
      // inverseFft includes the factor 1/n and the direct sum does not, hence the division.
      EXPECT_NEAR(r[k], inv[k].real() / n, 1e-13) << k;
      EXPECT_NEAR(i[k], inv[k].imag() / n, 1e-13) << k;
    }
  }
}

TEST(AnalysisFFT, ElementKIsHarmonicK) {
  // cos(2 pi 3 j / n) has all its weight at harmonics 3 and n-3, n/2 each.
  const long n = 32;
  std::vector<double> re(n), im(n, 0.0);
  // Exactly three periods fit into the 32 samples, so nothing leaks into neighbouring harmonics
  // and the others can be expected to be zero.
  for (long j = 0; j < n; ++j) re[j] = std::cos(2.0 * M_PI * 3.0 * j / n);
  ASSERT_TRUE(mw::fft(re.data(), im.data(), n));
  for (long k = 0; k < n; ++k) {
    EXPECT_NEAR(re[k], (k == 3 || k == n - 3) ? n / 2.0 : 0.0, 1e-12) << k;
    EXPECT_NEAR(im[k], 0.0, 1e-12) << k;
  }
}

TEST(AnalysisFFT, RoundTripOnLargeLength) {
  const long n = 1L << 20;
  std::vector<double> re, im;
  randomSignal(n, 5, re, im);
  std::vector<double> r = re, i = im;
  ASSERT_TRUE(mw::fft(r.data(), i.data(), n));
  // The round trip alone would also pass if both calls left the arrays untouched, which is why the
  // energy is checked afterwards.
  ASSERT_TRUE(mw::inverseFft(r.data(), i.data(), n));
  double err = 0.0;
  for (long k = 0; k < n; ++k)
    err = std::max({err, std::fabs(r[k] - re[k]), std::fabs(i[k] - im[k])});
  EXPECT_LT(err, 1e-13);
  // Parseval: the transform really happened (sum |X|^2 = n sum |x|^2).
  r = re;
  i = im;
  ASSERT_TRUE(mw::fft(r.data(), i.data(), n));
  double ex = 0, eX = 0;
  for (long k = 0; k < n; ++k) {
    ex += re[k] * re[k] + im[k] * im[k];
    eX += r[k] * r[k] + i[k] * i[k];
  }
  EXPECT_NEAR(eX / (n * ex), 1.0, 1e-12);
}

TEST(AnalysisFFT, ConcurrentCallersGetTheirOwnResults) {
  // Two threads, each transforming its own lengths repeatedly (new plans are made while the
  // other thread transforms); every result must match the single-threaded one.
  auto work = [](long base, int* failures) {
    for (int rep = 0; rep < 8; ++rep) {
      // Lengths alternate between base and twice base: 96 and 192 in one thread, 256 and 512 in
      // the other, so the threads never share a length.
      const long n = base << (rep % 2);
      std::vector<double> re, im;
      randomSignal(n, static_cast<unsigned>(n + rep), re, im);
      std::vector<double> r = re, i = im;
      mw::fft(r.data(), i.data(), n);
      // X[0] is the plain sum.
      double sr = 0, si = 0;
      for (long k = 0; k < n; ++k) {
        sr += re[k];
        si += im[k];
      }
      if (std::fabs(r[0] - sr) > 1e-9 || std::fabs(i[0] - si) > 1e-9) ++*failures;
      mw::inverseFft(r.data(), i.data(), n);
      for (long k = 0; k < n; ++k)
        if (std::fabs(r[k] - re[k]) > 1e-12 || std::fabs(i[k] - im[k]) > 1e-12) {
          ++*failures;
          // One bad element is enough, so a broken round trip adds one failure per repetition
          // rather than up to n.
          break;
        }
    }
  };
  // Each thread has its own counter, read only after both joins, so the counts need no lock.
  int f1 = 0, f2 = 0;
  std::thread t1(work, 96L, &f1), t2(work, 256L, &f2);
  t1.join();
  t2.join();
  EXPECT_EQ(f1, 0);
  EXPECT_EQ(f2, 0);
}

TEST(AnalysisFFT, RealTransformIsTheLowerHalfOfTheComplexOneAndInvertsIt) {
  // Odd and even lengths, small (measured plans) and past the measuring limit (estimated).
  for (long n : {1L, 2L, 7L, 64L, 131072L}) {
    SCOPED_TRACE(n);
    std::vector<double> x, unused;
    randomSignal(static_cast<std::size_t>(n), 5 + static_cast<unsigned>(n), x, unused);
    std::vector<double> re = x, im(x.size(), 0.0);
    ASSERT_TRUE(mw::fft(re.data(), im.data(), n));
    // For real input, harmonic n - k is the conjugate of harmonic k, so n / 2 + 1 values hold
    // everything: 4 for n = 7, 33 for n = 64.
    const std::size_t half = static_cast<std::size_t>(n / 2 + 1);
    std::vector<double> hr(half), hi(half);
    ASSERT_TRUE(mw::realFft(x.data(), n, hr.data(), hi.data()));
    for (std::size_t k = 0; k < half; ++k) {
      ASSERT_NEAR(hr[k], re[k], 1e-9) << k;
      ASSERT_NEAR(hi[k], im[k], 1e-9) << k;
    }
    std::vector<double> back(x.size());
    // The length must be passed because the half spectrum does not determine it: 6 and 7 points
    // both give 4 harmonics.
    ASSERT_TRUE(mw::inverseRealFft(hr.data(), hi.data(), n, back.data()));
    // ASSERT stops at the first mismatch, which avoids up to 131072 messages from one faulty
    // transform.
    for (std::size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(back[i], x[i], 1e-12) << i;
  }
  double a[2] = {1, 2};
  EXPECT_EQ(failureOf(mw::realFft(a, -1, a, a)), mw::ErrorKind::BadCount);
  EXPECT_EQ(failureOf(mw::inverseRealFft(a, nullptr, 2, a)), mw::ErrorKind::NullArray);
}

TEST(AnalysisFFT, BadArguments) {
  double re[4] = {1, 2, 3, 4}, im[4] = {0, 0, 0, 0};
  EXPECT_TRUE(mw::fft(re, im, 0));
  EXPECT_EQ(failureOf(mw::fft(re, im, -4)), mw::ErrorKind::BadCount);
  EXPECT_EQ(failureOf(mw::fft(nullptr, im, 4)), mw::ErrorKind::NullArray);
  EXPECT_EQ(failureOf(mw::inverseFft(re, nullptr, 4)), mw::ErrorKind::NullArray);
  // The refused calls, and the empty one, left the data as it was.
  EXPECT_EQ(re[0], 1);
  // Planning time depends on the machine and on what ran before, so only its sign can be checked.
  EXPECT_GE(mw::fftPlanSeconds(), 0.0);
}

}  // namespace
