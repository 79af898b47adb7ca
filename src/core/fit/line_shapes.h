// One line of unit height as a function of the frequency offset from its centre: a Gaussian,
// a Lorentzian or a Voigt profile, or its first or second derivative by frequency. Used by the
// line fits (summed over the moving average) and by the simulation.
//
// Widths, MHz: the Gaussian width u is the half-width at 1/e (exp(-(d/u)^2)); the Lorentzian
// width g is the half-width at half maximum (g^2 / (d^2 + g^2)); a Voigt has both, its
// Gaussian part being exp(-(d/u)^2) (standard deviation u / sqrt(2)). The Voigt comes from the
// Faddeeva function w(z) of libcerf, its derivatives from w' = -2 z w + 2i / sqrt(pi) and
// w^(k+1) = -2 z w^(k) - 2 k w^(k-1).
//
// Scaling, so that the amplitude of a line is the height of its underlying profile P
// (P(0) = 1) and a positive line in the raw data has a positive amplitude in every order:
//   order 0: P(d)
//   order 1: s P'(d)              (positive below the centre, negative above)
//   order 2: -(s^2 / 2) P''(d)    (1 at the centre; the existing "2nd Der Gauss")
// with s the profile's curvature width, s^2 = -2 P(0) / P''(0): u for a Gaussian, g for a
// Lorentzian, between the two for a Voigt. So the second-derivative shapes all have the value
// 1 at the centre, and the Gaussian ones are exactly (1 - 2 e^2) exp(-e^2) and -2 e exp(-e^2)
// with e = d / u.
#pragma once

namespace mw {

enum class ProfileFamily { Gaussian, Lorentzian, Voigt };

struct ProfileWidths {
  double gaussian = 0.4;  // u, MHz, half-width at 1/e (not used by a Lorentzian)
  double lorentz = 0.4;   // g, MHz, half-width at half maximum (not used by a Gaussian)
};

// A line's value at the offset d = nu - centre (MHz) and its derivatives by d and by the two
// widths (per MHz; 0 for a width the family does not have).
struct ProfilePoint {
  double value = 0.0;
  double slope = 0.0;       // d value / d d
  double byGaussian = 0.0;  // d value / d u
  double byLorentz = 0.0;   // d value / d g
};

// order 0, 1 or 2 (others count as 0). Widths must be positive (a Voigt's Lorentzian width may
// be 0: it is then the Gaussian).
ProfilePoint profilePoint(ProfileFamily family, int order, double d, const ProfileWidths& w);
// The value alone (the same number as profilePoint(...).value).
double profileValue(ProfileFamily family, int order, double d, const ProfileWidths& w);

// The Faddeeva function w(x + iy) and its first derivatives, for y >= 0: f[k] = Re, Im of
// w^(k)(z), k = 0 .. count - 1 (count at most 5). Exposed for the tests.
struct Complex {
  double re = 0.0;
  double im = 0.0;
};
void faddeevaDerivatives(double x, double y, int count, Complex* f);

// The curvature width s of a Voigt (see above), MHz.
double voigtCurvatureWidth(const ProfileWidths& w);
// The factor c of a Voigt of the given order: its value is c Re w^(order)(z) with
// z = (d + i g) / u.
double voigtOrderScale(int order, const ProfileWidths& w);

}  // namespace mw
