// Numerical analysis operations: array arithmetic, Fourier transforms, peak detection and
// non-linear least-squares fitting. Qt-free; built on FFTW (transforms) and GSL (fitting).
//
// Conventions: values are doubles, arrays start at 0, n counts the elements used, and an output
// array may be one of the input arrays. Every operation returns an int status: 0 on success or
// one of the negative codes below; on an error the outputs are left unchanged unless the
// operation says otherwise.
#pragma once

#include <vector>

namespace mw {

// Status codes.
constexpr int kAnalysisOk = 0;
constexpr int kAnalysisBadCount = -20002;      // n < 0 (or n < 1 where an element is needed)
constexpr int kAnalysisNullArray = -20004;     // a null array with n > 0
constexpr int kAnalysisBadArgument = -20005;   // an argument out of its range (e.g. polarity)
constexpr int kAnalysisOutOfMemory = -20012;   // the transform could not get its plan or buffers
constexpr int kFitTooFewPoints = -20060;       // fewer data points than coefficients
constexpr int kFitBadCoefCount = -20061;       // ncoef < 1
constexpr int kMaxIterationsReached = -20062;  // "Maximum number of iterations reached"
constexpr int kFitModelNotFinite = -20063;     // the model or its Jacobian gave NaN or inf
constexpr int kFitFailed = -20064;             // the solver failed for another reason

// ---- Array operations ------------------------------------------------------------------------

// a[i] = 0.
int Clear1D(double* a, long n);
// a[i] = v.
int Set1D(double* a, long n, double v);
// out[i] = a[i] + b[i].
int Add1D(const double* a, const double* b, long n, double* out);
// out[i] = a[i] - b[i].
int Sub1D(const double* a, const double* b, long n, double* out);
// out[i] = m * a[i] + c.
int LinEv1D(const double* a, long n, double m, double c, double* out);
// out[i] = sum of coef[j] * x[i]^j over j < k (Horner's scheme). k <= 0 gives zeros.
int PolyEv1D(const double* x, long n, const double* coef, int k, double* out);
// Largest and smallest value and the index of their first occurrence. NaN elements are
// skipped; if every element is NaN both values are NaN and both indices 0. Needs n >= 1.
int MaxMin1D(const double* a, long n, double* max, long* imax, double* min, long* imin);
int MaxMin1D(const double* a, long n, double* max, int* imax, double* min, int* imin);
// Mean and standard deviation. The divisor of the variance is n (the population standard
// deviation: a single value has sdev 0), computed in two passes for accuracy. Needs n >= 1.
int StdDev(const double* a, long n, double* mean, double* sdev);

// ---- Fourier transforms ----------------------------------------------------------------------

// In-place discrete Fourier transform of re + i*im, forward sign -1: element k becomes harmonic
// k, X[k] = sum_j x[j] exp(-2 pi i j k / n). Unnormalised. Any n >= 0 works (n = 0 does
// nothing); powers of two are fastest. Plans are made once per length, kept for the rest of
// the run and shared between threads; each calling thread keeps a work buffer of the largest
// length it transformed (16 bytes per point). Safe with one transform per thread at a time.
int FFT(double* re, double* im, long n);
// Inverse of FFT, normalised by 1/n, so InvFFT(FFT(x)) = x to rounding.
int InvFFT(double* re, double* im, long n);
// Seconds spent creating transform plans so far in this process (FFTW measures candidate
// algorithms the first time a length is seen; this separates that one-off cost).
double FFTPlanSeconds();

// ---- Peak detection --------------------------------------------------------------------------

// Extrema found by PeakDetector, in increasing location: fractional index into y, fitted value
// there, and second derivative (per point^2; negative at peaks, positive at valleys).
struct PeakResult {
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
// containing NaN or inf. Time linear in n. out is replaced.
int PeakDetector(const double* y, long n, double threshold, int width, int polarity,
                 PeakResult& out);

// ---- Non-linear least squares ----------------------------------------------------------------

// The fitted function: value at x for the ncoef coefficients.
using FitModel = double (*)(double x, const double* coef, int ncoef);
// Its partial derivatives at x: dfdc[j] = d model / d coef[j], j < ncoef.
using FitJacobian = void (*)(double x, const double* coef, int ncoef, double* dfdc);

// Fits y[i] ~ model(x[i], coef) by least squares with a trust-region Levenberg-Marquardt
// solver (GSL) in at most maxIters iterations. coef holds ncoef initial guesses and returns
// the fitted values; fit receives the model at each x[i] (may be null); mse the mean squared
// error, sum of squared residuals / n (may be null). The Jacobian comes from forward
// differences (ncoef model sweeps per iteration).
//
// Returns 0 when converged (relative step below 1e-10, gradient at rounding level, or no step
// can reduce the cost any further), kMaxIterationsReached when maxIters accepted steps ran out
// first (coef, fit and mse then hold the last iterate), or an error:
//   kAnalysisBadCount / kAnalysisNullArray / kFitBadCoefCount / kFitTooFewPoints for bad
//     arguments (nothing changed);
//   kFitModelNotFinite when the model gives NaN/inf at the initial guess (nothing changed) or
//     the model/Jacobian gives NaN/inf at an accepted point (coef, fit, mse then hold the last
//     iterate at which everything was finite). A NaN/inf at a trial step alone only rejects
//     that step (the trust region shrinks), as a very poor trial would.
//   kFitFailed for any other solver failure (coef, fit, mse hold the last iterate).
int NonLinearFitWithMaxIters(const double* x, const double* y, double* fit, int n, int maxIters,
                             FitModel model, double* coef, int ncoef, double* mse);

// The same with an analytic Jacobian (one call per point per iteration instead of ncoef model
// sweeps), for large problems such as many lines fitted at once. The normal equations are
// solved by Cholesky factorisation, which is much cheaper than QR for thousands of points;
// jac == nullptr gives the model-only fit above.
int NonLinearFitWithMaxIters(const double* x, const double* y, double* fit, int n, int maxIters,
                             FitModel model, FitJacobian jac, double* coef, int ncoef, double* mse);

}  // namespace mw
