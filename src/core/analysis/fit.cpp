// Non-linear least squares on GSL's trust-region solver (gsl_multifit_nlinear) with the
// Levenberg-Marquardt subproblem.
//
// Solver choice: QR factorisation of the Jacobian is the robust classic and is used for small
// problems (the ill-conditioned reference problems among them); for large problems (thousands
// of points, tens of coefficients, e.g. all lines of a scan at once) the Cholesky factorisation
// of J^T J costs a fraction of QR, so it takes over above kLargeProblemFlops.
#include <gsl/gsl_errno.h>
#include <gsl/gsl_multifit_nlinear.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <vector>

#include "core/analysis/analysis.h"
#include "core/analysis/errors.h"

namespace mw {

namespace {

// n * ncoef^2 above which the Cholesky solver is used (about 4M multiply-adds per factorisation).
constexpr double kLargeProblemFlops = 4.0e6;
// Residual standing in for a NaN/inf model value at a trial point: large enough that the step
// is rejected and the trust region shrinks, small enough that its square sums cannot overflow.
constexpr double kPenalty = 1e100;
// Convergence: relative step below kXtol, or scaled gradient below kGtol. Both are tight so
// the fit stops on a converged point; a solver that can no longer reduce the cost (rounding
// level) stops through GSL_ENOPROG, which counts as converged as well.
constexpr double kXtol = 1e-10;
constexpr double kGtol = 1e-13;
// Model or Jacobian rows between two polls of the stop request.
constexpr int kStopPollRows = 256;
// Returned by the callbacks when a stop was requested: any GSL error code makes the driver
// return at once; this one is told apart through Problem::stopped.
constexpr int kStopStatus = GSL_EFAILED;

struct Problem {
  const double* x;
  const double* y;
  int n;
  int p;
  const FitModelFunction* model;
  const FitJacobianFunction* jac;         // null: forward differences
  const FitStopRequested* stopRequested;  // null: never polled
  bool stopped = false;                   // a poll said stop; the callbacks return kStopStatus
  // Model values at cachedCoef (the forward-difference Jacobian's base point).
  std::vector<double> cachedCoef;
  std::vector<double> cachedModel;
  bool cacheValid = false;
  std::vector<double> work;  // perturbed coefficients
};

// Polls the stop request (every kStopPollRows rows of a sweep); once it said stop, stays so.
bool stopNow(Problem& pb) {
  if (!pb.stopped && pb.stopRequested && (*pb.stopRequested)()) pb.stopped = true;
  return pb.stopped;
}

// Residuals model(x_i) - y_i. A non-finite model value becomes kPenalty, so that a trial step
// into a region where the model breaks down is simply rejected.
int residuals(const gsl_vector* c, void* params, gsl_vector* f) {
  Problem& pb = *static_cast<Problem*>(params);
  const double* coef = c->data;
  pb.cachedCoef.assign(coef, coef + pb.p);
  pb.cacheValid = true;
  for (int i = 0; i < pb.n; ++i) {
    if (i % kStopPollRows == 0 && stopNow(pb)) {
      pb.cacheValid = false;
      return kStopStatus;
    }
    const double m = (*pb.model)(pb.x[i], coef, pb.p);
    pb.cachedModel[i] = m;
    const double r = m - pb.y[i];
    f->data[i * f->stride] = std::isfinite(r) ? r : kPenalty;
    if (!std::isfinite(r)) pb.cacheValid = false;
  }
  return GSL_SUCCESS;
}

// Forward-difference Jacobian (step sqrt(eps)*|c_j|, as GSL's own), one model sweep per
// coefficient. A column whose forward step meets NaN/inf (the point sits on the edge of the
// model's domain) is taken with a backward step instead; GSL_EDOM if that fails too.
int fdJacobian(const gsl_vector* c, void* params, gsl_matrix* J) {
  Problem& pb = *static_cast<Problem*>(params);
  const double* coef = c->data;
  if (!pb.cacheValid || std::memcmp(pb.cachedCoef.data(), coef, pb.p * sizeof(double)) != 0) {
    for (int i = 0; i < pb.n; ++i) {
      if (i % kStopPollRows == 0 && stopNow(pb)) return kStopStatus;
      pb.cachedModel[i] = (*pb.model)(pb.x[i], coef, pb.p);
    }
    pb.cachedCoef.assign(coef, coef + pb.p);
    pb.cacheValid = true;
  }
  pb.work.assign(coef, coef + pb.p);
  const double eps = std::sqrt(DBL_EPSILON);
  for (int j = 0; j < pb.p; ++j) {
    double step = eps * std::fabs(coef[j]);
    if (step == 0.0) step = eps;
    bool ok = false;
    for (double dir : {1.0, -1.0}) {
      pb.work[j] = coef[j] + dir * step;
      const double h = pb.work[j] - coef[j];  // the step actually taken in floating point
      ok = true;
      for (int i = 0; i < pb.n && ok; ++i) {
        if (i % kStopPollRows == 0 && stopNow(pb)) {
          pb.work[j] = coef[j];
          return kStopStatus;
        }
        const double d = ((*pb.model)(pb.x[i], pb.work.data(), pb.p) - pb.cachedModel[i]) / h;
        J->data[i * J->tda + j] = d;
        ok = std::isfinite(d);
      }
      if (ok) break;
    }
    pb.work[j] = coef[j];
    if (!ok) return GSL_EDOM;
  }
  return GSL_SUCCESS;
}

// Analytic Jacobian: one callback per point fills that row of J.
int analyticJacobian(const gsl_vector* c, void* params, gsl_matrix* J) {
  Problem& pb = *static_cast<Problem*>(params);
  for (int i = 0; i < pb.n; ++i) {
    if (i % kStopPollRows == 0 && stopNow(pb)) return kStopStatus;
    double* row = J->data + i * J->tda;
    (*pb.jac)(pb.x[i], c->data, pb.p, row);
    for (int j = 0; j < pb.p; ++j)
      if (!std::isfinite(row[j])) return GSL_EDOM;
  }
  return GSL_SUCCESS;
}

// Fills fit (if given) and returns the mean squared error at coef; NaN if a value is not finite.
double evaluate(const Problem& pb, const double* coef, double* fit) {
  double ss = 0.0;
  for (int i = 0; i < pb.n; ++i) {
    const double m = (*pb.model)(pb.x[i], coef, pb.p);
    if (fit) fit[i] = m;
    const double r = m - pb.y[i];
    ss += r * r;
  }
  return std::isfinite(ss) ? ss / pb.n : NAN;
}

struct Workspace {
  gsl_multifit_nlinear_workspace* w = nullptr;
  ~Workspace() {
    if (w) gsl_multifit_nlinear_free(w);
  }
};

// How a run ended, before it becomes a FitRun or an Error.
enum Outcome {
  kConverged,
  kOutOfIterations,
  kStopped,
  kBadCount,
  kNullArray,
  kBadArgument,
  kOutOfMemory,
  kTooFewPoints,
  kBadCoefCount,
  kNotFinite,
  kSolverFailed,
};

// The solver proper: coef holds the initial guesses and returns the last iterate; fit the
// model at each x; mse the mean squared error.
Outcome runFit(const double* x, const double* y, double* fit, int n, int maxIters,
               const FitModelFunction& model, const FitJacobianFunction* jac, double* coef,
               int ncoef, double* mse, const FitProgress* progress,
               const FitStopRequested* stopRequested) {
  if (n < 1) return kBadCount;
  if (ncoef < 1) return kBadCoefCount;
  if (!x || !y || !coef || !model) return kNullArray;
  if (jac && !*jac) jac = nullptr;
  if (stopRequested && !*stopRequested) stopRequested = nullptr;
  if (n < ncoef) return kTooFewPoints;
  if (maxIters < 1) return kBadArgument;
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return kBadArgument;
  for (int j = 0; j < ncoef; ++j)
    if (!std::isfinite(coef[j])) return kBadArgument;

  // GSL's default error handler aborts the process; this program reports its own errors instead.
  static std::once_flag handlerOff;
  std::call_once(handlerOff, [] { gsl_set_error_handler_off(); });

  Problem pb;
  pb.x = x;
  pb.y = y;
  pb.n = n;
  pb.p = ncoef;
  pb.model = &model;
  pb.jac = jac;
  pb.stopRequested = stopRequested;
  pb.cachedModel.resize(n);

  // The initial guess must give a finite model everywhere: there is nothing to fall back to.
  if (!std::isfinite(evaluate(pb, coef, nullptr))) return kNotFinite;

  gsl_multifit_nlinear_parameters params = gsl_multifit_nlinear_default_parameters();
  params.trs = gsl_multifit_nlinear_trs_lm;
  params.scale = gsl_multifit_nlinear_scale_more;
  const double flops = static_cast<double>(n) * ncoef * ncoef;
  params.solver = flops > kLargeProblemFlops ? gsl_multifit_nlinear_solver_cholesky
                                             : gsl_multifit_nlinear_solver_qr;

  Workspace ws;
  ws.w = gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &params, n, ncoef);
  if (!ws.w) return kOutOfMemory;

