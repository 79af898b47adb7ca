// The far wings of Lorentzian and Voigt lines in Full mode, summed for all lines of one width
// at once. A Lorentzian wing falls off as 1/d^2 and reaches every grid point, so adding each
// line over the whole grid costs lines x points profile values (a Voigt value costs ~10 times
// a Lorentzian one). Instead each line's profile P is split by a smooth weight s(|d|) of the
// offset d (MHz): the line adds P(d) s(|d|) itself over the few hundred points near its centre,
// and the rest, P(d) (1 - s(|d|)), is zero near the centre and smooth on the scale of the grid
// (a grid step is at most 1/32 of the distance to the centre where it is not zero). That rest
// is the same function for every line of a width, so its sum over the lines is a convolution:
// each line's height is spread onto the four grid points around its centre with the weights of
// cubic interpolation, and the spread heights are convolved with the rest sampled on the grid,
// through one real FFT of a power-of-two length. Each point then holds exactly the cubic
// interpolation of every line's far part at that point from its values at the grid offsets.
//
// Error of that interpolation, per line: at most h^4 max|f''''| 9 / 384 with f the far part
// (times the height) and h the grid step, so it falls with the fourth power of the grid step
// over the split's distances below. Measured against the sum of every line at every point
// (simulation_wings_test): ~1e-9 of the spectrum's largest value on a grid of a tenth of the
// width, at most 2e-8 on a grid coarser than the width (where the far part starts at 32
// steps), for Lorentzians and Voigts of orders 0 to 2. The FFT adds rounding of ~1e-16 of the
// largest height times the number of lines.
#pragma once

#include <functional>
#include <span>

namespace mw {

// Where a line hands over to the convolution: up to `inner` MHz from its centre it is added by
// itself (weight 1), from `outer` on only through the convolution (weight 0).
struct WingSplit {
  double inner = 0.0;  // MHz
  double outer = 0.0;  // MHz
};

// The split for a line of the given width (MHz; a Voigt's larger width) on a grid of the given
// spacing (MHz): inner = the larger of 10 widths and 32 grid steps, outer = 2 inner.
WingSplit wingSplit(double width, double increment);

// s(|d|) of the split: 1 up to inner, 0 from outer, between them t^4 (35 - 84 t + 70 t^2 -
// 20 t^3) with t = (outer - |d|) / (outer - inner): falling from 1 to 0, its first three
// derivatives continuous at both ends.
class NearWeight {
 public:
  explicit NearWeight(const WingSplit& s)
      : inner_(s.inner), outer_(s.outer), perSpan_(1.0 / (s.outer - s.inner)) {}
  double operator()(double absd) const {
    if (absd <= inner_) return 1.0;
    if (absd >= outer_) return 0.0;
    const double t = (outer_ - absd) * perSpan_;
    const double t2 = t * t;
    return t2 * t2 * (35.0 + t * (-84.0 + t * (70.0 - 20.0 * t)));
  }

 private:
  double inner_, outer_, perSpan_;  // MHz, MHz, 1/MHz
};
inline double nearWeight(double absd, const WingSplit& s) { return NearWeight(s)(absd); }

// The run [a, b] of [lo, hi] within `inner` MHz of p on the grid x1 + i inc (a > b when
// none): the points whose near weight is 1 (up to rounding at its ends, where the weight
// differs from 1 by less than 1e-40).
void innerRun(double x1, double inc, double p, double inner, long lo, long hi, long& a, long& b);

// The grid the far wings are convolved on: the simulation grid start + i increment,
// 0 <= i < points, with `margin` points more on each side for lines just outside it, and the
// transform length (a power of two of at least 2 (points + margin) - 1, so that the circular
// convolution wraps nothing onto the points that are kept).
struct WingGrid {
  double start = 0.0;      // MHz
  double increment = 0.0;  // MHz
  long points = 0;
  long margin = 0;
  long length = 0;
};

// The grid for lines between lowest and highest (MHz): the margin takes in every line up to
// `points` points beyond either end of the grid (lines further out are added by themselves).
WingGrid wingGrid(double start, double increment, long points, double lowest, double highest);

// Whether a line at p (MHz) is taken by the convolution on g: its four grid points fall on
// the grid or its margins.
bool onWingGrid(const WingGrid& g, double p);

// samples(first, count, out): out[k] = P(j increment) with j = first + k for k < count, the
// profile of unit height at offsets of whole grid steps (first >= 1, the offsets positive).
// parity: P(-d) = parity P(d) (+1 for the profile and its second derivative, -1 for the first).
using ProfileSamples = std::function<void(long first, long count, double* out)>;

// Adds to y[i] (i < g.points), for every line m, heights[m] P(d) (1 - s(|d|)) at
// d = g.start + i g.increment - positions[m], interpolated as above. Every position must be on
// g (onWingGrid). False when the transform's memory could not be had; y is then unchanged.
// `stopped` (optional) is asked between the transforms: once true, y is left part-done and
// the call ends (true), for a run whose result is thrown away.
bool addFarWings(const WingGrid& g, const WingSplit& split, int parity,
                 const ProfileSamples& samples, std::span<const double> positions,
                 std::span<const double> heights, double* y,
                 const std::function<bool()>& stopped = {});

}  // namespace mw
