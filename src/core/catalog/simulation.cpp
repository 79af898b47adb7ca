// Simulated spectrum. Each line only touches the grid points where its profile can be non-zero
// (or, in Cutoff mode, the points closer than ten widths): the index window is computed from
// the line position, and inside it every point gets what a visit of the whole grid would give
// it — the same points are included (the ten-width test is made per point), Lorentzians are
// evaluated identically, and the Gaussian exponentials, which follow the grid by a
// recurrence, agree to ~1e-14 relative. In Full mode a Gaussian line skips the 16-point blocks
// of the grid more than 28 widths from its centre: there exp(-x^2) (x^2 > 745.2) is exactly 0
// in double, so each term it would add is 0 and the sum is the same bit for bit. Lorentzian
// and Voigt tails never vanish: each line is summed over the whole grid, or, where that would
// cost several times more and over ~5 ms, adds only its near part itself and the far wings of
// all lines of a width are added by one convolution (far_wings.h, within ~2e-8 of the
// spectrum's largest value, see simulation_wings_test). Contributions are added per grid
// point in set and line order; the parts of a large grid run on threads of their own, which
// changes nothing in the result.
#include "core/catalog/simulation.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "core/catalog/far_wings.h"
#include "core/catalog/profile_table.h"
#include "core/catalog/simulation_grid.h"
#include "core/fit/line_shapes.h"
#include "core/spectrum/conditioning.h"
#include "core/text/memory.h"

