// Peak detection by local quadratic least squares.
//
// Each run of w consecutive points, in the centred local index t = k - h (k = 0..w-1,
// h = (w-1)/2), is fitted with y = a + b t + c t^2. With the centred index the odd moments of t
// vanish, so
//   b = Y1 / S2,   c = (S0 Y2 - S2 Y0) / D,   a = (S4 Y0 - S2 Y2) / D,   D = S0 S4 - S2^2,
// where Sk = sum t^k and Yk = sum t^k y over the run. Moving the run on by one point (y_out
// leaves, y_in enters) updates the sums in O(1):
//   Y0' = Y0 - y_out + y_in
//   Y1' = Y1 + h y_out + (h+1) y_in - Y0'
//   Y2' = Y2 - h^2 y_out + (h+1)^2 y_in - 2 (Y1 + h y_out + (h+1) y_in) + Y0'.
// The slope b changes sign between neighbouring runs where an extremum lies between their
// centres. The scan works in blocks of kBlock runs:
//  1. running Y0, Y1 (rebuilt from the data at each block start, so rounding cannot build up:
//     the Y1 recurrence adds Y0's error once per step) give the sign changes, recorded
//     without branching because on noisy data they are unpredictable;
//  2. each sign change gets a cheap, deliberately loose test of whether either neighbouring
//     run could report (parabola opening the right way, vertex inside, vertex value beyond
//     the threshold), again branch-free;
//  3. the few that might are refitted directly from the data, which decides exactly and gives
//     the reported values their full accuracy.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "core/analysis/analysis.h"
#include "core/analysis/errors.h"
#include "core/text/chunks.h"

namespace mw {

namespace {

constexpr long kBlock = 64;
// Arrays at least this long (points) are searched on every core when no thread count is given.
constexpr long kParallelPeakPoints = 1L << 18;
// Relative slack of the loose test in step 2: far above the rounding of the running sums
// (~1e-13 of the data magnitude), so it never rejects a run the exact test would accept.
constexpr double kLooseSlack = 1e-7;

// Points by which a vertex may lie beyond a run's end and still count as inside (rounding).
constexpr double kEdgeSlack = 1e-9;

struct Detector {
  const double* y;
  long n;
  long w;
  double h;          // (w-1)/2: the centre's offset from the run start, points
  double sign;       // +1 peaks, -1 valleys: sign*y must have a maximum
  double threshold;  // as given
  double s2, s4, denom;
  // Least-squares weights: a = sum wa[k] y[k], b = sum wb[k] y[k], c = sum wc[k] y[k]; and
  // t^2 for Y2.
  std::vector<double> wa, wb, wc, t2w;
  // Coefficients of a, b, c in terms of Y0, Y1, Y2 (sign included):
  // a = ka0 Y0 + ka2 Y2, b = kb1 Y1, c = kc0 Y0 + kc2 Y2.
  double ka0, ka2, kb1, kc0, kc2;
  Peaks* out;

  void init(int polarity) {
    h = 0.5 * static_cast<double>(w - 1);
    sign = polarity == kPeakPolarityPeaks ? 1.0 : -1.0;
    const double s0 = static_cast<double>(w);
    s2 = s4 = 0.0;
    for (long k = 0; k < w; ++k) {
      const double t2 = (k - h) * (k - h);
      s2 += t2;
      s4 += t2 * t2;
    }
    denom = s0 * s4 - s2 * s2;
    wa.resize(w);
    wb.resize(w);
    wc.resize(w);
    t2w.resize(w);
    for (long k = 0; k < w; ++k) {
      const double t = k - h;
      wa[k] = (s4 - s2 * t * t) / denom;
      wb[k] = t / s2;
      wc[k] = (s0 * t * t - s2) / denom;
      t2w[k] = t * t;
    }
    ka0 = sign * s4 / denom;
    ka2 = -sign * s2 / denom;
    kb1 = sign / s2;
    kc0 = -sign * s2 / denom;
    kc2 = sign * s0 / denom;
  }

  // Y0 and Y1 of the run starting at s, summed directly.
  void sums(long s, double& y0, double& y1) const {
    y0 = y1 = 0.0;
    for (long k = 0; k < w; ++k) {
      y0 += y[s + k];
      y1 += (k - h) * y[s + k];
    }
  }

  // ---- exact decision (step 3) ----

  struct Fit {
    bool valid = false;  // finite, opening the right way, vertex inside, curvature significant
    double b = 0.0;      // slope at the centre
    double t = 0.0;      // vertex offset from the run centre, points
    double value = 0.0;
    double d2 = 0.0;
  };

