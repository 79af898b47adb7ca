#include "core/catalog/profile_table.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace mw {

namespace {

// Table steps per larger width: cubic interpolation then errs by ~h^4 f''''/24, below 1e-8
// of the height for every order.
constexpr double kStepsPerWidth = 128.0;
// The table reaches this many Gaussian widths, where |z| >= 50 and four terms of the
// asymptotic series of w(z) are exact to 1e-13.
constexpr double kTableGaussWidths = 50.0;
constexpr double kInvSqrtPi = 0.56418958354775628695;

// Re w^(N)(z) / scale from the asymptotic series, z = a + ib: w^(N)(z) ~ (i / sqrt(pi))
// z^-(N+1) sum_k coef[k] z^-2k (see the constructor), in real arithmetic (1/z = (a - ib) /
// |z|^2) so that a run of offsets is computed side by side.
template <int N>
inline double seriesAt(double a, double b, const double* coef) {
  const double r2 = 1.0 / (a * a + b * b);
  const double ir = a * r2, ii = -b * r2;                   // 1/z
  const double qr = ir * ir - ii * ii, qi = 2.0 * ir * ii;  // 1/z^2
  // Horner in 1/z^2 with real coefficients, written out (a loop stays a loop at -O2).
  double sr = coef[3] * qr + coef[2], si = coef[3] * qi;
  double tr = sr * qr - si * qi + coef[1];
  si = sr * qi + si * qr;
  sr = tr;
  tr = sr * qr - si * qi + coef[0];
  si = sr * qi + si * qr;
  sr = tr;
  // Times z^-(N+1): z^-1, then z^-2 for the second derivative, z^-1 again for the first.
  tr = sr * ir - si * ii;
  si = sr * ii + si * ir;
  sr = tr;
  if constexpr (N == 2) {
    tr = sr * qr - si * qi;
    si = sr * qi + si * qr;
    sr = tr;
  } else if constexpr (N == 1) {
    tr = sr * ir - si * ii;
    si = sr * ii + si * ir;
    sr = tr;
  }
  // Re(i s / sqrt(pi)) = -Im(s) / sqrt(pi).
  return -si * kInvSqrtPi;
}

// out[k] = scale Re w^(N) at d = (first + k) inc, k < count.
template <int N>
void seriesRun(long first, long count, double inc, double u, double b, const double* coef,
               double scale, double* out) {
  const double step = inc / u;  // grid steps in Gaussian widths
  for (long k = 0; k < count; ++k)
    out[k] = scale * seriesAt<N>(static_cast<double>(first + k) * step, b, coef);
}

}  // namespace

// The weight of a plain add: every point counts fully.
struct ProfileTable::One {
  double operator()(double) const { return 1.0; }
};

ProfileTable::ProfileTable(ProfileFamily family, int order, const ProfileWidths& w,
                           double increment, double reach, bool seriesBeyond)
    : family_(family), order_(order), widths_(w), increment_(increment) {
  const double wider = std::max(w.gaussian, w.lorentz);
  const double hMax = wider / kStepsPerWidth;
  steps_ = std::max(1L, static_cast<long>(std::ceil(increment / hMax)));
  h_ = increment / static_cast<double>(steps_);
  seriesFrom_ = kTableGaussWidths * w.gaussian;
  // Two grid steps more, so that every point within `reach` takes the table (the
  // interpolation needs a point's neighbours on either side, see addWeighted).
  reach_ = std::max(reach, 10.0 * wider) + 2.0 * increment;
  if (seriesBeyond) reach_ = std::max(reach_, seriesFrom_ + 2.0 * increment);
  half_ = static_cast<long>(std::ceil(reach_ / h_)) + 2;
  if (family == ProfileFamily::Voigt) scale_ = voigtOrderScale(order, w);
  // The asymptotic series: w^(n)(z) ~ (i / sqrt(pi)) sum_k c_k (-1)^n m (m+1) ... (m+n-1)
  // z^-(m+n), m = 2k + 1, c_0 = 1, c_(k+1) = c_k m / 2: farCoef_[k] = c_k times that product.
  double c = 1.0;
  for (int k = 0; k < 4; ++k) {
    const double m = 2.0 * k + 1.0;
    double rising = 1.0;
    for (int n = 0; n < order; ++n) rising *= -(m + n);
    farCoef_[k] = c * rising;
    c *= m / 2.0;
  }
  // Entry half_ + 2 + j is d = j h; the shapes are even (odd for order 1), so each value of
  // d < 0 is that of -d, signed.
  values_.resize(static_cast<std::size_t>(2 * half_ + 5));
  const long mid = half_ + 2;
  const double parity = order == 1 ? -1.0 : 1.0;
  for (long j = 0; j <= mid; ++j) {
    values_[mid + j] = profileValue(family, order, static_cast<double>(j) * h_, w);
    values_[mid - j] = parity * values_[mid + j];
  }
}

double ProfileTable::far(double d) const {
  if (family_ != ProfileFamily::Voigt || !(std::fabs(d) >= seriesFrom_))
    return profileValue(family_, order_, d, widths_);
  return series(d);
}