namespace mw {

namespace {

using namespace simgrid;

// Beyond this many widths exp(-x^2) is exactly 0 in double (x^2 > 745.2 underflows to zero:
// 28^2 = 784), so the Gaussian shapes contribute nothing there even in Full mode.
constexpr double kGaussZeroWidths = 28.0;
// Grid points are taken in blocks of 16 for the Gaussian recurrence: block k holds the points
// 16k .. 16k + 15 of the whole grid, whatever part of it a thread sums.
constexpr long kBlockMask = 15;

// [lo, hi] of the points that can lie within radius R (MHz) of p, a superset with a margin for
// the rounding of the index arithmetic; clamped to [0, n-1] (lo > hi when the grid is missed).
void window(const Grid& g, double p, double R, long& lo, long& hi) {
  if (!(g.inc > 0.0) || !std::isfinite(g.inc) || !std::isfinite(R)) {
    lo = 0;
    hi = g.n - 1;
    return;
  }
  const double margin = 2.0 + (std::fabs(g.start) + std::fabs(p) + R) * 1e-14 / g.inc;
  const double a = std::floor((p - R - g.start) / g.inc) - margin;
  const double b = std::ceil((p + R - g.start) / g.inc) + margin;
  const double top = static_cast<double>(g.n - 1);
  if (!(a <= top) || !(b >= 0.0)) {
    lo = 1;
    hi = 0;
    return;
  }
  lo = a <= 0.0 ? 0 : static_cast<long>(a);
  hi = b >= top ? g.n - 1 : static_cast<long>(b);
}

// Gaussian shapes over [lo, hi]. On a grid finer than a quarter width the exponential follows
// the grid by a recurrence within each 16-point block: anchored with an exact exp at the
// block's point nearest the line centre, it walks outwards, exp(-(x + s dx)^2) = exp(-x^2) * r
// with r *= exp(-2 dx^2) at each step (s = +1 to the right, -1 to the left), so every factor
// is at most ~1: no overflow, and a value that reaches 0 stays 0. A point's value depends only
// on its block and the line, not on which of the block's points are added nor on how the grid
// is split between threads; relative error ~1e-14 against exp at every point.
void addGaussian(const Grid& g, const LineJob& L, long lo, long hi, double* y) {
  const double x1 = g.start, inc = g.inc, p = L.position, w = L.width, SI = L.height;
  const bool d2 = g.order == 2;
  if (g.mode == SimMode::Cutoff) {
    // |d| < 10 w holds on one contiguous run of the grid (d grows with i): trim the window
    // to exactly that run, tested point by point as a visit of every point would.
    const double R = kCutoffWidths * w;
    while (lo <= hi && !(std::fabs(gridX(x1, inc, lo) - p) < R)) ++lo;
    while (hi >= lo && !(std::fabs(gridX(x1, inc, hi) - p) < R)) --hi;
  }
  const double dx = inc / w;
  if (!(dx > 0.0 && dx <= 0.25)) {
    for (long i = lo; i <= hi; ++i) {
      const double x = (gridX(x1, inc, i) - p) / w;
      const double e = std::exp(-x * x);
      y[i] += d2 ? SI * ((1.0 - 2.0 * x * x) * e) : SI * e;
    }
    return;
  }
  const double c = std::exp(-2.0 * dx * dx);
  const double centre = (p - x1) / inc;  // the centre's place on the grid, points
  for (long b0 = lo & ~kBlockMask; b0 <= hi; b0 += kBlockMask + 1) {
    const long b1 = b0 + kBlockMask;
    const long a = centre <= static_cast<double>(b0)   ? b0
                   : centre >= static_cast<double>(b1) ? b1
                                                       : std::lround(centre);
    const double xa = (gridX(x1, inc, a) - p) / w;
    const double ea = std::exp(-xa * xa);
    // Every value of the block is ea times factors of at most ~1: all exactly 0.
    if (ea == 0.0 && g.skipZeroTails) continue;
    const long from = std::max(lo, b0), to = std::min(hi, b1);
    // The block's values, walked out from the anchor into ev, then added in ascending order
    // (the grid is visited forwards, as the memory prefetch expects).
    double ev[kBlockMask + 1];
    if (a <= to) {  // a, a + 1, ..., to
      double e = ea;
      ev[a - b0] = e;
      if (a < to) {
        double r = std::exp(-(2.0 * xa * dx + dx * dx));
        for (long i = a + 1; i <= to; ++i) {
          e *= r;
          r *= c;
          ev[i - b0] = e;
        }
      }
    }
    if (a - 1 >= from) {  // a - 1, a - 2, ..., from
      double e = ea, r = std::exp(2.0 * xa * dx - dx * dx);
      for (long i = a - 1; i >= from; --i) {
        e *= r;
        r *= c;
        ev[i - b0] = e;
      }
    }
    if (d2) {
      for (long i = from; i <= to; ++i) {
        const double x = (gridX(x1, inc, i) - p) / w;
        y[i] += SI * ((1.0 - 2.0 * x * x) * ev[i - b0]);
      }
    } else {
      for (long i = from; i <= to; ++i) y[i] += SI * ev[i - b0];
    }
  }
}

// Adds one line to y over points [lo, hi] of the grid (already restricted to the thread's part).
void addLine(const Grid& g, const LineJob& L, long lo, long hi, double* y) {
  const double x1 = g.start, inc = g.inc, p = L.position, w = L.width, SI = L.height;
  const bool cutoff = g.mode == SimMode::Cutoff;
  const double R = kCutoffWidths * cutoffWidth(g, w);
  if (g.tables) {
    for (const ProfileTable& t : *g.tables)
      if (t.widths().gaussian == w) return t.add(x1, p, SI, lo, hi, cutoff, R, y);
  }
  if (!original(g)) {
    const ProfileFamily family = familyOf(g.shape);
    const ProfileWidths widths{w, g.shape == SimShape::Voigt ? g.lorentz : w};
    for (long i = lo; i <= hi; ++i) {
      const double d = gridX(x1, inc, i) - p;
      if (cutoff && !(std::fabs(d) < R)) continue;
      y[i] += SI * profileValue(family, g.order, d, widths);
    }
    return;
  }
  switch (g.shape) {
    case SimShape::Gaussian:
    case SimShape::SecondDerivative:
      addGaussian(g, L, lo, hi, y);
      break;
    case SimShape::Voigt:
      break;  // not an original shape: above
    case SimShape::Lorentzian: {
      const double w2 = w * w;
      if (cutoff) {
        for (long i = lo; i <= hi; ++i) {
          const double d = gridX(x1, inc, i) - p;
          if (!(std::fabs(d) < R)) continue;
          y[i] += SI * (w2 / (d * d + w2));
        }
      } else {
        // Lorentzian tails never vanish: every point of the part gets its share.
        for (long i = lo; i <= hi; ++i) {
          const double d = gridX(x1, inc, i) - p;
          y[i] += SI * (w2 / (d * d + w2));
        }
      }
      break;
    }
  }
}

double radius(const Grid& g, const LineJob& L) {
  const double w = L.width;
  if (L.wing >= 0) return (*g.wings)[L.wing].split.outer;
  if (g.mode == SimMode::Cutoff) return kCutoffWidths * cutoffWidth(g, w);
  if (!gaussianFamily(g.shape) || !g.skipZeroTails) return INFINITY;
  return kGaussZeroWidths * w;
}

// Sums all jobs over points [part0, part1) of the grid. Returns the number of jobs summed, all
// of them unless cancelled.
std::size_t sumPart(const Grid& g, const std::vector<LineJob>& jobs, long part0, long part1,
                    double* y, const SimProgress* progress) {
  const std::atomic<bool>* cancel = progress ? progress->cancel : nullptr;
  const std::size_t total = jobs.size();
  int nextPct = 5;
  for (std::size_t k = 0; k < total; ++k) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return k;
    const LineJob& L = jobs[k];
    long lo, hi;
    window(g, L.position, radius(g, L), lo, hi);
    lo = std::max(lo, part0);
    hi = std::min(hi, part1 - 1);
    if (g.mode == SimMode::Full && gaussianFamily(g.shape) && lo <= hi) {
      // Whole blocks (a part starts on a block): the points of a block beyond 28 widths are
      // not known to be 0 one by one, only a whole block whose nearest point is beyond.
      lo &= ~kBlockMask;
      hi = std::min(hi | kBlockMask, part1 - 1);
    }
    if (lo > hi) {
    } else if (L.wing >= 0) {
      addNearPart(g, L, (*g.wings)[L.wing].split, lo, hi, y);
    } else {
      addLine(g, L, lo, hi, y);
    }
    if (progress && progress->onPercent) {
      const int pct = static_cast<int>((k + 1) * 100 / total);
      if (pct >= nextPct && pct < 100) {
        progress->onPercent(pct);
        nextPct = pct / 5 * 5 + 5;
      }
    }
  }
  return total;
}

// v = n zeros. A fresh block of a large grid (16 MB for 2,000,000 points) is first touched
// here; on Linux huge pages make that touch ~500 times fewer page faults.
template <class Values>
void zeroed(Values& v, std::size_t n) {
  if (v.capacity() >= n) {
    v.assign(n, 0.0);
    return;
  }
  Values fresh;
  fresh.reserve(n);
  adviseHugePages(fresh.data(), n * sizeof(double));
  fresh.assign(n, 0.0);
  v.swap(fresh);
}

// v sized to n, left unset: the threads that sum the parts of the grid clear their own parts
// first, so that a fresh grid's pages are first touched (and cleared by the system) on every
// core rather than on one.
void unset(ValueArray& v, std::size_t n) {
  if (v.capacity() < n) {
    ValueArray fresh;
    fresh.reserve(n);
    adviseHugePages(fresh.data(), n * sizeof(double));
    v.swap(fresh);
  }
  v.resize(n);
}
void unset(std::vector<double>& v, std::size_t n) { zeroed(v, n); }

// Sums of extreme intensities may overflow; the plot and the export never see inf or NaN.
void keepFinite(double* from, double* to) {
  for (double* v = from; v < to; ++v)
    if (!std::isfinite(*v)) *v = std::isnan(*v) ? 0.0 : std::copysign(DBL_MAX, *v);
}

template <class Values>
bool simulateInto(const SimParams& params, std::span<const SimLineSet> sets, Values& simy,
                  const SimProgress& progress) {
  // A std::vector comes zeroed; an unset array is cleared part by part.
  constexpr bool clearInParts = !std::is_same_v<Values, std::vector<double>>;
  const long n = std::max(0, params.pointCount);
  unset(simy, static_cast<std::size_t>(n));
  if (n == 0) return !(progress.cancel && progress.cancel->load());
  double* y = simy.data();
  const auto clear = [y](long from, long to) {
    if constexpr (clearInParts) std::fill(y + from, y + to, 0.0);
  };
  Grid g{params.start,
         params.increment,
         n,
         params.shape,
         params.mode,
         params.skipZeroTails,
         orderOf(params.shape, params.derivative),
         params.lorentzWidth};
  // A Voigt without a usable Lorentzian width draws nothing, as a set without a width.
  const bool usable = params.shape != SimShape::Voigt ||
                      (params.lorentzWidth >= 0.0 && std::isfinite(params.lorentzWidth));
  std::vector<LineJob> jobs;
  bool ok = true;
  const bool diff = params.deriv > 0, avg = params.smooth > 1;
  bool finite = false;  // every value already made finite
  if (params.mode != SimMode::None && usable && std::isfinite(g.start) && std::isfinite(g.inc)) {
    std::size_t count = 0;
    for (const SimLineSet& s : sets) count += std::min(s.positions.size(), s.intensities.size());
    jobs.reserve(count);
    for (const SimLineSet& s : sets) {
      // A width of 0 (or a non-finite one) would make d/w undefined: such a set draws nothing.
      if (!(s.width > 0.0) || !std::isfinite(s.width) || !std::isfinite(s.scale)) continue;
      const std::size_t m = std::min(s.positions.size(), s.intensities.size());
      for (std::size_t i = 0; i < m; ++i) {
        const double SI = s.scale * s.intensities[i];
        if (!std::isfinite(s.positions[i]) || !std::isfinite(SI) || SI == 0.0) continue;
        jobs.push_back({s.positions[i], SI, s.width});
      }
    }

    std::vector<WingGroup> wings;
    const WingGrid wingGrid = planWings(g, params.farWings, jobs, wings);
    if (!wings.empty()) g.wings = &wings;

    // A Voigt is tabulated once per set width (see profile_table.h): to ten widths, or over the
    // near part of lines whose wings are convolved; in Full mode without them, on to where the
    // series takes over.
    std::vector<ProfileTable> tables;
    if (g.shape == SimShape::Voigt && g.inc > 0.0) {
      for (const SimLineSet& s : sets) {
        if (!(s.width > 0.0) || !std::isfinite(s.width)) continue;
        const bool known = std::any_of(tables.begin(), tables.end(), [&](const ProfileTable& t) {
          return t.widths().gaussian == s.width;
        });
        if (known) continue;
        const auto group = std::find_if(wings.begin(), wings.end(),
                                        [&](const WingGroup& w) { return w.width == s.width; });
        const double reach =
            group != wings.end() ? group->split.outer : kCutoffWidths * cutoffWidth(g, s.width);
        tables.emplace_back(ProfileFamily::Voigt, g.order, ProfileWidths{s.width, g.lorentz}, g.inc,
                            reach, g.mode == SimMode::Full && group == wings.end());
      }
      g.tables = &tables;
    }

    // Without a derivative, smoothing or far wings to follow, each part is made finite by its
    // own thread.
    const bool finiteInParts = !diff && !avg && wings.empty();
    // Rough work estimate (points evaluated) decides whether a second thread pays off.
    double work = 0.0;
    for (const LineJob& L : jobs) {
      const double R = radius(g, L);
      const double span = std::isfinite(R) && g.inc > 0.0 ? 2.0 * R / g.inc + 1.0 : double(n);
      work += std::min(span, static_cast<double>(n));
    }
    // One part per 400,000 points of work, up to 16 and the cores there are; every part starts
    // on a block boundary (see addGaussian), so the split changes no value.
    const long byWork = static_cast<long>(std::min(16.0, std::floor(work / 4.0e5)));
    const long cores = std::max(1L, static_cast<long>(std::thread::hardware_concurrency()));
    const long parts = std::max(1L, std::min({byWork, cores, n / 128}));
    std::size_t summed = 0;  // jobs summed on every part
    if (parts > 1) {
      std::vector<long> edge(static_cast<std::size_t>(parts) + 1);
      for (long k = 0; k <= parts; ++k)
        edge[static_cast<std::size_t>(k)] = k == parts ? n : (n / parts * k) & ~kBlockMask;
      // The first part reports the progress; the others only watch for a stop.
      std::vector<std::size_t> done(static_cast<std::size_t>(parts), jobs.size());
      SimProgress quiet;
      quiet.cancel = progress.cancel;
      std::vector<std::thread> others;
      others.reserve(static_cast<std::size_t>(parts) - 1);
      for (long k = 1; k < parts; ++k)
        others.emplace_back([&, k] {
          const auto i = static_cast<std::size_t>(k);
          clear(edge[i], edge[i + 1]);
          done[i] = sumPart(g, jobs, edge[i], edge[i + 1], y, &quiet);
          if (finiteInParts) keepFinite(y + edge[i], y + edge[i + 1]);
        });
      clear(edge[0], edge[1]);
      done[0] = sumPart(g, jobs, edge[0], edge[1], y, &progress);
      if (finiteInParts) keepFinite(y + edge[0], y + edge[1]);
      for (std::thread& t : others) t.join();
      finite = finiteInParts;
      summed = *std::min_element(done.begin(), done.end());
    } else {
      clear(0, n);
      summed = sumPart(g, jobs, 0, n, y, &progress);
    }
    ok = summed == jobs.size();
    if (!ok && !progress.keepPartial) return false;
    // A run that is thrown away once stopped need not finish its convolution.
    std::function<bool()> stopped;
    if (!progress.keepPartial && progress.cancel)
      stopped = [c = progress.cancel] { return c->load(std::memory_order_relaxed); };
    if (!wings.empty()) addWings(g, wingGrid, wings, jobs, summed, y, stopped);
    if (progress.cancel && progress.cancel->load()) ok = false;
  } else {
    clear(0, n);
    if (progress.cancel && progress.cancel->load()) ok = false;
  }

  if (!ok && !progress.keepPartial) return false;
  // The same second difference and moving average as the measured scan; a cancelled run
  // filters its partial sum too. Distance 0 and width 1 are copies and are skipped.
  if (diff || avg) {
    Values tmp;
    zeroed(tmp, static_cast<std::size_t>(n));
    if (diff && avg) {
      secondDifference(simy, params.deriv, tmp);
      movingAverage(tmp, params.smooth, simy);
    } else {
      if (diff)
        secondDifference(simy, params.deriv, tmp);
      else
        movingAverage(simy, params.smooth, tmp);
      simy.swap(tmp);
    }
  }
  if (!finite) keepFinite(simy.data(), simy.data() + simy.size());
  if (progress.onPercent && !jobs.empty()) progress.onPercent(100);
  return ok;
}

}  // namespace

