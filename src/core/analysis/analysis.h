// Numerical analysis operations: array operations, Fourier transforms, peak detection and
// non-linear least-squares fitting. Qt-free; built on FFTW (transforms) and GSL (fitting).
//
// Conventions: values are doubles, arrays start at 0, n counts the elements used, and an output
// array may be one of the input arrays. Every operation returns a Status (or a Result holding
// what it computed): success, or an Error; on an error the outputs are left unchanged.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "core/result.h"

namespace mw {

// Failures come back as an Error (core/result.h) of kind BadCount (n < 0, or n < 1 where an
// element is needed), NullArray (a null array with n > 0), BadArgument (an argument out of its
// range), OutOfMemory (a transform could not get its plan or buffers), or, for fits,
// TooFewPoints, BadCoefCount, NotFinite and SolverFailed. On a failure nothing is written.
using Status = Result<void>;

// ---- Array operations ------------------------------------------------------------------------

// out[i] = sum of coef[j] * x[i]^j over j < k (Horner's scheme). k <= 0 gives zeros.
Status evaluatePolynomial(const double* x, long n, const double* coef, int k, double* out);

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
// multiplies by 1/n to undo the forward transform (as inverseRealFft does). `stopped`, when
// given, is asked between the passes: once it answers true the rest is skipped (take is not
// called) and the filter ends at once, for a run the user stopped.
Status realFilterInPlace(long n, const std::function<void(double*)>& fill,
                         const std::function<void(double*)>& weigh,
                         const std::function<void(const double*)>& take,
                         const std::function<bool()>& stopped = {});
// Seconds spent creating transform plans so far in this process (FFTW measures candidate
// algorithms the first time a length is seen; this separates that one-off cost).
double fftPlanSeconds();

// ---- Peak detection --------------------------------------------------------------------------

// Extrema found by detectPeaks, in increasing location: fractional index into y, fitted value
// there, and second derivative (per point^2; negative at peaks, positive at valleys).
struct Peaks {
  std::vector<double> positions;
  std::vector<double> amplitudes;
  std::vector<double> secondDerivatives;
  long count() const { return static_cast<long>(positions.size()); }
  void clear() {
    positions.clear();
    amplitudes.clear();
    secondDerivatives.clear();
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

// The fitted function: value at x for the ncoef coefficients; its partial derivatives at x,
// dfdc[j] = d model / d coef[j], j < ncoef. Models that carry fixed parameters (line width,
// spacing and the like) hold them in the callable instead of in globals; a plain function
// converts.
using FitModelFunction = std::function<double(double x, const double* coef, int ncoef)>;
using FitJacobianFunction =
    std::function<void(double x, const double* coef, int ncoef, double* dfdc)>;
// Called after each accepted iteration with the number of iterations done so far; returning
// false stops the fit there with FitRun::stopped set (the values are that iterate), which is
// how a long fit is cancelled from another thread.
using FitProgress = std::function<bool(int iterations)>;
// Polled within an iteration, between blocks of a few hundred model or Jacobian rows: true
// asks the fit to stop now. One iteration of a fit with thousands of coefficients can take
// seconds, too long to wait for the progress callback. Must be cheap and thread-safe (it
// typically reads an atomic flag set from another thread). The fit then returns with
// FitRun::stopped set and the values of the last accepted iterate, within the model or
// Jacobian block under way. The solver's own linear algebra between those sweeps is not
// interrupted (about n * ncoef^2 operations per iteration).
using FitStopRequested = std::function<bool()>;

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

// How a fit runs, besides its data, model and start values. Every callable may be empty.
struct FitOptions {
  int maxIterations = 100;
  // The model's analytic Jacobian: one call per point per iteration instead of ncoef model
  // sweeps, for large problems such as many lines fitted at once. Empty: forward differences.
  FitJacobianFunction jacobian = {};
  FitProgress progress = {};
  FitStopRequested stopRequested = {};
};

// Fits y[i] ~ model(x[i], coef) for i < n (x and y of the same length n) by least squares with
// a trust-region Levenberg-Marquardt solver (GSL) in at most options.maxIterations iterations,
// starting from the guesses in initial (one per coefficient). Large problems solve the normal
// equations by Cholesky factorisation, which is much cheaper than QR for thousands of points.
//
// Converged when the relative step falls below 1e-10, the gradient reaches rounding level, or
// no step can reduce the cost any further. Failures:
//   BadCount (no points, x and y of different lengths, more points than an int counts),
//   NullArray (no model), BadCoefCount (no initial guess), TooFewPoints (fewer points than
//     coefficients), BadArgument (an iteration limit below 1, a point or a guess not finite);
//   NotFinite when the model gives NaN/inf at the initial guess or the model/Jacobian gives
//     NaN/inf at an accepted point. A NaN/inf at a trial step alone only rejects that step
//     (the trust region shrinks), as a very poor trial would.
//   SolverFailed for any other solver failure.
Result<FitRun> fitNonLinear(std::span<const double> x, std::span<const double> y,
                            const FitModelFunction& model, std::span<const double> initial,
                            const FitOptions& options = {});

}  // namespace mw
