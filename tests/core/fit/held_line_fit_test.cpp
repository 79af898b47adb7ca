// Fits the user steers: a held centre, amplitude or width stays exactly at its start while the
// other values are fitted; per-line widths find two different widths where a shared width
// cannot; held widths reproduce the shared-width fit; bad hold lists are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/fit/line_fit.h"
#include "result_support.h"

namespace mw {
namespace {

// Three separate lines, 0.02 MHz per point: centres (points) and amplitudes.
const std::vector<double> kTruth = {150.3, 40.0, 400.77, 25.0, 620.5, 60.0};

std::vector<double> linesOf(LineShape shape, const LineShapeParameters& p,
                            const std::vector<double>& coef, int points = 800) {
  std::vector<double> y(static_cast<std::size_t>(points));
  for (int j = 0; j < points; ++j)
    y[j] = lineModel(shape, j, coef.data(), static_cast<int>(coef.size()), p);
  return y;
}

// The truth moved off: centres by +1.5 points, amplitudes by -20%.
std::vector<double> offStart() {
  std::vector<double> s = kTruth;
  for (std::size_t k = 0; k < s.size(); k += 2) {
    s[k] += 1.5;
    s[k + 1] *= 0.8;
  }
  return s;
}

struct HoldCase {
  const char* what;
  LineShape shape;
  int order;
  LineHold hold;  // on the middle line
  // How near the other lines come to the truth: the wings of a Lorentzian or Voigt line held
  // off its place reach them (a Gaussian's do not, 250 points away).
  double others;
};

TEST(HeldLineFit, AHeldValueStaysAndTheOthersAreFitted) {
  const HoldCase cases[] = {
      {"2nd Der Gauss, centre", LineShape::SecondDerivativeGaussian, 2, {.centre = true}, 1e-6},
      {"Gaussian, amplitude", LineShape::Gaussian, 0, {.amplitude = true}, 1e-6},
      {"Lorentzian, centre and amplitude",
       LineShape::Lorentzian,
       0,
       {.centre = true, .amplitude = true},
       1e-2},
      {"Voigt 1st derivative, centre", LineShape::Voigt, 1, {.centre = true}, 1e-2},
  };
  for (const HoldCase& c : cases) {
    SCOPED_TRACE(c.what);
    LineShapeParameters p{0.4, 1, 0.02};
    p.lorentzWidth = 0.3;
    p.derivative = c.order;
    const std::vector<double> y = linesOf(c.shape, p, kTruth);
    LineFitSettings settings{c.shape, p, 200, false};
    settings.hold = {LineHold{}, c.hold, LineHold{}};
    const std::vector<double> start = offStart();
    const Result<LineFit> fit = fitLinesFrom(y, y, start, settings);
    ASSERT_TRUE(fit) << messageOf(fit);
    EXPECT_TRUE(lineFitProblems(*fit, 800, p.spacing).empty());
    ASSERT_EQ(fit->held.size(), 3u);
    EXPECT_EQ(fit->held[1], c.hold);
    // The held values exactly at their start, with no error; the free ones fitted.
    if (c.hold.centre) {
      EXPECT_EQ(fit->centres[1], start[2]);
      EXPECT_EQ(fit->centreErrors[1], 0.0);
    } else {
      EXPECT_NEAR(fit->centres[1], kTruth[2], 1e-6);
    }
    if (c.hold.amplitude) {
      EXPECT_EQ(fit->amplitudes[1], start[3]);
      EXPECT_EQ(fit->amplitudeErrors[1], 0.0);
    } else if (!c.hold.centre) {
      EXPECT_NEAR(fit->amplitudes[1], kTruth[3], 1e-6);
    }
    for (int k : {0, 2}) {
      EXPECT_NEAR(fit->centres[k], kTruth[2 * k], c.others) << "line " << k;
      EXPECT_NEAR(fit->amplitudes[k], kTruth[2 * k + 1], c.others * kTruth[2 * k + 1])
          << "line " << k;
      EXPECT_TRUE(std::isfinite(fit->centreErrors[k])) << "line " << k;
    }
  }
}

// Two lines of true widths 0.3 and 0.6 MHz, fitted from 0.45 each: per-line widths find
// both, for every shape family (both widths of a Voigt); a shared width finds neither.
TEST(HeldLineFit, PerLineWidthsFindDifferentWidths) {
  struct Case {
    const char* what;
    LineShape shape;
  };
  for (const Case c :
       {Case{"Gaussian", LineShape::Gaussian}, Case{"Lorentzian", LineShape::Lorentzian},
        Case{"Voigt", LineShape::Voigt}}) {
    SCOPED_TRACE(c.what);
    const ShapeWidthUse use = widthUse(c.shape);
    LineShapeParameters narrow{0.3, 1, 0.02}, wide{0.6, 1, 0.02};
    narrow.lorentzWidth = 0.2;
    wide.lorentzWidth = 0.5;
    std::vector<double> y = linesOf(c.shape, narrow, {200.2, 10.0});
    const std::vector<double> second = linesOf(c.shape, wide, {550.6, 8.0});
    for (std::size_t j = 0; j < y.size(); ++j) y[j] += second[j];

    LineShapeParameters p{0.45, 1, 0.02};
    p.lorentzWidth = 0.35;
    LineFitSettings settings{c.shape, p, 300, true};
    settings.perLineWidth = true;
    const std::vector<double> start = {201.0, 9.0, 549.0, 9.0};
    const Result<LineFit> fit = fitLinesFrom(y, y, start, settings);
    ASSERT_TRUE(fit) << messageOf(fit);
    ASSERT_TRUE(fit->perLineWidth);
    ASSERT_EQ(fit->gaussianWidths.size(), 2u);
    if (use.gaussian) {
      EXPECT_NEAR(fit->gaussianWidths[0], 0.3, 1e-6);
      EXPECT_NEAR(fit->gaussianWidths[1], 0.6, 1e-6);
      EXPECT_TRUE(std::isfinite(fit->gaussianWidthErrors[1]));
    }
    if (use.lorentz) {
      EXPECT_NEAR(fit->lorentzWidths[0], 0.2, 1e-6);
      EXPECT_NEAR(fit->lorentzWidths[1], 0.5, 1e-6);
    }
    EXPECT_NEAR(fit->centres[0], 200.2, 1e-6);
    EXPECT_NEAR(fit->centres[1], 550.6, 1e-6);
    EXPECT_TRUE(lineFitProblems(*fit, 800, p.spacing).empty());

    // One shared width cannot describe both lines: the residual stays.
    settings.perLineWidth = false;
    const Result<LineFit> shared = fitLinesFrom(y, y, start, settings);
    ASSERT_TRUE(shared) << messageOf(shared);
    EXPECT_GT(shared->mse, 1e6 * std::max(fit->mse, 1e-30));
  }
}

// Per-line widths, all held at the shared width, are the shared fixed-width fit; a held width
// of one line stays while the other's is fitted.
TEST(HeldLineFit, HeldWidthsMatchTheSharedFit) {
  LineShapeParameters p{0.4, 3, 0.02};
  const std::vector<double> y = linesOf(LineShape::SecondDerivativeGaussian, p, kTruth);
  const std::vector<double> start = offStart();
  LineFitSettings shared{LineShape::SecondDerivativeGaussian, p, 200, false};
  const Result<LineFit> a = fitLinesFrom(y, y, start, shared);
  ASSERT_TRUE(a) << messageOf(a);
  LineFitSettings perLine = shared;
  perLine.perLineWidth = true;
  perLine.fitWidth = true;
  const LineHold widthHeld{.gaussianWidth = true};
  perLine.hold = {widthHeld, widthHeld, widthHeld};
  const Result<LineFit> b = fitLinesFrom(y, y, start, perLine);
  ASSERT_TRUE(b) << messageOf(b);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(a->centres[k], b->centres[k], 1e-8) << k;
    EXPECT_NEAR(a->amplitudes[k], b->amplitudes[k], 1e-8) << k;
    EXPECT_NEAR(a->centreErrors[k], b->centreErrors[k], 1e-8) << k;
    EXPECT_EQ(b->gaussianWidths[k], 0.4) << k;
    EXPECT_EQ(b->gaussianWidthErrors[k], 0.0) << k;
  }

