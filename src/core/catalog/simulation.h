// Simulated spectrum: line shapes of the lines in view summed on an even grid, then passed
// through the display's second difference and moving average. Pure and thread-safe; runs on
// the worker or in the CLI.
#pragma once

#include <atomic>
#include <functional>
#include <span>
#include <vector>

#include "core/result.h"
#include "core/text/memory.h"

namespace mw {

// Line shapes, in the order of the panel's ring: the original three first. Gaussian,
// Lorentzian and Voigt are taken in SimParams::derivative (0, 1, 2; see core/fit/line_shapes.h
// for the scaling: the underlying profile has height S*I); SecondDerivative is Gaussian of
// order 2.
enum class SimShape { SecondDerivative = 0, Gaussian = 1, Lorentzian = 2, Voigt = 3 };
enum class SimMode { None = 0, Full = 1, Cutoff = 2 };
// How Full mode sums the wings of Lorentzian and Voigt lines far from their centres (see
// far_wings.h): Auto convolves them when adding every line at every point would cost several
// times more and more than ~5 ms; Direct always adds every line at every point (the exact sum,
// to rounding); Convolved always convolves them where it can.
enum class SimFarWings { Auto, Direct, Convolved };

// Grid points for a displayed width (MHz) and a spacing: trunc(trunc(width) / increment),
// at least 128.
int simulationPoints(double width, double increment);

// The most grid points a simulation may have: 50,000,000 points are 400 MB for the grid alone
// (and as much again for its conditioning). 150 GHz at 0.001 MHz would be 150,000,000.
inline constexpr long kMaxSimulationPoints = 50'000'000;

// simulationPoints, or TooLarge (saying to use a larger point spacing or a narrower range)
// when the grid would pass kMaxSimulationPoints; checked before anything is allocated.
Result<int> checkedSimulationPoints(double width, double increment);

// One line set (a slot's plain or harmonic lines): positions (MHz), linear intensities,
// scale S and width w (MHz).
struct SimLineSet {
  std::vector<double> positions;
  std::vector<double> intensities;
  double scale = 1.0;
  double width = 0.5;
};

struct SimParams {
  double start = 0.0;      // left edge of the grid, MHz
  double increment = 0.1;  // grid spacing, MHz
  int pointCount = 128;
  SimShape shape = SimShape::SecondDerivative;
  int derivative = 0;         // order of the Gaussian, Lorentzian and Voigt shapes
  double lorentzWidth = 0.5;  // MHz, HWHM of the Voigt shape (its Gaussian width is the set's)
  SimMode mode = SimMode::Full;
  int deriv = 0;   // second-difference distance, points
  int smooth = 1;  // moving-average width, points
  // Full-mode Gaussians: leave out, per line, the grid points whose terms are exactly 0 in
  // double (beyond 28 widths, exp(-x^2) underflows). The sum is the same bit for bit; false
  // sums every point, which only shows that.
  bool skipZeroTails = true;
  SimFarWings farWings = SimFarWings::Auto;
};

// Profile value of one line at offset d (MHz) from its centre, height S*I at d = 0.
double lineProfile(SimShape shape, double d, double w, double SI);
// The same for every shape and order: w is the set's width (the Gaussian width of a Voigt),
// lorentzWidth the Voigt's Lorentzian width.
double lineProfile(SimShape shape, int derivative, double d, double w, double lorentzWidth,
                   double SI);

struct SimProgress {
  // Called about 20 times per run with 0..100; may be empty.
  std::function<void(int)> onPercent;
  const std::atomic<bool>* cancel = nullptr;
  // A cancelled run still finishes its partial sum (far wings, derivative, smoothing) so that
  // it can be drawn. A caller that throws a cancelled run away (the command line's Ctrl+C)
  // sets this false: the run then ends as soon as the summing stops, which on a grid of
  // millions of points saves the convolution and filter passes (over half a second).
  bool keepPartial = true;
};

// Computes the simulated spectrum into simy (resized to params.pointCount). Returns false when the
// run was cancelled (simy then holds the filtered partial sum).
bool simulate(const SimParams& params, std::span<const SimLineSet> sets, std::vector<double>& simy,
              const SimProgress& progress = {});
// The same into an array whose fresh pages are first touched by the threads that sum the grid
// (no zeroing pass on one thread first): for a one-shot run over a large grid.
bool simulate(const SimParams& params, std::span<const SimLineSet> sets, ValueArray& simy,
              const SimProgress& progress = {});

}  // namespace mw