int simulationPoints(double width, double increment) {
  constexpr int kMinPoints = 128;
  if (!std::isfinite(width) || !std::isfinite(increment) || !(increment > 0.0)) return kMinPoints;
  const double n = std::trunc(std::trunc(width) / increment);
  if (!(n >= kMinPoints)) return kMinPoints;
  if (n >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(n);
}

Result<int> checkedSimulationPoints(double width, double increment) {
  const int n = simulationPoints(width, increment);
  if (n <= kMaxSimulationPoints) return n;
  char text[256];
  std::snprintf(text, sizeof text,
                "the simulation grid would have %.0f points (%.6g MHz at %.6g MHz spacing), more "
                "than the %ld allowed: use a larger point spacing or a narrower range",
                std::trunc(std::trunc(width) / increment), width, increment, kMaxSimulationPoints);
  return fail(ErrorKind::TooLarge, text);
}

double lineProfile(SimShape shape, double d, double w, double SI) {
  switch (shape) {
    case SimShape::Gaussian: {
      const double x = d / w;
      return SI * std::exp(-x * x);
    }
    case SimShape::SecondDerivative: {
      const double x = d / w;
      return SI * ((1.0 - 2.0 * x * x) * std::exp(-x * x));
    }
    case SimShape::Lorentzian:
      return SI * ((w * w) / (d * d + w * w));
    case SimShape::Voigt:
      return SI * profileValue(ProfileFamily::Voigt, 0, d, {w, w});
  }
  return 0.0;
}

double lineProfile(SimShape shape, int derivative, double d, double w, double lorentzWidth,
                   double SI) {
  const int order = orderOf(shape, derivative);
  Grid g{0, 1, 1, shape, SimMode::Full, true, order, lorentzWidth};
  if (original(g)) return lineProfile(order == 2 ? SimShape::SecondDerivative : shape, d, w, SI);
  return SI *
         profileValue(familyOf(shape), order, d, {w, shape == SimShape::Voigt ? lorentzWidth : w});
}

bool simulate(const SimParams& params, std::span<const SimLineSet> sets, std::vector<double>& simy,
              const SimProgress& progress) {
  return simulateInto(params, sets, simy, progress);
}

bool simulate(const SimParams& params, std::span<const SimLineSet> sets, ValueArray& simy,
              const SimProgress& progress) {
  return simulateInto(params, sets, simy, progress);
}

}  // namespace mw
