/*
 * Generates a scan and a matching catalog from the same members. Both texts take their line
 * positions from measured() and predicted(), which differ only in B, and the fixed seed makes the
 * noise repeat from run to run with the same library.
 */
#include "support/series_fixture.h"

#include <cmath>
#include <cstdio>
#include <random>

namespace mw::test {

double SeriesFixture::measured(int J) const {
  const double n = J + 1;
  return 2.0 * B * n - 4.0 * D * n * n * n;
}

// With the defaults J = 0 gives 1000.196 against a measured 999.996, and at J = 11 the gap has
// grown to 2.4 MHz.
double SeriesFixture::predicted(int J) const {
  const double n = J + 1;
  return 2.0 * catalogB * n - 4.0 * D * n * n * n;
}

std::string SeriesFixture::scanText() const {
  const double lo = measured(0) - 20.0, hi = measured(members - 1) + 20.0;
  const long n = static_cast<long>((hi - lo) / spacing) + 1;
  std::mt19937 rng(seed);
  std::normal_distribution<double> gauss(0.0, noise);
  std::string text = "generated linear rotor\n";
  text.reserve(static_cast<std::size_t>(n) * 24);
  std::vector<double> centres, heights;
  for (int J = 0; J < members; ++J) {
    centres.push_back(measured(J));
    heights.push_back(height);
  }
  centres.push_back(measured(decoyJ) + decoyOffset);
  heights.push_back(height / 2.0);
  char line[64];
  for (long i = 0; i < n; ++i) {
    const double x = lo + spacing * static_cast<double>(i);
    double y = gauss(rng);
    for (std::size_t k = 0; k < centres.size(); ++k) {
      const double e = (x - centres[k]) / width;
      // Past 8 widths, 2 MHz by default, the Gaussian is below 1e-27, so skipping it saves time
      // without changing the printed digits.
      if (std::fabs(e) < 8.0) y += heights[k] * std::exp(-e * e);
    }
    std::snprintf(line, sizeof line, "%.4f %.5f\n", x, y);
    text += line;
  }
  return text;
}

std::string SeriesFixture::catalogText() const {
  std::string text;
  char line[128];
  const auto record = [&](double f, int up, int low) {
    std::snprintf(line, sizeof line, "%13.4f%8.4f%8.4f%2d%10.4f%3d%7d%4d%2d%10s%2d%10s\n", f, 0.01,
                  -3.0, 3, 0.5 * low * (low + 1) * 0.0333, 2 * up + 1, 28001, 101, up, "", low, "");
    text += line;
  };
  for (int J = 0; J < members; ++J) {
    if (J == missing) continue;
    record(predicted(J), J + 1, J);
    // With J = 2 the member lies at 3000.492 and its blend at 3000.532, so the records stay in
    // rising frequency.
    if (J == blendJ) record(predicted(J) + blendOffset, 40, 39);
  }
  return text;
}

}  // namespace mw::test