  Fit fit(long start) const {
    Fit f;
    double a = 0.0, b = 0.0, c = 0.0, mag = 0.0;
    const double* p = y + start;
    for (long k = 0; k < w; ++k) {
      const double v = p[k];
      a += wa[k] * v;
      b += wb[k] * v;
      c += wc[k] * v;
      mag += std::fabs(v);
    }
    f.b = b;
    if (!std::isfinite(a + b + c + mag) || !(sign * c < 0.0)) return f;
    // The curvature across half a run must stand out from the rounding of the sums (about
    // eps * sum|y| there), or a flat stretch would report vertices of pure rounding noise.
    if (!(std::fabs(c) * h * h > 64.0 * DBL_EPSILON * mag)) return f;
    // Inside the run, its end points included: a vertex exactly on the first or last point of
    // the array must not be lost to the rounding of t.
    const double t = -b / (2.0 * c);
    if (!(std::fabs(t) <= h + kEdgeSlack)) return f;
    f.valid = true;
    f.t = std::clamp(t, -h, h);
    f.value = a + t * (b + t * c);
    f.d2 = 2.0 * c;
    return f;
  }

  // The extremum between runs r0 and r1 (r1 may be -1 at an array end), from the run with the
  // smaller slope at its centre (its centre is nearer the vertex), or from the other if that
  // run's parabola is unusable; reported if its vertex value passes the threshold.
  void report(long r0, long r1, Peaks& found) const {
    Fit f0 = fit(r0);
    long run = r0;
    if (r1 >= 0) {
      Fit f1 = fit(r1);
      if ((f1.valid && std::fabs(f1.b) < std::fabs(f0.b)) || !f0.valid) {
        f0 = f1;
        run = r1;
      }
    }
    if (!f0.valid || !(sign * f0.value >= sign * threshold)) return;
    found.positions.push_back(static_cast<double>(run) + h + f0.t);
    found.amplitudes.push_back(f0.value);
    found.secondDerivatives.push_back(f0.d2);
  }

  // ---- loose test (step 2) ----

  // Could the run with sums y0, y1, y2 report? Never false where the exact test says yes.
  bool couldReport(double y0, double y1, double y2) const {
    const double a = ka0 * y0 + ka2 * y2;
    const double b = kb1 * y1;
    const double c = kc0 * y0 + kc2 * y2;
    const double th = sign * threshold;
    const double slack = kLooseSlack * (std::fabs(a) + std::fabs(b) * h + std::fabs(c) * h * h);
    // Opening downwards; vertex |t| = |b| / 2|c| within h; vertex value a + b^2/4|c| =
    // a + |b| |t| / 2 <= a + |b| h / 2 (with the vertex inside) at or above the threshold.
    const bool shape = c * h * h < slack;
    const bool inside = std::fabs(b) <= 2.0 * h * std::fabs(c) + slack / h;
    const bool high = a + 0.5 * std::fabs(b) * h >= th - slack - kLooseSlack * std::fabs(th);
    return shape & inside & high;
  }

  // Runs b0 = 1 + k kBlock ... of block k, up to the last run.
  long blockStart(long k) const { return 1 + k * kBlock; }
  long blockEnd(long k) const { return std::min(blockStart(k) + kBlock, n - w + 1); }

  // Step 1 for block k: the runs s where the slope stopped rising between s-1 and s, with the
  // Y0, Y1 of run s-1; returns their number. `rising` is the slope's state at the run before
  // the block and becomes its state at the block's last run, which depends on the block's
  // data alone (the sums restart from the data at every block start).
  long slopeChanges(long k, bool& rising, long* cand, double* c0, double* c1) const {
    const long b0 = blockStart(k), b1 = blockEnd(k);
    const bool risingAtStart = rising;
    const double hh = h, h1 = h + 1.0, sg = sign;
    long nc = 0;
    double y0, y1;
    sums(b0 - 1, y0, y1);
    {
      double r0 = y0, r1 = y1;
      bool up = rising;
      const double* yo = y + b0 - 1;
      const double* yi = y + b0 - 1 + w;
      for (long s = b0; s < b1; ++s, ++yo, ++yi) {
        cand[nc] = s;
        c0[nc] = r0;
        c1[nc] = r1;
        r0 += *yi - *yo;
        r1 += (hh * *yo + h1 * *yi) - r0;
        const bool r = sg * r1 > 0.0;
        nc += up & !r;
        up = r;
      }
      y0 = r0;
      y1 = r1;
      rising = up;
    }
    if (!std::isfinite(y0 + y1)) {
      // A NaN or inf entered the running sums and poisoned the rest of the block: redo it
      // with sums taken directly for every run.
      rising = risingAtStart;
      nc = 0;
      double p0, p1;
      sums(b0 - 1, p0, p1);
      for (long s = b0; s < b1; ++s) {
        sums(s, y0, y1);
        const bool r = sg * y1 > 0.0;
        cand[nc] = s;
        c0[nc] = p0;
        c1[nc] = p1;
        nc += rising & !r;
        rising = r;
        p0 = y0;
        p1 = y1;
      }
    }
    return nc;
  }

