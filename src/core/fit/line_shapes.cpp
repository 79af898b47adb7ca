#include "core/fit/line_shapes.h"

#include <cerf.h>

#include <cmath>
#include <complex>

namespace mw {

namespace {

using C = std::complex<double>;

constexpr double kSqrtPi = 1.7724538509055160273;
constexpr double kInvSqrtPi = 0.56418958354775628695;  // 1 / sqrt(pi)

// Beyond this |z| the asymptotic series of w(z) (upper half plane) is used: with 16 terms its
// error is below 1e-20 relative, and it avoids the cancellation of the derivative recurrence
// (w' = -2zw + 2i/sqrt(pi) is the difference of two nearly equal numbers for large |z|, so
// w^(k) loses about (2|z|)^k of its accuracy). On the real axis it leaves out exp(-x^2) <
// 1e-62 of the Gaussian tail.
constexpr double kAsymptoticZ = 12.0;
constexpr int kAsymptoticTerms = 16;
// Beyond this y = g / u the Voigt's normalising numbers come from their series in 1/y^2 for
// the same reason (erfcx(y) (1 + 2y^2) - 2y/sqrt(pi) cancels to ~1 / y^3).
constexpr double kSeriesY = 10.0;

C wOfZ(double x, double y) {
  __complex__ double z;
  __real__ z = x;
  __imag__ z = y;
  const __complex__ double w = w_of_z(z);
  return {__real__ w, __imag__ w};
}

// w^(k)(z), k < count, for y >= 0.
void derivatives(double x, double y, int count, C* f) {
  const C z(x, y);
  const double z2 = x * x + y * y;
  if (z2 >= kAsymptoticZ * kAsymptoticZ) {
    // w(z) ~ (i / sqrt(pi)) sum_k c_k z^-(2k+1), c_k = (2k-1)!! / 2^k, differentiated termwise.
    for (int n = 0; n < count; ++n) f[n] = 0.0;
    const double r2 = 1.0 / z2;  // 1 / |z|^2
    const C inv(x * r2, -y * r2);
    const C inv2 = inv * inv;
    double c = 1.0;
    C power = inv;  // z^-(2k+1)
    // Terms fall by ~(2k + 1) / (2 |z|^2) each (a little less for the derivatives): stop once
    // the next would be below 1e-17 of the first, which far out takes only a few.
    double size = 1.0;  // |c_k z^-(2k+1)| |z|, relative to the first term
    for (int k = 0; k < kAsymptoticTerms; ++k) {
      const double m = 2.0 * k + 1.0;
      C term = c * power;  // the n-th derivative of c z^-m is c (-1)^n m (m+1)...(m+n-1) z^-(m+n)
      for (int n = 0; n < count; ++n) {
        f[n] += term;
        term *= -(m + n) * inv;
      }
      c *= m / 2.0;
      power *= inv2;
      size *= m / 2.0 * r2 * (1.0 + (count - 1) / m);
      if (size < 1e-17) break;
    }
    for (int n = 0; n < count; ++n) f[n] *= C(0.0, kInvSqrtPi);
    return;
  }
  f[0] = wOfZ(x, y);
  if (count > 1) f[1] = -2.0 * z * f[0] + C(0.0, 2.0 * kInvSqrtPi);
  for (int k = 1; k + 1 < count; ++k) f[k + 1] = -2.0 * z * f[k] - 2.0 * k * f[k - 1];
}

// The Voigt's normalising numbers at y = g / u: N = erfcx(y) = Re w(iy) (the height at the
// centre, over that of the Gaussian alone), D = N (1 + 2y^2) - 2y / sqrt(pi) (minus half the
// second derivative at the centre, in the same units), and their derivatives by y.
struct Norms {
  double n, dn, d, dd;
};

Norms norms(double y) {
  Norms r{};
  if (y > kSeriesY) {
    // erfcx(y) = sum_k a_k / (sqrt(pi) 2^k y^(2k+1)) with a_k = (-1)^k (2k-1)!!; D has the
    // coefficients a_k + a_(k+1) = (-1)^(k+1) 2k (2k-1)!!.
    double a = 1.0;                      // a_k
    double scale = 1.0 / (kSqrtPi * y);  // 1 / (sqrt(pi) 2^k y^(2k+1))
    for (int k = 0; k < 12; ++k) {       // the 12th term is below 1e-13 of the first at y = 10
      const double aNext = -a * (2.0 * k + 1.0);
      const double b = a + aNext;
      const double m = 2.0 * k + 1.0;
      r.n += a * scale;
      r.dn -= m * a * scale / y;
      r.d += b * scale;
      r.dd -= m * b * scale / y;
      a = aNext;
      scale /= 2.0 * y * y;
    }
    return r;
  }
  r.n = erfcx(y);
  r.dn = 2.0 * y * r.n - 2.0 * kInvSqrtPi;
  r.d = r.n * (1.0 + 2.0 * y * y) - 2.0 * y * kInvSqrtPi;
  r.dd = r.dn * (1.0 + 2.0 * y * y) + 4.0 * y * r.n - 2.0 * kInvSqrtPi;
  return r;
}

int clampOrder(int order) { return order == 1 || order == 2 ? order : 0; }

// Gaussian and Lorentzian in the reduced offset e = d / width: value and d value / d e.
void gaussian(int order, double e, double& v, double& dv) {
  const double g = std::exp(-e * e);
  switch (order) {
    case 1:
      v = -2.0 * e * g;
      dv = (4.0 * e * e - 2.0) * g;
      return;
    case 2:
      v = (1.0 - 2.0 * e * e) * g;
      dv = (4.0 * e * e - 6.0) * e * g;
      return;
    default:
      v = g;
      dv = -2.0 * e * g;
  }
}

void lorentzian(int order, double e, double& v, double& dv) {
  const double q = 1.0 / (1.0 + e * e);
  switch (order) {
    case 1:  // -2e / (1 + e^2)^2
      v = -2.0 * e * q * q;
      dv = (6.0 * e * e - 2.0) * q * q * q;
      return;
    case 2:  // (1 - 3e^2) / (1 + e^2)^3
      v = (1.0 - 3.0 * e * e) * q * q * q;
      dv = 12.0 * e * (e * e - 1.0) * q * q * q * q;
      return;
    default:
      v = q;
      dv = -2.0 * e * q * q;
  }
}

// norms(y) of the last y on this thread: a fit or a simulation asks for the same widths at
// every point.
const Norms& cachedNorms(double y) {
  thread_local double lastY = NAN;
  thread_local Norms last{};
  if (!(y == lastY)) {
    last = norms(y);
    lastY = y;
  }
  return last;
}

ProfilePoint voigt(int order, double d, const ProfileWidths& w) {
  const double u = w.gaussian;
  const double y = w.lorentz / u;
  C f[4];
  derivatives(d / u, y, order + 2, f);
  const Norms& k = cachedNorms(y);
  // The scale of order n and its derivative by y: 1/N, 1/sqrt(N D), -1/(2D).
  double c = 0.0, dc = 0.0;
  switch (order) {
    case 1: {
      const double nd = k.n * k.d;
      c = 1.0 / std::sqrt(nd);
      dc = -0.5 * c / nd * (k.dn * k.d + k.n * k.dd);
      break;
    }
    case 2:
      c = -0.5 / k.d;
      dc = 0.5 * k.dd / (k.d * k.d);
      break;
    default:
      c = 1.0 / k.n;
      dc = -k.dn / (k.n * k.n);
  }
  ProfilePoint p;
  p.value = c * f[order].real();
  p.slope = c * f[order + 1].real() / u;
  // d/dg at fixed d: z moves by i/u, so d Re w^(n) / dg = -Im w^(n+1) / u.
  p.byLorentz = (-c * f[order + 1].imag() + dc * f[order].real()) / u;
  // The shape depends on d/u and g/u only: u d/du + g d/dg + d d/dd = 0.
  p.byGaussian = -(d * p.slope + w.lorentz * p.byLorentz) / u;
  return p;
}

}  // namespace

void faddeevaDerivatives(double x, double y, int count, Complex* out) {
  C f[5];
  if (count > 5) count = 5;
  derivatives(x, y, count, f);
  for (int k = 0; k < count; ++k) out[k] = {f[k].real(), f[k].imag()};
}

double voigtOrderScale(int order, const ProfileWidths& w) {
  const Norms k = norms(w.lorentz / w.gaussian);
  switch (clampOrder(order)) {
    case 1:
      return 1.0 / std::sqrt(k.n * k.d);
    case 2:
      return -0.5 / k.d;
    default:
      return 1.0 / k.n;
  }
}

double voigtCurvatureWidth(const ProfileWidths& w) {
  const Norms k = norms(w.lorentz / w.gaussian);
  return w.gaussian * std::sqrt(k.n / k.d);
}

ProfilePoint profilePoint(ProfileFamily family, int order, double d, const ProfileWidths& w) {
  order = clampOrder(order);
  ProfilePoint p;
  switch (family) {
    case ProfileFamily::Voigt:
      return voigt(order, d, w);
    case ProfileFamily::Gaussian: {
      const double e = d / w.gaussian;
      double dv = 0.0;
      gaussian(order, e, p.value, dv);
      p.slope = dv / w.gaussian;
      p.byGaussian = -e * p.slope;  // a function of d / u alone
      return p;
    }
    case ProfileFamily::Lorentzian: {
      const double e = d / w.lorentz;
      double dv = 0.0;
      lorentzian(order, e, p.value, dv);
      p.slope = dv / w.lorentz;
      p.byLorentz = -e * p.slope;
      return p;
    }
  }
  return p;
}

double profileValue(ProfileFamily family, int order, double d, const ProfileWidths& w) {
  order = clampOrder(order);
  double v = 0.0, dv = 0.0;
  switch (family) {
    case ProfileFamily::Gaussian:
      gaussian(order, d / w.gaussian, v, dv);
      return v;
    case ProfileFamily::Lorentzian:
      lorentzian(order, d / w.lorentz, v, dv);
      return v;
    case ProfileFamily::Voigt:
      return voigt(order, d, w).value;
  }
  return v;
}

}  // namespace mw
