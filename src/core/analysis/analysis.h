// Numerical analysis operations: array arithmetic, Fourier transforms, peak detection and
// non-linear least-squares fitting. Qt-free; built on FFTW (transforms) and GSL (fitting).
//
// Conventions: values are doubles, arrays start at 0, n counts the elements used, and an output
// array may be one of the input arrays. Every operation returns a Status (or a Result holding
// what it computed): success, or an Error; on an error the outputs are left unchanged.
#pragma once

#include <functional>
#include <vector>

#include "core/result.h"

namespace mw {

// Failures come back as an Error (core/result.h) of kind BadCount (n < 0, or n < 1 where an
// element is needed), NullArray (a null array with n > 0), BadArgument (an argument out of its
// range), OutOfMemory (a transform could not get its plan or buffers), or, for fits,
// TooFewPoints, BadCoefCount, NotFinite and SolverFailed. On a failure nothing is written.
using Status = Result<void>;

// ---- Array operations ------------------------------------------------------------------------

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
// out[i] = sum of coef[j] * x[i]^j over j < k (Horner's scheme). k <= 0 gives zeros.
Status evaluatePolynomial(const double* x, long n, const double* coef, int k, double* out);

// Largest and smallest value and the index of their first occurrence. NaN elements are
// skipped; if every element is NaN both values are NaN and both indices 0. Needs n >= 1.
struct Extremes {
  double max = 0.0;
  long maxIndex = 0;
  double min = 0.0;
  long minIndex = 0;
};
Result<Extremes> findExtremes(const double* a, long n);

// Mean and standard deviation. The divisor of the variance is n (the population standard
// deviation: a single value has deviation 0), computed in two passes for accuracy. Needs
// n >= 1.
struct MeanDeviation {
  double mean = 0.0;
  double deviation = 0.0;
};
Result<MeanDeviation> meanAndDeviation(const double* a, long n);

// ---- Fourier transforms ----------------------------------------------------------------------

// In-place discrete Fourier transform of re + i*im, forward sign -1: element k becomes harmonic
// k, X[k] = sum_j x[j] exp(-2 pi i j k / n). Unnormalised. Any n >= 0 works (n = 0 does
// nothing); powers of two are fastest. Plans are made once per length, kept for the rest of
// the run and shared between threads; each calling thread keeps a work buffer of the largest
// length it transformed (16 bytes per point). Safe with one transform per thread at a time.
Status fft(double* re, double* im, long n);
// Inverse of fft, normalised by 1/n, so inverseFft(fft(x)) = x to rounding.
Status inverseFft(double* re, double* im, long n);
// The transform of n real values x (any n >= 0): harmonics 0 .. n/2 into re and im, each
// n/2 + 1 long, as fft would give them for x + 0i; the others follow from X[n-k] = conj X[k].
// About half the work and memory of fft.
Status realFft(const double* x, long n, double* re, double* im);
// Inverse of realFft, normalised by 1/n: n real values x from harmonics 0 .. n/2 of a
// conjugate-symmetric spectrum. The imaginary parts of harmonic 0 and (n even) n/2 are taken
// as 0.
Status inverseRealFft(const double* re, const double* im, long n, double* x);
// A real-data filter in the transform's own buffer, for the least memory (no copy of the input
// or of the harmonics): fill(r) writes the n real values into r; the forward transform as
// realFft gives it; weigh(z) changes harmonics k = 0 .. n/2 in place (z[2k] real part,
// z[2k + 1] imaginary); the inverse transform; take(r) reads the n values, which the caller
// multiplies by 1/n to undo the forward transform (as inverseRealFft does).
Status realFilterInPlace(long n, const std::function<void(double*)>& fill,
                         const std::function<void(double*)>& weigh,
                         const std::function<void(const double*)>& take);
// Seconds spent creating transform plans so far in this process (FFTW measures candidate
// algorithms the first time a length is seen; this separates that one-off cost).
double fftPlanSeconds();

// ---- Peak detection --------------------------------------------------------------------------

// Extrema found by detectPeaks, in increasing location: fractional index into y, fitted value
// there, and second derivative (per point^2; negative at peaks, positive at valleys).
struct Peaks {
  std::vector<double> loc;
  std::vector<double> amp;
  std::vector<double> d2;
  long count() const { return static_cast<long>(loc.size()); }
  void clear() {
    loc.clear();
    amp.clear();
    d2.clear();
  }
};

constexpr int kPeakPolarityPeaks = 0;    // maxima at or above threshold
constexpr int kPeakPolarityValleys = 1;  // minima at or below threshold

// Finds the peaks (polarity 0) or valleys (polarity 1) of y by a least-squares parabola over
// each run of `width` consecutive points. An extremum lies where the fitted slope at the run
// centre changes sign between neighbouring runs; it is reported once, from the one of the two
// runs with the smaller slope at its centre (the centre nearer the vertex; the other run if
// that one's parabola is unusable), if that parabola opens the right way (down for peaks, up
// for valleys), its vertex lies inside the run and its vertex value is >= threshold (peaks) or
// <= threshold (valleys). Runs at the array ends also report extrema between the end and their
// centre, so an extremum at index 0 or n-1 is found. width < 3 counts as 3 and width > n as n;
// n < 3 finds nothing. Flat stretches (curvature at rounding level) report nothing, nor do runs
// containing NaN or inf. Time linear in n. A polarity other than 0 or 1 is a BadArgument.
Result<Peaks> detectPeaks(const double* y, long n, double threshold, int width, int polarity);
// The same into `out` (cleared first), reusing its capacity: a caller that searches on every
// redraw keeps one Peaks and allocates nothing once it is large enough. On a failure `out` is
// left unchanged. threads: 0 searches a long array on every core, and any count gives the
// same result as 1.
Status detectPeaks(const double* y, long n, double threshold, int width, int polarity, Peaks& out,
                   unsigned threads = 0);

// ---- Non-linear least squares ----------------------------------------------------------------

// The fitted function: value at x for the ncoef coefficients.
using FitModel = double (*)(double x, const double* coef, int ncoef);
// Its partial derivatives at x: dfdc[j] = d model / d coef[j], j < ncoef.
using FitJacobian = void (*)(double x, const double* coef, int ncoef, double* dfdc);

// A fit's outcome: the coefficients, the model at each x, the mean squared error (sum of
// squared residuals / n) and whether it converged. Not converged means the iteration limit
// ran out first: the values are then the last iterate.
struct FitRun {
  std::vector<double> coef;
  std::vector<double> fit;
  double mse = 0.0;
  bool converged = false;
  bool stopped = false;  // the progress callback asked to stop; the values are the last iterate
};

// Fits y[i] ~ model(x[i], coef) for i < n by least squares with a trust-region
// Levenberg-Marquardt solver (GSL) in at most maxIters iterations, starting from the ncoef
// guesses in initial. The Jacobian comes from forward differences (ncoef model sweeps per
// iteration).
//
// Converged when the relative step falls below 1e-10, the gradient reaches rounding level, or
// no step can reduce the cost any further. Failures:
//   BadCount / NullArray / BadCoefCount / TooFewPoints / BadArgument for bad arguments;
//   NotFinite when the model gives NaN/inf at the initial guess or the model/Jacobian gives
//     NaN/inf at an accepted point. A NaN/inf at a trial step alone only rejects that step
//     (the trust region shrinks), as a very poor trial would.
//   SolverFailed for any other solver failure.
Result<FitRun> fitNonLinear(const double* x, const double* y, int n, int maxIters, FitModel model,
                            const double* initial, int ncoef);

// The same with an analytic Jacobian (one call per point per iteration instead of ncoef model
// sweeps), for large problems such as many lines fitted at once. The normal equations are
// solved by Cholesky factorisation, which is much cheaper than QR for thousands of points;
// jac == nullptr gives the model-only fit above.
Result<FitRun> fitNonLinear(const double* x, const double* y, int n, int maxIters, FitModel model,
                            FitJacobian jac, const double* initial, int ncoef);

// The same for models that carry fixed parameters (line width, spacing and the like) in a
// callable instead of in globals. An empty jac gives the forward-difference Jacobian. progress,
// if set, is called after each accepted iteration with the number of iterations done so far;
// returning false stops the fit there with FitRun::stopped set (the values are that iterate),
// which is how a long fit is cancelled from another thread.
using FitModelFunction = std::function<double(double x, const double* coef, int ncoef)>;
using FitJacobianFunction =
    std::function<void(double x, const double* coef, int ncoef, double* dfdc)>;
using FitProgress = std::function<bool(int iterations)>;
Result<FitRun> fitNonLinear(const double* x, const double* y, int n, int maxIters,
                            const FitModelFunction& model, const FitJacobianFunction& jac,
                            const double* initial, int ncoef, const FitProgress& progress);

// Polled within an iteration, between blocks of a few hundred model or Jacobian rows: true
// asks the fit to stop now. One iteration of a fit with thousands of coefficients can take
// seconds, too long to wait for the progress callback. Must be cheap and thread-safe (it
// typically reads an atomic flag set from another thread).
using FitStopRequested = std::function<bool()>;
// The same as above, also stopping when stopRequested (if set) returns true: the fit returns
// with FitRun::stopped set and the values of the last accepted iterate, within the model or
// Jacobian block under way. The solver's own linear algebra between those sweeps is not
// interrupted (about n * ncoef^2 operations per iteration).
Result<FitRun> fitNonLinear(const double* x, const double* y, int n, int maxIters,
                            const FitModelFunction& model, const FitJacobianFunction& jac,
                            const double* initial, int ncoef, const FitProgress& progress,
                            const FitStopRequested& stopRequested);

}  // namespace mw
