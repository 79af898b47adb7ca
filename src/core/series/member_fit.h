// Finding and measuring one series member in its row: the strongest peak-finder peak near the
// prediction, and one line fitted over a linear baseline (centre, amplitude and width free).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/fit/line_models.h"
#include "core/lines/peak_finder.h"
#include "core/result.h"

namespace mw {

// The conditioned scan a series is measured on: x (MHz, rising or falling) and the plotted
// values, and the moving-average window they went through (points; the line models sum over
// it).
struct SeriesTrace {
  std::span<const double> x;
  std::span<const double> y;
  int smoothWidth = 1;
};

// A peak-finder extremum.
struct PeakNear {
  double frequency = 0.0;  // MHz
  double amplitude = 0.0;  // processed-spectrum units
  double curvature = 0.0;  // second derivative per MHz^2 (negative at a peak)
};

// The strongest extremum the peak detector finds with x strictly between lo and hi (MHz): the
// highest peak, or with settings.valleys the deepest valley. The detector runs over those
// points and the detector width beyond each end, so what it finds there is what a search over
// the whole scan finds. None when nothing passes the threshold.
std::optional<PeakNear> strongestPeakNear(const SeriesTrace& t, double lo, double hi,
                                          const PeakSearchSettings& settings);

// The shape a member's line is fitted with: a line-fit shape and, for the Gaussian,
// Lorentzian and Voigt profiles, the derivative it is taken in (0, 1 or 2; the
// second-derivative Gaussian is always 2).
struct MemberShape {
  LineShape shape = LineShape::Gaussian;
  int derivative = 0;
  bool operator==(const MemberShape&) const = default;
};

// The shape by its command-line name: gauss, d2gauss, lorentz, voigt, or d1/d2 before
// gauss, lorentz or voigt for a derivative (d1gauss, d2lorentz ...). None for another name.
std::optional<MemberShape> memberShapeNamed(std::string_view name);
std::string memberShapeName(const MemberShape& s);

// One line fitted over a linear baseline.
struct MemberFit {
  double centre = 0.0;        // MHz
  double centreError = 0.0;   // MHz, standard error from the covariance
  double amplitude = 0.0;     // processed-spectrum units (summed over the moving average)
  double width = 0.0;         // MHz: Gaussian half width at 1/e (Gaussian shapes, Voigt)
  double lorentzWidth = 0.0;  // MHz: Lorentzian half width at half maximum (Lorentzian, Voigt)
  double offset = 0.0;        // baseline at the first point of the range
  double slope = 0.0;         // baseline change per point
  double lo = 0.0, hi = 0.0;  // the fitted range, MHz
  bool converged = false;
};

// Fits b0 + b1 j + A profile(shape, c - j, widths) to the points with x in [lo, hi] (j the
// point index in the range; x evenly spaced there) from the start values; centre, amplitude
// and the shape's widths (one, or both for a Voigt) are free. startWidth is the start of every
// width the shape has. Errors: fewer than 8 points, a non-finite value among them, the
// fitter's failures, or a result whose centre left the range (BadArgument: no line there).
Result<MemberFit> fitMemberLine(const SeriesTrace& t, double lo, double hi,
                                const MemberShape& shape, double startCentre, double startAmplitude,
                                double startWidth);

// The fit of a found peak: the range reaches 3 widths either side of it for a profile, 4 for
// a derivative (its lobes), 6 for the wings of a Lorentzian or Voigt, never beyond rowLo ...
// rowHi, with the start width from the peak's curvature (and a spacing-based floor). For a
// first derivative the peak is the lobe below the centre, and the centre starts above it.
Result<MemberFit> fitPeak(const SeriesTrace& t, const PeakNear& peak, const MemberShape& shape,
                          double rowLo, double rowHi);

}  // namespace mw
