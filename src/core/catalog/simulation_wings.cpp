// Full-mode Lorentzian and Voigt lines whose far wings are convolved (far_wings.h): the near
// part each line adds itself, the choice of the lines to convolve, and the convolution.
#include <cmath>

#include "core/catalog/simulation_grid.h"

namespace mw::simgrid {

namespace {

// The cost of one profile value added directly, in Lorentzian values (~0.3 ns each): a Voigt
// beyond its table takes the asymptotic series of w(z), the derivatives their polynomials.
double valueCost(const Grid& g) {
  if (g.shape == SimShape::Voigt) return 6.0;
  return g.order == 0 ? 1.0 : 2.0;
}

// Below this much direct work (Lorentzian values, ~5 ms) every line is added at every point:
// the exact sum, to rounding, costs no more than the user notices.
constexpr double kDirectWorkLimit = 16.0e6;
// An FFT of length N costs about this many Lorentzian values per N log2 N.
constexpr double kTransformCost = 0.5;

}  // namespace

double wingProfile(const Grid& g, double w, double d) {
  if (g.shape == SimShape::Lorentzian && g.order == 0) return (w * w) / (d * d + w * w);
  return profileValue(familyOf(g.shape), g.order, d,
                      {w, g.shape == SimShape::Voigt ? g.lorentz : w});
}

void addNearPart(const Grid& g, const LineJob& L, const WingSplit& split, long lo, long hi,
                 double* y) {
  const double x1 = g.start, inc = g.inc, p = L.position, w = L.width, SI = L.height;
  if (g.tables) {
    for (const ProfileTable& t : *g.tables)
      if (t.widths().gaussian == w) return t.addNear(x1, p, SI, lo, hi, split, y);
  }
  // The points within `inner` of the centre (weight 1), and those on either side.
  long a = 0, b = 0;
  innerRun(x1, inc, p, split.inner, lo, hi, a, b);
  const NearWeight weight(split);
  const auto weighted = [&](long from, long to) {
    for (long i = from; i <= to; ++i) {
      const double d = gridX(x1, inc, i) - p;
      const double f = weight(std::fabs(d));
      if (f != 0.0) y[i] += SI * f * wingProfile(g, w, d);
    }
  };
  weighted(lo, a - 1);
  if (g.shape == SimShape::Lorentzian && g.order == 0) {
    const double w2 = w * w;
    for (long i = a; i <= b; ++i) {
      const double d = gridX(x1, inc, i) - p;
      y[i] += SI * (w2 / (d * d + w2));
    }
  } else {
    for (long i = a; i <= b; ++i) y[i] += SI * wingProfile(g, w, gridX(x1, inc, i) - p);
  }
  weighted(b + 1, hi);
}

WingGrid planWings(const Grid& g, SimFarWings policy, std::vector<LineJob>& jobs,
                   std::vector<WingGroup>& wings) {
  wings.clear();
  const bool wingShape = g.shape == SimShape::Lorentzian || g.shape == SimShape::Voigt;
  if (g.mode != SimMode::Full || !wingShape || policy == SimFarWings::Direct || jobs.empty() ||
      !(g.inc > 0.0) || g.n < 1)
    return {};
  double lowest = jobs.front().position, highest = lowest;
  for (const LineJob& L : jobs) {
    lowest = std::min(lowest, L.position);
    highest = std::max(highest, L.position);
  }
  const WingGrid wg = wingGrid(g.start, g.inc, g.n, lowest, highest);
  const double n = static_cast<double>(g.n);
  double direct = 0.0, convolved = 0.0;
  for (LineJob& L : jobs) {
    direct += n;
    if (!onWingGrid(wg, L.position)) {
      convolved += n;
      continue;
    }
    auto it = std::find_if(wings.begin(), wings.end(),
                           [&](const WingGroup& w) { return w.width == L.width; });
    if (it == wings.end()) {
      wings.push_back({L.width, wingSplit(cutoffWidth(g, L.width), g.inc)});
      it = wings.end() - 1;
    }
    L.wing = static_cast<int>(it - wings.begin());
    convolved += std::min(n, 2.0 * it->split.outer / g.inc + 1.0);
  }
  const double N = static_cast<double>(wg.length);
  const double transforms = (2.0 * static_cast<double>(wings.size()) + 1.0) * N * std::log2(N);
  convolved = convolved * valueCost(g) + kTransformCost * transforms;
  direct *= valueCost(g);
  if (policy == SimFarWings::Auto && !(direct >= kDirectWorkLimit && direct > 2.0 * convolved)) {
    for (LineJob& L : jobs) L.wing = -1;
    wings.clear();
  }
  return wg;
}

void addWings(const Grid& g, const WingGrid& wg, const std::vector<WingGroup>& wings,
              const std::vector<LineJob>& jobs, std::size_t done, double* y,
              const std::function<bool()>& stopped) {
  const int parity = g.order == 1 ? -1 : 1;
  for (std::size_t k = 0; k < wings.size(); ++k) {
    if (stopped && stopped()) return;
    const WingGroup& group = wings[k];
    std::vector<double> positions, heights;
    for (std::size_t m = 0; m < done && m < jobs.size(); ++m)
      if (jobs[m].wing == static_cast<int>(k)) {
        positions.push_back(jobs[m].position);
        heights.push_back(jobs[m].height);
      }
    const ProfileTable* table = nullptr;
    if (g.tables)
      for (const ProfileTable& t : *g.tables)
        if (t.widths().gaussian == group.width) table = &t;
    const auto samples = [&](long first, long count, double* out) {
      if (table) return table->samples(first, count, out);
      for (long j = 0; j < count; ++j)
        out[j] = wingProfile(g, group.width, static_cast<double>(first + j) * g.inc);
    };
    if (addFarWings(wg, group.split, parity, samples, positions, heights, y, stopped)) continue;
    for (std::size_t m = 0; m < positions.size(); ++m) {
      if (stopped && stopped()) return;
      for (long i = 0; i < g.n; ++i) {
        const double d = gridX(g.start, g.inc, i) - positions[m];
        const double f = 1.0 - nearWeight(std::fabs(d), group.split);
        if (f != 0.0) y[i] += heights[m] * f * wingProfile(g, group.width, d);
      }
    }
  }
}

}  // namespace mw::simgrid