  gsl_multifit_nlinear_fdf fdf;
  fdf.f = residuals;
  fdf.df = jac ? analyticJacobian : fdJacobian;
  fdf.fvv = nullptr;
  fdf.n = n;
  fdf.p = ncoef;
  fdf.params = &pb;

  std::vector<double> start(coef, coef + ncoef);
  gsl_vector_view c0 = gsl_vector_view_array(start.data(), ncoef);
  int st = gsl_multifit_nlinear_init(&c0.vector, &fdf, ws.w);
  if (pb.stopped) {  // the start values stand; fit and mse describe them
    if (mse) *mse = evaluate(pb, coef, fit);
    return kStopped;
  }
  if (st != GSL_SUCCESS) return st == GSL_EDOM ? kNotFinite : kSolverFailed;

  // Last accepted point at which the model and Jacobian were finite.
  std::vector<double> good(start);
  const gsl_vector* pos = gsl_multifit_nlinear_position(ws.w);
  const gsl_vector* res = gsl_multifit_nlinear_residual(ws.w);

  Outcome result = kOutOfIterations;
  for (int iter = 0; iter < maxIters; ++iter) {
    st = gsl_multifit_nlinear_iterate(ws.w);
    if (pb.stopped) {  // asked to stop inside the iteration: the last accepted iterate stands
      result = kStopped;
      break;
    }
    if (st == GSL_ENOPROG) {  // no step reduces the cost any more: converged to rounding
      result = kConverged;
      break;
    }
    if (st != GSL_SUCCESS) {
      result = st == GSL_EDOM ? kNotFinite : kSolverFailed;
      break;
    }
    bool penalised = false;
    for (int i = 0; i < n && !penalised; ++i)
      penalised = std::fabs(gsl_vector_get(res, i)) >= kPenalty;
    if (penalised) {  // the cost was already huge and a step into NaN territory looked better
      result = kNotFinite;
      break;
    }
    for (int j = 0; j < ncoef; ++j) good[j] = gsl_vector_get(pos, j);
    if (progress && *progress && !(*progress)(iter + 1)) {
      result = kStopped;
      break;
    }
    int info = 0;
    if (gsl_multifit_nlinear_test(kXtol, kGtol, 0.0, &info, ws.w) == GSL_SUCCESS) {
      result = kConverged;
      break;
    }
  }

