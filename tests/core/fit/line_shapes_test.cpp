// The single-line profiles: the Voigt against scipy.special.voigt_profile on a grid, every
// derivative (by frequency and by the widths) against central differences, the scaling rules
// (height 1, second derivative 1 at the centre, the sign of the first derivative) and the
// limits of the Voigt (g -> 0 the Gaussian, u -> 0 the Lorentzian).
#include "core/fit/line_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "test_support.h"

namespace mw {
namespace {

constexpr ProfileFamily kFamilies[] = {ProfileFamily::Gaussian, ProfileFamily::Lorentzian,
                                       ProfileFamily::Voigt};

const char* nameOf(ProfileFamily f) {
  return f == ProfileFamily::Gaussian     ? "Gaussian"
         : f == ProfileFamily::Lorentzian ? "Lorentzian"
                                          : "Voigt";
}

TEST(LineShapes, VoigtMatchesScipyOnAGrid) {
  // 120 points: y = g/u from 0 to 200, offsets from 0 to 1000 widths, either side of the
  // switch to the asymptotic series (|z| = 12) and of the normalising series (y = 10).
  std::ifstream in(test::fixture("voigt/scipy_voigt_profile.csv"));
  ASSERT_TRUE(in) << "fixture missing";
  std::string line;
  int rows = 0;
  double worst = 0.0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    double u, g, d, ref;
    ASSERT_TRUE(f >> u >> g >> d >> ref) << line;
    const double v = profileValue(ProfileFamily::Voigt, 0, d, {u, g});
    // Relative to the value; a Gaussian tail below 1e-60 of the height need only stay below it.
    const double err = ref < 1e-60 ? (v < 1e-60 ? 0.0 : 1.0) : std::fabs(v - ref) / ref;
    worst = std::max(worst, err);
    EXPECT_LT(err, 1e-12) << "u " << u << " g " << g << " d " << d << ": " << v << " vs " << ref;
    ++rows;
  }
  EXPECT_EQ(rows, 120);
  RecordProperty("worst_relative_error", std::to_string(worst));
}

TEST(LineShapes, FaddeevaSeriesJoinsLibcerfAtTheSwitch) {
  // Just inside and just outside |z| = 12 the two ways of computing w and the derivatives the
  // shapes use (up to the third) agree to the accuracy the recurrence keeps there.
  for (double angle : {0.0, 0.3, 1.0, 1.5}) {
    Complex in[4], out[4];
    faddeevaDerivatives(11.999999999999 * std::cos(angle), 11.999999999999 * std::sin(angle), 4,
                        in);
    faddeevaDerivatives(12.000000000001 * std::cos(angle), 12.000000000001 * std::sin(angle), 4,
                        out);
    for (int k = 0; k < 4; ++k) {
      const double scale = std::hypot(out[k].re, out[k].im);
      EXPECT_NEAR(in[k].re, out[k].re, 1e-8 * scale) << "k " << k << " angle " << angle;
      EXPECT_NEAR(in[k].im, out[k].im, 1e-8 * scale) << "k " << k << " angle " << angle;
    }
  }
}

TEST(LineShapes, HeightAndCentreValues) {
  const ProfileWidths w{0.3, 0.2};
  for (ProfileFamily f : kFamilies) {
    EXPECT_NEAR(profileValue(f, 0, 0.0, w), 1.0, 1e-15) << nameOf(f);
    EXPECT_NEAR(profileValue(f, 1, 0.0, w), 0.0, 1e-15) << nameOf(f);
    EXPECT_NEAR(profileValue(f, 2, 0.0, w), 1.0, 1e-14) << nameOf(f);
    // First derivative: a positive line rises below its centre.
    EXPECT_GT(profileValue(f, 1, -0.1, w), 0.0) << nameOf(f);
    EXPECT_LT(profileValue(f, 1, 0.1, w), 0.0) << nameOf(f);
  }
  // The defining values: Gaussian exp(-1) one width away, Lorentzian half height at g.
  EXPECT_NEAR(profileValue(ProfileFamily::Gaussian, 0, 0.3, w), std::exp(-1.0), 1e-15);
  EXPECT_NEAR(profileValue(ProfileFamily::Gaussian, 2, 0.3, w), -std::exp(-1.0), 1e-15);
  EXPECT_NEAR(profileValue(ProfileFamily::Gaussian, 1, 0.3, w), -2.0 * std::exp(-1.0), 1e-15);
  EXPECT_NEAR(profileValue(ProfileFamily::Lorentzian, 0, 0.2, w), 0.5, 1e-15);
  // Second derivative of the Lorentzian: zero at g / sqrt(3).
  EXPECT_NEAR(profileValue(ProfileFamily::Lorentzian, 2, 0.2 / std::sqrt(3.0), w), 0.0, 1e-15);
}

TEST(LineShapes, VoigtLimitsAreTheGaussianAndTheLorentzian) {
  for (int order = 0; order <= 2; ++order) {
    for (double d : {0.0, 0.1, -0.25, 0.6, 1.4}) {
      EXPECT_NEAR(profileValue(ProfileFamily::Voigt, order, d, {0.3, 0.0}),
                  profileValue(ProfileFamily::Gaussian, order, d, {0.3, 0.0}), 1e-14)
          << "order " << order << " d " << d;
      // u = 1e-4 g: the Gaussian part is 1e-8 of the width's square.
      EXPECT_NEAR(profileValue(ProfileFamily::Voigt, order, d, {2e-5, 0.2}),
                  profileValue(ProfileFamily::Lorentzian, order, d, {0.3, 0.2}), 1e-6)
          << "order " << order << " d " << d;
    }
  }
  EXPECT_NEAR(voigtCurvatureWidth({0.3, 0.0}), 0.3, 1e-15);
  EXPECT_NEAR(voigtCurvatureWidth({1e-4, 0.2}), 0.2, 1e-6);
}

// Central differences, step h, with Richardson's correction: error ~ h^4.
template <class F>
double centralDifference(F f, double at, double h) {
  const double d1 = (f(at + h) - f(at - h)) / (2 * h);
  const double d2 = (f(at + h / 2) - f(at - h / 2)) / h;
  return (4 * d2 - d1) / 3;
}

TEST(LineShapes, DerivativesAgreeWithCentralDifferences) {
  const ProfileWidths widths[] = {{0.3, 0.2}, {0.3, 0.01}, {0.05, 0.4}, {0.3, 4.0}, {0.2, 0.0}};
  for (ProfileFamily f : kFamilies) {
    for (const ProfileWidths& w : widths) {
      if (f == ProfileFamily::Lorentzian && w.lorentz == 0.0) continue;
      for (int order = 0; order <= 2; ++order) {
        for (double d : {0.0, 0.07, -0.31, 0.9, -2.2, 7.0, 25.0}) {
          const ProfilePoint p = profilePoint(f, order, d, w);
          // Steps of 1e-3 of the narrowest width the shape has.
          const double narrowest = f == ProfileFamily::Gaussian     ? w.gaussian
                                   : f == ProfileFamily::Lorentzian ? w.lorentz
                                   : w.lorentz == 0.0               ? w.gaussian
                                                      : std::min(w.gaussian, w.lorentz);
          const double h = 1e-3 * narrowest;
          const double slope =
              centralDifference([&](double x) { return profileValue(f, order, x, w); }, d, h);
          const double byU = centralDifference(
              [&](double u) {
                return profileValue(f, order, d, {u, w.lorentz});
              },
              w.gaussian, 1e-3 * w.gaussian);
          const double byG = w.lorentz == 0.0
                                 ? p.byLorentz
                                 : centralDifference(
                                       [&](double g) {
                                         return profileValue(f, order, d, {w.gaussian, g});
                                       },
                                       w.lorentz, 1e-3 * w.lorentz);
          const std::string at = std::string(nameOf(f)) + " order " + std::to_string(order) +
                                 " u " + std::to_string(w.gaussian) + " g " +
                                 std::to_string(w.lorentz) + " d " + std::to_string(d);
          const double scale = 1.0 / narrowest;
          EXPECT_NEAR(p.value, profileValue(f, order, d, w), 1e-15) << at;
          EXPECT_NEAR(p.slope, slope, 1e-7 * scale) << at;
          if (f != ProfileFamily::Lorentzian) {
            EXPECT_NEAR(p.byGaussian, byU, 1e-7 * scale) << at;
          } else {
            EXPECT_EQ(p.byGaussian, 0.0) << at;
          }
          if (f != ProfileFamily::Gaussian) {
            EXPECT_NEAR(p.byLorentz, byG, 1e-7 * scale) << at;
          } else {
            EXPECT_EQ(p.byLorentz, 0.0) << at;
          }
        }
      }
    }
  }
}

TEST(LineShapes, OrdersAreScaledDerivativesOfTheProfile) {
  // order 1 = s P', order 2 = -(s^2/2) P'' with s the curvature width.
  const ProfileWidths widths[] = {{0.3, 0.2}, {0.1, 0.5}, {0.3, 5.0}};
  for (const ProfileWidths& w : widths) {
    const double s = voigtCurvatureWidth(w);
    for (double d : {0.05, -0.4, 1.1}) {
      const double p1 = centralDifference(
          [&](double x) { return profileValue(ProfileFamily::Voigt, 0, x, w); }, d, 1e-3);
      const double p2 = centralDifference(
          [&](double x) { return profilePoint(ProfileFamily::Voigt, 0, x, w).slope; }, d, 1e-3);
      EXPECT_NEAR(profileValue(ProfileFamily::Voigt, 1, d, w), s * p1, 1e-8) << d;
      EXPECT_NEAR(profileValue(ProfileFamily::Voigt, 2, d, w), -0.5 * s * s * p2, 1e-8) << d;
    }
  }
}

}  // namespace
}  // namespace mw
