// Fourier transforms on FFTW.
//
// The caller's separate real and imaginary arrays are copied into an interleaved, aligned
// buffer owned by the calling thread, transformed there in place and copied back (the inverse
// folds its 1/n into the copy). Measured on a 4M-point round trip this is ~1.7x faster than
// FFTW's split-array interface on the caller's arrays, copies included, because FFTW's SIMD
// kernels for interleaved data are its best.
//
// Plans are made once per (length, direction) and kept for the run, with FFTW_ESTIMATE: a
// measured plan costs far more than the transforms of a one-shot run (~1 s of planning for a
// 4,000-point scan whose filter takes microseconds), and for the long scans where a transform
// is costly, measuring found nothing faster than the estimate. FFTW's planner is not
// thread-safe, so planning happens under one mutex; executing a finished plan on new arrays
// is, so transforms in different threads run concurrently, each in its own buffer.
//
// Most of an estimated plan's cost for a short length is the planner's search (~5 ms for the
// 4096 points of a typical scan, more than its whole filter). The real-data plans of the
// power-of-two lengths up to 2^20 are recorded as FFTW wisdom at build time
// (tools/fft_wisdom), and a length's record is imported just before that length is first
// planned: the planner then finds its answer at once and builds the very plan its search
// would give, so the numbers are the same. The records are used only with the FFTW version
// and the processor features they were made with, and FFTW itself refuses a record whose
// solvers differ from its own.
#include <fftw3.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "core/analysis/analysis.h"
#include "core/analysis/errors.h"
#include "core/analysis/fft_cpu.h"
#include "core/analysis/fft_plans.h"

