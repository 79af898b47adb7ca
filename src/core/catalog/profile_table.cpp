#include "core/catalog/profile_table.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace mw {

namespace {

// Table steps per larger width: cubic interpolation then errs by ~h^4 f''''/24, below 1e-8
// of the height for every order.
constexpr double kStepsPerWidth = 128.0;
// The table reaches this many Gaussian widths, where |z| >= 50 and four terms of the
// asymptotic series of w(z) are exact to 1e-13.
constexpr double kTableGaussWidths = 50.0;
constexpr double kInvSqrtPi = 0.56418958354775628695;

}  // namespace

ProfileTable::ProfileTable(ProfileFamily family, int order, const ProfileWidths& w,
                           double increment, double reach)
    : family_(family), order_(order), widths_(w), increment_(increment) {
  const double wider = std::max(w.gaussian, w.lorentz);
  const double hMax = wider / kStepsPerWidth;
  steps_ = std::max(1L, static_cast<long>(std::ceil(increment / hMax)));
  h_ = increment / static_cast<double>(steps_);
  reach_ = std::max({reach, kTableGaussWidths * w.gaussian, 10.0 * wider});
  half_ = static_cast<long>(std::ceil(reach_ / h_)) + 2;
  if (family == ProfileFamily::Voigt) scale_ = voigtOrderScale(order, w);
  values_.resize(static_cast<std::size_t>(2 * half_ + 5));
  for (long k = 0; k < static_cast<long>(values_.size()); ++k)
    values_[k] = profileValue(family, order, static_cast<double>(k - half_ - 2) * h_, w);
}

double ProfileTable::far(double d) const {
  if (family_ != ProfileFamily::Voigt) return profileValue(family_, order_, d, widths_);
  // w^(n)(z) ~ (i / sqrt(pi)) sum_k c_k (-1)^n m (m+1) ... (m+n-1) z^-(m+n), m = 2k + 1.
  const std::complex<double> z(d / widths_.gaussian, widths_.lorentz / widths_.gaussian);
  const std::complex<double> inv = 1.0 / z;
  const std::complex<double> inv2 = inv * inv;
  std::complex<double> power = inv;  // z^-(m + n)
  for (int n = 0; n < order_; ++n) power *= inv;
  std::complex<double> sum = 0.0;
  double c = 1.0;
  for (int k = 0; k < 4; ++k) {
    const double m = 2.0 * k + 1.0;
    double rising = 1.0;
    for (int n = 0; n < order_; ++n) rising *= -(m + n);
    sum += c * rising * power;
    c *= m / 2.0;
    power *= inv2;
  }
  // Re(i s / sqrt(pi)) = -Im(s) / sqrt(pi).
  return scale_ * (-sum.imag() * kInvSqrtPi);
}

void ProfileTable::add(double x1, double p, double SI, long lo, long hi, bool cutoff, double radius,
                       double* y) const {
  const double inc = increment_;
  if (cutoff) {
    // |d| < radius holds on one run of the grid: trim [lo, hi] to it, point by point.
    while (lo <= hi && !(std::fabs(x1 + static_cast<double>(lo) * inc - p) < radius)) ++lo;
    while (hi >= lo && !(std::fabs(x1 + static_cast<double>(hi) * inc - p) < radius)) --hi;
  }
  if (lo > hi) return;
  const auto allFar = [&] {
    for (long i = lo; i <= hi; ++i) y[i] += SI * far(x1 + static_cast<double>(i) * inc - p);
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
  if (nearLo > nearHi) return allFar();
  for (long i = lo; i < nearLo; ++i) y[i] += SI * far(x1 + static_cast<double>(i) * inc - p);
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
    for (long i = nearLo; i <= nearHi; ++i, v += K)
      y[i] += wm * v[-1] + w0 * v[0] + w1 * v[1] + w2 * v[2];
  }
  for (long i = nearHi + 1; i <= hi; ++i) y[i] += SI * far(x1 + static_cast<double>(i) * inc - p);
}

}  // namespace mw