  // The first line's width held at a wrong 0.5 MHz, the others free from 0.5 as well.
  perLine.hold = {widthHeld, {}, {}};
  perLine.gaussianWidths = {0.5, 0.5, 0.5};
  const Result<LineFit> c = fitLinesFrom(y, y, start, perLine);
  ASSERT_TRUE(c) << messageOf(c);
  EXPECT_EQ(c->gaussianWidths[0], 0.5);
  EXPECT_NEAR(c->gaussianWidths[1], 0.4, 1e-6);
  EXPECT_NEAR(c->gaussianWidths[2], 0.4, 1e-6);
}

TEST(HeldLineFit, EverythingHeldIsTheStartDrawn) {
  const LineShapeParameters p{0.4, 1, 0.02};
  const std::vector<double> y = linesOf(LineShape::Gaussian, p, kTruth);
  LineFitSettings settings{LineShape::Gaussian, p, 50, false};
  const LineHold all{.centre = true, .amplitude = true};
  settings.hold = {all, all, all};
  const std::vector<double> start = offStart();
  const Result<LineFit> fit = fitLinesFrom(y, y, start, settings);
  ASSERT_TRUE(fit) << messageOf(fit);
  EXPECT_FALSE(fit->iterationLimitReached);
  EXPECT_TRUE(lineFitProblems(*fit, 800, p.spacing).empty());
  const std::vector<double> drawn = linesOf(LineShape::Gaussian, p, start);
  for (std::size_t j = 0; j < drawn.size(); j += 37) EXPECT_DOUBLE_EQ(fit->lines[j], drawn[j]);
  EXPECT_GT(fit->mse, 0.0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(fit->centres[k], start[2 * k]);
}

TEST(HeldLineFit, RefusesWhatItCannotFit) {
  const LineShapeParameters p{0.4, 1, 0.02};
  const std::vector<double> y = linesOf(LineShape::Gaussian, p, kTruth);
  LineFitSettings settings{LineShape::Gaussian, p, 50, false};
  settings.hold = {LineHold{.centre = true}};  // one hold for three lines
  const Result<LineFit> shortHolds = fitLinesFrom(y, y, kTruth, settings);
  ASSERT_FALSE(shortHolds);
  EXPECT_EQ(shortHolds.error().kind, ErrorKind::BadArgument);

  // 201 lines with per-line widths: more free values than a steered fit takes.
  std::vector<double> many;
  for (int k = 0; k < 201; ++k) many.insert(many.end(), {3.0 * k + 1.0, 1.0});
  std::vector<double> wide(700, 0.0);
  LineFitSettings perLine{LineShape::Gaussian, p, 50, true};
  perLine.perLineWidth = true;
  const Result<LineFit> tooMany = fitLinesFrom(wide, wide, many, perLine);
  ASSERT_FALSE(tooMany);
  EXPECT_EQ(tooMany.error().kind, ErrorKind::BadCoefCount);
  EXPECT_NE(tooMany.error().message.find("at most 400"), std::string::npos)
      << tooMany.error().message;
}

}  // namespace
}  // namespace mw
