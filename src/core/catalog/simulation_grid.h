// The simulation's grid and line jobs, shared by the sum over the grid (simulation.cpp) and
// the convolution of far wings (simulation_wings.cpp). Internal to the simulation.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/catalog/far_wings.h"
#include "core/catalog/profile_table.h"
#include "core/catalog/simulation.h"
#include "core/fit/line_shapes.h"

namespace mw::simgrid {

constexpr double kCutoffWidths = 10.0;

inline double gridX(double x1, double inc, long i) { return x1 + static_cast<double>(i) * inc; }

struct LineJob {
  double position;  // MHz
  double height;    // scale x intensity: the profile's value at the centre
  double width;     // MHz
  int wing = -1;    // the WingGroup whose convolution adds this line's far part; -1: none
};

// The lines of one width whose far wings are convolved (far_wings.h).
struct WingGroup {
  double width;  // MHz, the set's
  WingSplit split;
};

struct Grid {
  double start, inc;  // MHz
  long n;
  SimShape shape;
  SimMode mode;
  bool skipZeroTails;    // see SimParams
  int order = 0;         // derivative order of the Gaussian, Lorentzian and Voigt shapes
  double lorentz = 0.0;  // MHz, the Voigt's Lorentzian width
  const std::vector<ProfileTable>* tables = nullptr;  // Voigt: one per set width
  const std::vector<WingGroup>* wings = nullptr;      // Full Lorentzian and Voigt
};

// The original three shapes take the paths below; the others (a Gaussian of order 1, a
// Lorentzian of order 1 or 2, every Voigt) are evaluated through profileValue.
inline int orderOf(SimShape shape, int derivative) {
  if (shape == SimShape::SecondDerivative) return 2;
  return derivative == 1 || derivative == 2 ? derivative : 0;
}

inline bool original(const Grid& g) {
  return g.shape == SimShape::SecondDerivative ||
         (g.shape == SimShape::Gaussian && (g.order == 0 || g.order == 2)) ||
         (g.shape == SimShape::Lorentzian && g.order == 0);
}

inline bool gaussianFamily(SimShape s) {
  return s == SimShape::Gaussian || s == SimShape::SecondDerivative;
}

inline ProfileFamily familyOf(SimShape s) {
  return s == SimShape::Lorentzian ? ProfileFamily::Lorentzian
         : s == SimShape::Voigt    ? ProfileFamily::Voigt
                                   : ProfileFamily::Gaussian;
}

// The width the ten-width cutoff is counted in: the set's, or for a Voigt the larger of its
// two widths.
inline double cutoffWidth(const Grid& g, double w) {
  return g.shape == SimShape::Voigt ? std::max(w, g.lorentz) : w;
}

// The unit-height profile of a Lorentzian or Voigt line of the set width w at offset d (MHz).
double wingProfile(const Grid& g, double w, double d);

// The part of a line near its centre whose far wing is convolved: y[i] += height * profile *
// nearWeight over [lo, hi].
void addNearPart(const Grid& g, const LineJob& L, const WingSplit& split, long lo, long hi,
                 double* y);

// Decides which lines of a Full-mode Lorentzian or Voigt run have their far wings convolved:
// fills wings (one group per set width) and marks those jobs (wing >= 0, on the wing grid);
// the others are added at every point. Returns the grid of the convolution.
WingGrid planWings(const Grid& g, SimFarWings policy, std::vector<LineJob>& jobs,
                   std::vector<WingGroup>& wings);

// Adds the far wings of the marked jobs among the first `done` (all of them unless the run was
// cancelled: then those whose near parts were added), one convolution per width. Where the
// transform's memory cannot be had, the far parts are added point by point instead.
// `stopped` (optional): once true, the rest is skipped, for a run whose result is thrown away.
void addWings(const Grid& g, const WingGrid& wg, const std::vector<WingGroup>& wings,
              const std::vector<LineJob>& jobs, std::size_t done, double* y,
              const std::function<bool()>& stopped = {});

}  // namespace mw::simgrid