namespace mw {

namespace {

std::mutex gPlanMutex;
std::map<std::pair<long, int>, fftw_plan>* gPlans = nullptr;  // kept for the whole run
double gPlanSeconds = 0.0;

// The calling thread's interleaved work buffer, grown on demand and kept (a 4M-point spectrum
// needs 64 MB) so repeated transforms don't pay for allocation and page faults each time.
struct Buffer {
  fftw_complex* data = nullptr;
  long size = 0;
  ~Buffer() { fftw_free(data); }
  fftw_complex* get(long n) {
    if (n > size) {
      fftw_free(data);
      data = fftw_alloc_complex(static_cast<std::size_t>(n));
      size = data ? n : 0;
    }
    return data;
  }
};
thread_local Buffer tBuffer;

#include "fft_wisdom.inc"  // kRealPlanWisdom, made at build time

constexpr int kRecordedLengths =
    static_cast<int>(sizeof(kRealPlanWisdom) / sizeof(*kRealPlanWisdom));
bool gUseRecordedPlans = true;
std::uint32_t gRecordTried = 0;     // bit k: the record of length 2^k was offered to FFTW
std::uint32_t gRecordImported = 0;  // bit k: and FFTW took it

// Whether this run's FFTW and processor are those the records were made with.
bool recordsApply() {
  static const bool same = std::strcmp(fftw_version, kWisdomFftwVersion) == 0 &&
                           kWisdomCpuFeatures[0] != '\0' && fftCpuFeatures() == kWisdomCpuFeatures;
  return same;
}

// The exponent k of n = 2^k, or -1 when n is not a power of two.
int powerOfTwo(long n) {
  if (n <= 0 || (n & (n - 1)) != 0) return -1;
  int k = 0;
  while ((long{1} << k) < n) ++k;
  return k;
}

// Offers FFTW the recorded plans of length n, once per length, under the planner's lock.
void importRecordLocked(long n) {
  const int k = powerOfTwo(n);
  if (!gUseRecordedPlans || k < 0 || k >= kRecordedLengths) return;
  const std::uint32_t bit = std::uint32_t{1} << k;
  if (gRecordTried & bit) return;
  gRecordTried |= bit;
  if (kRealPlanWisdom[k][0] == '\0' || !recordsApply()) return;
  if (fftw_import_wisdom_from_string(kRealPlanWisdom[k])) gRecordImported |= bit;
}

// The cached in-place plan for length n and sign, made on first use with buf (n elements,
// fftw-aligned) as its array. Null if FFTW cannot plan.
fftw_plan planFor(long n, int sign, fftw_complex* buf) {
  std::lock_guard<std::mutex> lock(gPlanMutex);
  if (!gPlans) gPlans = new std::map<std::pair<long, int>, fftw_plan>;
  const auto key = std::make_pair(n, sign);
  auto it = gPlans->find(key);
  if (it != gPlans->end()) return it->second;
  const auto t0 = std::chrono::steady_clock::now();
  // FFTW_ESTIMATE leaves the array alone, so the caller's buffer serves for planning.
  fftw_plan plan = fftw_plan_dft_1d(static_cast<int>(n), buf, buf, sign, FFTW_ESTIMATE);
  gPlanSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (plan) (*gPlans)[key] = plan;
  return plan;
}

// Keys of the real-data plans in the cache, beside the complex ones' signs (-1 and +1).
constexpr int kRealForward = 2;
constexpr int kRealInverse = 3;

// Real-data transforms longer than this (points) are planned for each use, not kept.
constexpr long kLargestKeptRealPlan = long{1} << 20;

// A new in-place real-data plan (r2c for kRealForward, c2r for kRealInverse) for length n on
// buf (n/2 + 1 complex elements, fftw-aligned), made under the planner's lock. Null if FFTW
// cannot plan.
fftw_plan makeRealPlanLocked(long n, int kind, fftw_complex* buf) {
  const auto t0 = std::chrono::steady_clock::now();
  importRecordLocked(n);
  double* r = reinterpret_cast<double*>(buf);
  fftw_plan plan = kind == kRealForward
                       ? fftw_plan_dft_r2c_1d(static_cast<int>(n), r, buf, FFTW_ESTIMATE)
                       : fftw_plan_dft_c2r_1d(static_cast<int>(n), buf, r, FFTW_ESTIMATE);
  gPlanSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return plan;
}

fftw_plan makeRealPlan(long n, int kind, fftw_complex* buf) {
  std::lock_guard<std::mutex> lock(gPlanMutex);
  return makeRealPlanLocked(n, kind, buf);
}

// The cached in-place real-data plan for length n on buf. Null if FFTW cannot plan.
fftw_plan realPlanFor(long n, int kind, fftw_complex* buf) {
  std::lock_guard<std::mutex> lock(gPlanMutex);
  if (!gPlans) gPlans = new std::map<std::pair<long, int>, fftw_plan>;
  const auto key = std::make_pair(n, kind);
  auto it = gPlans->find(key);
  if (it != gPlans->end()) return it->second;
  fftw_plan plan = makeRealPlanLocked(n, kind, buf);
  if (plan) (*gPlans)[key] = plan;
  return plan;
}

Status transform(double* re, double* im, long n, int sign) {
  using namespace analysis_errors;
  if (n < 0 || n > INT32_MAX) return badCount();
  if (n == 0) return {};
  if (!re || !im) return nullArray();
  fftw_complex* z = tBuffer.get(n);
  if (!z) return outOfMemory();
  fftw_plan plan = planFor(n, sign, z);
  if (!plan) return outOfMemory();
  for (long i = 0; i < n; ++i) {
    z[i][0] = re[i];
    z[i][1] = im[i];
  }
  fftw_execute_dft(plan, z, z);
  const double s = sign == FFTW_FORWARD ? 1.0 : 1.0 / static_cast<double>(n);
  for (long i = 0; i < n; ++i) {
    re[i] = z[i][0] * s;
    im[i] = z[i][1] * s;
  }
  return {};
}

}  // namespace

Status fft(double* re, double* im, long n) { return transform(re, im, n, FFTW_FORWARD); }

Status inverseFft(double* re, double* im, long n) { return transform(re, im, n, FFTW_BACKWARD); }

Status realFft(const double* x, long n, double* re, double* im) {
  using namespace analysis_errors;
  if (n < 0 || n > INT32_MAX - 2) return badCount();
  if (n == 0) return {};
  if (!x || !re || !im) return nullArray();
  const long half = n / 2 + 1;
  fftw_complex* z = tBuffer.get(half);
  if (!z) return outOfMemory();
  fftw_plan plan = realPlanFor(n, kRealForward, z);
  if (!plan) return outOfMemory();
  double* r = reinterpret_cast<double*>(z);
  for (long i = 0; i < n; ++i) r[i] = x[i];
  fftw_execute_dft_r2c(plan, r, z);
  for (long k = 0; k < half; ++k) {
    re[k] = z[k][0];
    im[k] = z[k][1];
  }
  return {};
}

Status inverseRealFft(const double* re, const double* im, long n, double* x) {
  using namespace analysis_errors;
  if (n < 0 || n > INT32_MAX - 2) return badCount();
  if (n == 0) return {};
  if (!x || !re || !im) return nullArray();
  const long half = n / 2 + 1;
  fftw_complex* z = tBuffer.get(half);
  if (!z) return outOfMemory();
  fftw_plan plan = realPlanFor(n, kRealInverse, z);
  if (!plan) return outOfMemory();
  for (long k = 0; k < half; ++k) {
    z[k][0] = re[k];
    z[k][1] = im[k];
  }
  double* r = reinterpret_cast<double*>(z);
  fftw_execute_dft_c2r(plan, z, r);
  const double s = 1.0 / static_cast<double>(n);
  for (long i = 0; i < n; ++i) x[i] = r[i] * s;
  return {};
}

Status realFilterInPlace(long n, const std::function<void(double*)>& fill,
                         const std::function<void(double*)>& weigh,
                         const std::function<void(const double*)>& take,
                         const std::function<bool()>& stopped) {
  using namespace analysis_errors;
  const auto stop = [&] { return stopped && stopped(); };
  if (n < 0 || n > INT32_MAX - 2) return badCount();
  if (n == 0) return {};
  const long half = n / 2 + 1;
  fftw_complex* z = tBuffer.get(half);
  if (!z) return outOfMemory();
  double* r = reinterpret_cast<double*>(z);
  if (n <= kLargestKeptRealPlan) {
    fftw_plan forward = realPlanFor(n, kRealForward, z);
    fftw_plan inverse = forward ? realPlanFor(n, kRealInverse, z) : nullptr;
    if (!inverse) return outOfMemory();
    fill(r);
    if (stop()) return {};
    fftw_execute_dft_r2c(forward, r, z);
    if (stop()) return {};
    weigh(r);
    fftw_execute_dft_c2r(inverse, z, r);
    if (stop()) return {};
    take(r);
    return {};
  }
  // A long transform's plan holds tables as large as its data: each is made for its one use
  // and freed before the next is made (the same plans as kept ones, so the same values).
  auto once = [&](int kind) {
    fftw_plan plan = makeRealPlan(n, kind, z);
    if (!plan) return false;
    if (kind == kRealForward)
      fftw_execute_dft_r2c(plan, r, z);
    else
      fftw_execute_dft_c2r(plan, z, r);
    std::lock_guard<std::mutex> lock(gPlanMutex);
    fftw_destroy_plan(plan);
    return true;
  };
  fill(r);
  if (stop()) return {};
  if (!once(kRealForward)) return outOfMemory();
  if (stop()) return {};
  weigh(r);
  if (!once(kRealInverse)) return outOfMemory();
  if (stop()) return {};
  take(r);
  return {};
}

double fftPlanSeconds() {
  std::lock_guard<std::mutex> lock(gPlanMutex);
  return gPlanSeconds;
}

namespace fft_plans {

void forgetPlans(bool useRecorded) {
  std::lock_guard<std::mutex> lock(gPlanMutex);
  if (gPlans) {
    for (auto& [key, plan] : *gPlans) fftw_destroy_plan(plan);
    gPlans->clear();
  }
  fftw_forget_wisdom();
  gUseRecordedPlans = useRecorded;
  gRecordTried = 0;
  gRecordImported = 0;
}

bool recordsApply() { return mw::recordsApply(); }

bool recordUsed(long n) {
  std::lock_guard<std::mutex> lock(gPlanMutex);
  const int k = powerOfTwo(n);
  return k >= 0 && k < kRecordedLengths && (gRecordImported & (std::uint32_t{1} << k));
}

std::string realPlanText(long n, bool inverse) {
  std::lock_guard<std::mutex> lock(gPlanMutex);
  if (!gPlans) return {};
  auto it = gPlans->find(std::make_pair(n, inverse ? kRealInverse : kRealForward));
  if (it == gPlans->end()) return {};
  char* text = fftw_sprint_plan(it->second);
  std::string s = text ? text : "";
  std::free(text);
  return s;
}

}  // namespace fft_plans

}  // namespace mw