double ProfileTable::series(double d) const {
  const double u = widths_.gaussian, b = widths_.lorentz / u;
  switch (order_) {
    case 1:
      return scale_ * seriesAt<1>(d / u, b, farCoef_);
    case 2:
      return scale_ * seriesAt<2>(d / u, b, farCoef_);
    default:
      return scale_ * seriesAt<0>(d / u, b, farCoef_);
  }
}

template <class Weight>
void ProfileTable::addWeighted(double x1, double p, double SI, long lo, long hi, Weight weight,
                               double* y) const {
  if (lo > hi) return;
  const double inc = increment_;
  const auto farAt = [&](long i) {
    const double d = x1 + static_cast<double>(i) * inc - p;
    const double f = weight(std::fabs(d));
    if (f != 0.0) y[i] += SI * f * far(d);
  };
  // The points the table covers (a point's fractional table index stays inside the padding).
  const double a = std::ceil((p - reach_ - x1) / inc) + 1.0;
  const double b = std::floor((p + reach_ - x1) / inc) - 1.0;
  const long nearLo = std::max(static_cast<double>(lo), a) > static_cast<double>(hi)
                          ? hi + 1
                          : static_cast<long>(std::max(static_cast<double>(lo), a));
  const long nearHi = std::min(static_cast<double>(hi), b) < static_cast<double>(lo)
                          ? lo - 1
                          : static_cast<long>(std::min(static_cast<double>(hi), b));
  if (nearLo > nearHi) {
    for (long i = lo; i <= hi; ++i) farAt(i);
    return;
  }
  for (long i = lo; i < nearLo; ++i) farAt(i);
  {
    // Table index of point i: (x1 + i inc - p) / h + half + 2 = t0 + i K, the same fraction
    // phi of a step for every i.
    const double t0 = (x1 - p) / h_ + static_cast<double>(half_ + 2) +
                      static_cast<double>(nearLo) * static_cast<double>(steps_);
    const double j0 = std::floor(t0);
    const double phi = t0 - j0;
    // Cubic Lagrange weights of the entries j - 1, j, j + 1, j + 2.
    const double wm = -phi * (phi - 1.0) * (phi - 2.0) / 6.0 * SI;
    const double w0 = (phi + 1.0) * (phi - 1.0) * (phi - 2.0) / 2.0 * SI;
    const double w1 = -(phi + 1.0) * phi * (phi - 2.0) / 2.0 * SI;
    const double w2 = (phi + 1.0) * phi * (phi - 1.0) / 6.0 * SI;
    const double* v = values_.data() + static_cast<long>(j0);
    const long K = steps_;
    for (long i = nearLo; i <= nearHi; ++i, v += K) {
      const double value = wm * v[-1] + w0 * v[0] + w1 * v[1] + w2 * v[2];
      if constexpr (std::is_same_v<Weight, One>) {
        y[i] += value;
      } else {
        const double f = weight(std::fabs(x1 + static_cast<double>(i) * inc - p));
        y[i] += f * value;
      }
    }
  }
  for (long i = nearHi + 1; i <= hi; ++i) farAt(i);
}

void ProfileTable::add(double x1, double p, double SI, long lo, long hi, bool cutoff, double radius,
                       double* y) const {
  const double inc = increment_;
  if (cutoff) {
    // |d| < radius holds on one run of the grid: trim [lo, hi] to it, point by point.
    while (lo <= hi && !(std::fabs(x1 + static_cast<double>(lo) * inc - p) < radius)) ++lo;
    while (hi >= lo && !(std::fabs(x1 + static_cast<double>(hi) * inc - p) < radius)) --hi;
  }
  addWeighted(x1, p, SI, lo, hi, One{}, y);
}

void ProfileTable::addNear(double x1, double p, double SI, long lo, long hi, const WingSplit& split,
                           double* y) const {
  // The points within `inner` of the centre, whose weight is 1, and those on either side.
  long a = 0, b = 0;
  innerRun(x1, increment_, p, split.inner, lo, hi, a, b);
  const NearWeight weight(split);
  addWeighted(x1, p, SI, lo, a - 1, weight, y);
  addWeighted(x1, p, SI, a, b, One{}, y);
  addWeighted(x1, p, SI, b + 1, hi, weight, y);
}

void ProfileTable::samples(long first, long count, double* out) const {
  const long K = steps_;
  long k = 0;
  // Entry half_ + 2 + j K lies at d exactly (h K = increment).
  for (; k < count && static_cast<double>(first + k) * increment_ <= reach_; ++k)
    out[k] = values_[static_cast<std::size_t>(half_ + 2 + (first + k) * K)];
  for (; k < count && !(static_cast<double>(first + k) * increment_ >= seriesFrom_); ++k)
    out[k] = far(static_cast<double>(first + k) * increment_);
  if (k == count) return;
  if (family_ != ProfileFamily::Voigt) {
    for (; k < count; ++k) out[k] = far(static_cast<double>(first + k) * increment_);
    return;
  }
  const double u = widths_.gaussian, b = widths_.lorentz / u;
  const auto run = order_ == 1 ? seriesRun<1> : order_ == 2 ? seriesRun<2> : seriesRun<0>;
  run(first + k, count - k, increment_, u, b, farCoef_, scale_, out + k);
}

}  // namespace mw
