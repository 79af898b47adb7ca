// Lines of every added shape, found by the peak detector and fitted with the matching shape
// (widths free), return their true centres within a small fraction of the width: a table of
// cases with noise of 1% of the smallest line, with and without the moving average. Also the
// band-by-band errors of a many-line fit whose covariance is singular as a whole, and the
// problems that make a fit no fit.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/fit/line_fit.h"
#include "core/fit/many_line_fit.h"
#include "result_support.h"

namespace mw {
namespace {

struct Case {
  const char* what;
  LineShape shape;
  int order;
  double gaussWidth, lorentzWidth;  // MHz
  int smooth;
};

TEST(ShapeFit, DerivativeLinesReturnTheirCentres) {
  const Case cases[] = {
      {"Gaussian 1st derivative", LineShape::Gaussian, 1, 0.4, 0.0, 1},
      {"Gaussian 1st derivative, smoothed", LineShape::Gaussian, 1, 0.4, 0.0, 3},
      {"Gaussian 2nd derivative", LineShape::Gaussian, 2, 0.4, 0.0, 1},
      {"Lorentzian", LineShape::Lorentzian, 0, 0.0, 0.3, 1},
      {"Lorentzian 1st derivative", LineShape::Lorentzian, 1, 0.0, 0.3, 1},
      {"Lorentzian 1st derivative, smoothed", LineShape::Lorentzian, 1, 0.0, 0.3, 5},
      {"Lorentzian 2nd derivative", LineShape::Lorentzian, 2, 0.0, 0.3, 1},
      {"Lorentzian 2nd derivative, smoothed", LineShape::Lorentzian, 2, 0.0, 0.3, 3},
      {"Voigt", LineShape::Voigt, 0, 0.3, 0.2, 1},
      {"Voigt 1st derivative", LineShape::Voigt, 1, 0.3, 0.2, 1},
      {"Voigt 2nd derivative", LineShape::Voigt, 2, 0.3, 0.2, 3},
  };
  const double truth[] = {150.3, 40.0, 400.77, 25.0, 620.5, 60.0};  // points, amplitudes
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineShapeParameters p{c.gaussWidth > 0 ? c.gaussWidth : 0.4, c.smooth, 0.02};
    p.lorentzWidth = c.lorentzWidth > 0 ? c.lorentzWidth : 0.4;
    p.derivative = c.order;
    std::mt19937 gen(7);
    std::normal_distribution<double> noise(0.0, 0.25);  // 1% of the smallest line
    std::vector<double> y(800);
    for (int j = 0; j < 800; ++j) y[j] = lineModel(c.shape, j, truth, 6, p) + noise(gen);

    const Result<LineSearch> found = findLinesToFit(y, {}, {5, 10.0 * c.smooth, false});
    ASSERT_TRUE(found) << messageOf(found);
    ASSERT_EQ(found->peaks.count(), 3);
    // Start 20% off in every width.
    LineFitSettings settings{c.shape, p, 200, true};
    settings.lines.linewidth *= 1.2;
    settings.lines.lorentzWidth *= 0.8;
    const Result<LineFit> fit = fitLines(y, *found, settings);
    ASSERT_TRUE(fit) << messageOf(fit);
    EXPECT_FALSE(fit->iterationLimitReached);
    EXPECT_TRUE(lineFitProblems(*fit, 800, p.spacing).empty());
    const double width = widthUse(c.shape).gaussian ? c.gaussWidth : c.lorentzWidth;
    for (int k = 0; k < 3; ++k) {
      const double offMhz = (fit->centres[k] - truth[2 * k]) * p.spacing;
      EXPECT_LT(std::fabs(offMhz), 0.01 * width) << "line " << k << " off by " << offMhz;
      EXPECT_LT(std::fabs(offMhz), 5.0 * fit->centreErrors[k] * p.spacing) << "line " << k;
      EXPECT_NEAR(fit->amplitudes[k], truth[2 * k + 1], 0.03 * truth[2 * k + 1]) << "line " << k;
    }
    if (widthUse(c.shape).gaussian) {
      EXPECT_NEAR(fit->linewidth, c.gaussWidth, 0.03 * c.gaussWidth);
    }
    if (widthUse(c.shape).lorentz) {
      EXPECT_NEAR(fit->lorentzWidth, c.lorentzWidth, 0.03 * c.lorentzWidth);
    }
  }
}

TEST(ShapeFit, ManyLineErrorsBandByBandWhenTwoLinesCoincide) {
  // 40 Gaussian lines 200 points apart (each reaches 64 points either side); two of them at the
  // same centre make the covariance singular as a whole. The other bands keep their errors, the
  // note says why two lines have none.
  const LineShapeParameters p{0.4, 1, 0.05};
  std::vector<double> coef;
  for (int k = 0; k < 40; ++k) coef.insert(coef.end(), {100.0 + 200.0 * k, 10.0 + k});
  std::vector<double> d(40 * 200 + 100);
  std::mt19937 gen(3);
  std::normal_distribution<double> noise(0.0, 0.1);
  for (std::size_t j = 0; j < d.size(); ++j)
    d[j] = lineModel(LineShape::Gaussian, j, coef.data(), 80, p) + noise(gen);
  coef.insert(coef.end(), {coef[20], 5.0});  // a 41st line on top of line 10
  const LineErrorEstimate e = lineErrorEstimate(d, LineShape::Gaussian, p, false, coef);
  EXPECT_EQ(e.singularBands, 1);
  EXPECT_EQ(e.bands, 40);
  EXPECT_NE(e.note.find("1 of 40 bands"), std::string::npos) << e.note;
  for (int k = 0; k < 41; ++k) {
    const bool merged = k == 10 || k == 40;
    EXPECT_EQ(std::isnan(e.sigma[2 * k]), merged) << k;
    EXPECT_EQ(std::isnan(e.sigma[2 * k + 1]), merged) << k;
  }
  // With the width fitted the bands are tied together: no errors, and a note saying so.
  coef.push_back(0.4);
  const LineErrorEstimate w = lineErrorEstimate(d, LineShape::Gaussian, p, true, coef);
  for (double s : w.sigma) EXPECT_TRUE(std::isnan(s));
  EXPECT_NE(w.note.find("cannot be formed band by band"), std::string::npos) << w.note;
}

TEST(ShapeFit, ProblemsThatMakeAFitNoFit) {
  LineFit fit;
  fit.centres = {10.0, 50.0};
  fit.centreErrors = {0.1, 0.1};
  fit.amplitudeErrors = {0.1, 0.1};
  fit.linewidth = 0.4;
  fit.widthFitted = true;
  EXPECT_TRUE(lineFitProblems(fit, 100, 0.05).empty());
  fit.centres[1] = -3.0;  // left the window
  fit.linewidth = 6.0;    // past the window's 100 x 0.05 = 5 MHz
  std::vector<std::string> problems = lineFitProblems(fit, 100, 0.05);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("1 line left the window (line 2"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("width ran to 6 MHz, past the window's 5 MHz"), std::string::npos)
      << problems[1];
  fit.centres[1] = 50.0;
  fit.linewidth = 0.4;
  fit.centreErrors = {NAN, NAN};
  fit.amplitudeErrors = {NAN, NAN};
  fit.errorsNote = "no errors: the covariance is singular";
  problems = lineFitProblems(fit, 100, 0.05);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("covariance could not be formed"), std::string::npos);
}

}  // namespace
}  // namespace mw
