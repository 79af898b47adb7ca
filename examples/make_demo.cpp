// Writes examples/demo.lwa, the demo multi-scan file: 3 scans of 2 columns, 4000 points from
// 240000.0 MHz in 0.1 MHz steps, with ten absorption lines as frequency-modulated detection
// shows them (second derivative of a Gaussian, positive at the line centre), a gentle
// baseline and a little noise. Not part of the build; run once:
//   g++ -std=c++20 -O2 examples/make_demo.cpp -o /tmp/make_demo && /tmp/make_demo > examples/demo.lwa
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

int main() {
  struct Line {
    double mhz, height;
  };
  const Line lines[] = {{240021.35, 0.6}, {240057.80, 1.0}, {240102.44, 0.35}, {240150.00, 0.8},
                        {240188.62, 0.5}, {240233.17, 0.9}, {240275.91, 0.3}, {240310.08, 0.7},
                        {240356.40, 0.45}, {240391.73, 0.55}};
  const double start = 240000.0, step = 0.1;  // MHz
  const int n = 4000;
  const double width = 0.6;   // MHz, Gaussian 1/e half width
  const double peak = 1000.0;  // units at relative height 1

  const double scale[3] = {1.0, 0.93, 1.06};
  const double weaker = 0.35;  // column 2 against column 1
  for (int s = 0; s < 3; ++s) {
    std::mt19937 rng(20261215u + 17u * s);
    std::normal_distribution<double> noise(0.0, 4.0);
    std::printf("DATE 12/15/2026 TIME 10:%02d:00 \n", 10 * s);
    std::printf("demo scan %d: synthetic lines near 240.2 GHz\n", s + 1);
    std::printf("%.1f %.1f %d 0 0 2\n", start, step, n);
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
      const double x = start + i * step;
      double sig = 0.0;
      for (const Line& l : lines) {
        const double e = (x - l.mhz) / width;
        if (std::fabs(e) < 12) sig += l.height * (1.0 - 2.0 * e * e) * std::exp(-e * e);
      }
      sig *= peak * scale[s];
      // Gentle baseline: a slow ripple on a small slope, different per scan.
      const double t = (x - start) / (n * step);
      const double base = 40.0 + 25.0 * t + 15.0 * std::sin(2 * M_PI * (1.3 * t + 0.2 * s));
      v.push_back(sig + base + noise(rng));
      v.push_back(weaker * sig + 0.5 * base + noise(rng));
    }
    for (size_t k = 0; k < v.size(); ++k)
      std::printf("%.1f%c", v[k], (k + 1) % 10 == 0 ? '\n' : ' ');
    if (v.size() % 10) std::printf("\n");
  }
  return 0;
}
