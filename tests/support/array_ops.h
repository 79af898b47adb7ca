// Array arithmetic over raw double arrays that only the tests use (filling, sums, scaling,
// extremes), with the conventions of core/analysis/analysis.h: n counts the elements, an
// output may be one of the inputs, and on an error nothing is written.
#pragma once

#include "core/analysis/analysis.h"

namespace mw {

// a[i] = 0.
Status clearArray(double* a, long n);
// a[i] = v.
Status fillArray(double* a, long n, double v);
// out[i] = a[i] + b[i].
Status addArrays(const double* a, const double* b, long n, double* out);
// out[i] = a[i] - b[i].
Status subtractArrays(const double* a, const double* b, long n, double* out);
// out[i] = m * a[i] + c.
Status scaleAndOffset(const double* a, long n, double m, double c, double* out);
// Largest and smallest value and the index of their first occurrence. NaN elements are
// skipped; if every element is NaN both values are NaN and both indices 0. Needs n >= 1.
struct Extremes {
  double max = 0.0;
  long maxIndex = 0;
  double min = 0.0;
  long minIndex = 0;
};
Result<Extremes> findExtremes(const double* a, long n);

}  // namespace mw
