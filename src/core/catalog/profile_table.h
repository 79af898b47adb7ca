// A line shape tabulated once per line set for the simulation, so that a Voigt (whose every
// value needs the Faddeeva function) costs about what a Gaussian does. The table's spacing h
// divides the grid spacing (h = increment / K, and at most 1/128 of the larger width), so for
// one line every grid point falls at the same fraction of a table step: the four weights of
// the cubic interpolation are computed once per line, and each point costs four
// multiply-adds. Interpolation error: below 1e-8 of the line's height. Beyond the table
// (50 Gaussian widths and at least 10 of the larger width, only reached in Full mode) the
// asymptotic series of w(z) in four terms is used, exact there to 1e-13.
#pragma once

#include <vector>

#include "core/fit/line_shapes.h"

namespace mw {

class ProfileTable {
 public:
  // The shape of the given family and order with widths w, for a grid of spacing increment
  // (MHz, positive) and a reach of at least `reach` MHz (the cutoff radius in Cutoff mode).
  ProfileTable(ProfileFamily family, int order, const ProfileWidths& w, double increment,
               double reach);

  const ProfileWidths& widths() const { return widths_; }

  // y[i] += SI * profile(x1 + i * increment - p) for lo <= i <= hi; with cutoff, only the
  // points with |x1 + i * increment - p| < radius.
  void add(double x1, double p, double SI, long lo, long hi, bool cutoff, double radius,
           double* y) const;

 private:
  double far(double d) const;  // beyond the table: the asymptotic series

  ProfileFamily family_;
  int order_;
  ProfileWidths widths_;
  double increment_;
  long steps_;        // K: table steps per grid step
  double h_;          // table spacing, MHz
  long half_;         // entry half_ + 2 is d = 0 (two entries of padding at each end)
  double reach_;      // |d| <= reach_ is interpolated
  double scale_ = 1;  // the order's normalisation (see line_shapes.h)
  std::vector<double> values_;
};

}  // namespace mw