  std::memcpy(coef, good.data(), ncoef * sizeof(double));
  const double m = evaluate(pb, coef, fit);
  if (mse) *mse = m;
  return result;
}

Failed failure(Outcome o) {
  using namespace analysis_errors;
  switch (o) {
    case kBadCount:
      return badCount();
    case kNullArray:
      return nullArray();
    case kBadArgument:
      return badArgument(
          "the iteration limit is below 1, or a point or an initial guess is not finite");
    case kOutOfMemory:
      return fail(ErrorKind::OutOfMemory, "not enough memory for the fit");
    case kTooFewPoints:
      return fail(ErrorKind::TooFewPoints, "fewer points than coefficients to fit");
    case kBadCoefCount:
      return fail(ErrorKind::BadCoefCount, "there is no coefficient to fit");
    case kNotFinite:
      return fail(ErrorKind::NotFinite, "the model gave a value that is not a finite number");
    default:
      break;
  }
  return fail(ErrorKind::SolverFailed, "the fit failed");
}

}  // namespace

Result<FitRun> fitNonLinear(std::span<const double> x, std::span<const double> y,
                            const FitModelFunction& model, std::span<const double> initial,
                            const FitOptions& options) {
  constexpr std::size_t kMaxCount = std::numeric_limits<int>::max();
  if (y.empty() || x.size() != y.size() || y.size() > kMaxCount) return failure(kBadCount);
  if (initial.empty() || initial.size() > kMaxCount) return failure(kBadCoefCount);
  if (!model) return failure(kNullArray);
  const int n = static_cast<int>(y.size()), ncoef = static_cast<int>(initial.size());
  const FitJacobianFunction& jac = options.jacobian;
  FitRun run;
  run.coef.assign(initial.begin(), initial.end());
  run.fit.assign(static_cast<std::size_t>(n), 0.0);
  const Outcome o = runFit(x.data(), y.data(), run.fit.data(), n, options.maxIterations, model,
                           jac ? &jac : nullptr, run.coef.data(), ncoef, &run.mse,
                           &options.progress, &options.stopRequested);
  if (o != kConverged && o != kOutOfIterations && o != kStopped) return failure(o);
  run.converged = o == kConverged;
  run.stopped = o == kStopped;
  return run;
}

}  // namespace mw