  // Blocks [k0, k1): their extrema appended to `found`, in order; `rising` as above.
  void scanBlocks(long k0, long k1, bool& rising, Peaks& found) const {
    long cand[kBlock];              // runs s where the slope stopped rising between s-1 and s
    double c0[kBlock], c1[kBlock];  // Y0, Y1 of run s-1 for each
    long keep[kBlock];
    const double hh = h, h1 = h + 1.0;
    for (long k = k0; k < k1; ++k) {
      const long nc = slopeChanges(k, rising, cand, c0, c1);
      // Step 2: Y2 of run s-1 directly, of run s by the recurrence.
      long nk = 0;
      for (long i = 0; i < nc; ++i) {
        const long s = cand[i];
        const double* p = y + s - 1;
        double q2 = 0.0;
        for (long j = 0; j < w; ++j) q2 += t2w[j] * p[j];
        const double out0 = p[0], in = p[w];
        const double q0 = c0[i], q1 = c1[i];
        const double n0 = q0 + (in - out0);
        const double z1 = q1 + hh * out0 + h1 * in;
        const double n1 = z1 - n0;
        const double n2 = q2 - hh * hh * out0 + h1 * h1 * in - 2.0 * z1 + n0;
        keep[nk] = s;
        nk += couldReport(q0, q1, q2) | couldReport(n0, n1, n2);
      }
      for (long i = 0; i < nk; ++i) report(keep[i] - 1, keep[i], found);
    }
  }

  // The slope's state at the last run of block k.
  bool risingAfter(long k) const {
    long cand[kBlock];
    double c0[kBlock], c1[kBlock];
    bool rising = false;  // the state at the end does not depend on it
    slopeChanges(k, rising, cand, c0, c1);
    return rising;
  }

  // parts > 1: the blocks are split into that many stretches, searched on up to `threads`
  // threads. A stretch starts from the slope state at the end of the block before it,
  // recomputed from that block, so the result is the one a single pass gives, bit for bit.
  void run(long parts, unsigned threads) {
    const long last = n - w;  // start of the last run
    double y0, y1;
    sums(0, y0, y1);
    // Before the first run the slope counts as rising (for peaks), after the last as falling,
    // so an extremum between an array end and the nearest run centre is reported too.
    bool rising = sign * y1 > 0.0;
    if (!rising) report(0, -1, *out);
    const long blocks = last >= 1 ? (last - 1) / kBlock + 1 : 0;
    parts = std::clamp(parts, 1L, std::max(blocks, 1L));
    if (parts == 1) {
      scanBlocks(0, blocks, rising, *out);
    } else {
      std::vector<Peaks> later(static_cast<std::size_t>(parts - 1));
      bool risingAtEnd = false;
      runChunks(static_cast<std::size_t>(parts), threads, [&](std::size_t p) {
        const long k0 = blocks * static_cast<long>(p) / parts;
        const long k1 = blocks * static_cast<long>(p + 1) / parts;
        bool r = p == 0 ? rising : risingAfter(k0 - 1);
        scanBlocks(k0, k1, r, p == 0 ? *out : later[p - 1]);
        if (static_cast<long>(p) == parts - 1) risingAtEnd = r;
      });
      for (const Peaks& f : later) {
        out->positions.insert(out->positions.end(), f.positions.begin(), f.positions.end());
        out->amplitudes.insert(out->amplitudes.end(), f.amplitudes.begin(), f.amplitudes.end());
        out->secondDerivatives.insert(out->secondDerivatives.end(), f.secondDerivatives.begin(),
                                      f.secondDerivatives.end());
      }
      rising = risingAtEnd;
    }
    if (rising) report(last, -1, *out);
  }
};

}  // namespace

Status detectPeaks(const double* y, long n, double threshold, int width, int polarity, Peaks& out,
                   unsigned threads) {
  using namespace analysis_errors;
  if (n < 0) return badCount();
  if (polarity != kPeakPolarityPeaks && polarity != kPeakPolarityValleys)
    return badArgument("the polarity is neither peaks (0) nor valleys (1)");
  if (n > 0 && y == nullptr) return nullArray();
  out.clear();
  if (n < 3) return {};
  Detector d;
  d.y = y;
  d.n = n;
  d.w = std::min<long>(std::max(width, 3), n);
  d.threshold = threshold;
  d.out = &out;
  d.init(polarity);
  // Without a count given, a long array is searched on every core (the stretches are long
  // enough that starting a thread costs little beside them).
  const unsigned use = threads > 0 ? threads : (n >= kParallelPeakPoints ? chunkThreads({}) : 1);
  d.run(static_cast<long>(use), use);
  return {};
}

Result<Peaks> detectPeaks(const double* y, long n, double threshold, int width, int polarity) {
  Peaks out;
  Status s = detectPeaks(y, n, threshold, width, polarity, out);
  if (!s) return Failed(std::move(s.error()));
  return out;
}

}  // namespace mw
