// A line shape tabulated once per line set for the simulation, so that a Voigt (whose every
// value needs the Faddeeva function) costs about what a Gaussian does. The table's spacing h
// divides the grid spacing (h = increment / K, and at most 1/128 of the larger width), so for
// one line every grid point falls at the same fraction of a table step: the four weights of
// the cubic interpolation are computed once per line, and each point costs four
// multiply-adds. Interpolation error: below 1e-8 of the line's height. Beyond the table (only
// reached in Full mode) the asymptotic series of w(z) in four terms is used from 50 Gaussian
// widths on, exact there to 1e-13, and the profile itself short of that.
#pragma once

#include <vector>

#include "core/catalog/far_wings.h"
#include "core/fit/line_shapes.h"

namespace mw {

class ProfileTable {
 public:
  // The shape of the given family and order with widths w, for a grid of spacing increment
  // (MHz, positive) and a reach of at least `reach` MHz (the cutoff radius in Cutoff mode, the
  // near part of a line whose far wing is convolved). With seriesBeyond (every line at every
  // point) the table reaches on to 50 Gaussian widths, beyond which the series is exact;
  // without, the few points past the table and short of 50 widths are evaluated one by one.
  ProfileTable(ProfileFamily family, int order, const ProfileWidths& w, double increment,
               double reach, bool seriesBeyond);

  const ProfileWidths& widths() const { return widths_; }

  // y[i] += SI * profile(x1 + i * increment - p) for lo <= i <= hi; with cutoff, only the
  // points with |x1 + i * increment - p| < radius.
  void add(double x1, double p, double SI, long lo, long hi, bool cutoff, double radius,
           double* y) const;
  // The near part of a line whose far wing is convolved (far_wings.h): y[i] += SI *
  // profile(d) * nearWeight(|d|, split), d = x1 + i * increment - p, for lo <= i <= hi.
  void addNear(double x1, double p, double SI, long lo, long hi, const WingSplit& split,
               double* y) const;
  // out[k] = profile((first + k) * increment) for k < count, first >= 0: the table's own
  // entries (exact values, no interpolation), beyond them the profile itself and from 50
  // Gaussian widths the asymptotic series.
  void samples(long first, long count, double* out) const;

 private:
  struct One;
  double far(double d) const;     // beyond the table
  double series(double d) const;  // the asymptotic series, exact from 50 Gaussian widths
  // y[i] += SI * profile(d) * weight(|d|) over [lo, hi].
  template <class Weight>
  void addWeighted(double x1, double p, double SI, long lo, long hi, Weight weight,
                   double* y) const;

  ProfileFamily family_;
  int order_;
  ProfileWidths widths_;
  double increment_;
  long steps_;              // K: table steps per grid step
  double h_;                // table spacing, MHz
  long half_;               // entry half_ + 2 is d = 0 (two entries of padding at each end)
  double reach_;            // |d| <= reach_ is interpolated
  double seriesFrom_;       // MHz: from here on the asymptotic series is exact
  double scale_ = 1;        // the order's normalisation (see line_shapes.h)
  double farCoef_[4] = {};  // the series' coefficients for the order (see series)
  std::vector<double> values_;
};

}  // namespace mw
