#include "core/formats/free_values.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/text/memory.h"

namespace mw {

namespace {

inline bool isSpace(char c) { return isBlank(c, Blanks::AnySpace); }

// The most values a stretch of `bytes` characters can hold: each value takes at least one
// character and one separator. Used to size arrays from what the file can really hold, so
// a declared count of two billion points does not allocate gigabytes.
long long maxValuesIn(std::size_t bytes) { return static_cast<long long>((bytes + 1) / 2); }

}  // namespace

bool readIntToken(const char*& p, const char* end, long long& out) {
  // Integers take any '+' (as they always have); reals refuse "+-".
  constexpr NumberRules kInteger{Blanks::AnySpace, PlusSign::Any, OutOfRange::Saturate, false};
  const char* q = p;
  long long v = 0;
  if (!readNumber<kInteger>(q, end, v)) return false;
  // A fraction ("4000.0") is allowed and dropped; anything else makes the token no integer.
  if (q < end && *q == '.') {
    ++q;
    while (q < end && *q >= '0' && *q <= '9') ++q;
  }
  if (q < end && !isSpace(*q)) return false;
  out = v;
  p = q;
  return true;
}

bool readRealToken(const char*& p, const char* end, double& out) {
  return readNumber<kDataNumber>(p, end, out);
}

// One free-format value, rounded to single precision as the instruments wrote it.
static bool readDataValue(const char*& p, const char* end, double& out) {
  constexpr NumberRules kSingle{Blanks::AnySpace, PlusSign::NotBeforeSign, OutOfRange::Reject, true,
                                TokenEnd::Blank};
  float f;
  if (readNumber<kSingle>(p, end, f)) {
    out = static_cast<double>(f);
    return true;
  }
  return readNumber<kDataNumber>(p, end, out);
}

int clampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

Result<void> readFreeValues(const char* p, const char* end, long long npts, int ncols, double scale,
                            Scan& s, int number) {
  const long long possible = maxValuesIn(static_cast<std::size_t>(end - p)) / ncols;
  if (std::min(npts, possible) > kMaxReadPoints) {
    auto e =
        fail(ErrorKind::TooLarge,
             "scan " + std::to_string(number) + " has more than " + std::to_string(kMaxReadPoints) +
                 " points, more than are read at once: split it into smaller scans");
    e.error().scansFound = number;
    return e;
  }
  const long cap = static_cast<long>(std::max<long long>(1, std::min(npts, possible)));
  s.xy.reserve(static_cast<std::size_t>(cap) * (ncols + 1));
  adviseHugePages(s.xy);
  s.xy.assign(static_cast<std::size_t>(cap) * (ncols + 1), 0.0);
  double* xy = s.xy.data();
  long done = 0;
  bool ranOut = false;
  for (; done < cap && !ranOut; ++done) {
    for (int c = 0; c < ncols; ++c) {
      double v;
      // A value that the scale (1e21 for scaled files) would carry past a double's range
      // is no value either: a reader never hands on an infinity.
      if (!readDataValue(p, end, v) || !std::isfinite(v * scale)) {
        ranOut = true;
        break;
      }
      xy[static_cast<std::size_t>(c + 1) * cap + done] = v * scale;
    }
    if (ranOut) break;
  }
  long kept = done;
  if (kept < 1) kept = 1;
  if (kept < cap) {
    // Close up the blocks: block k moves from k*cap to k*kept (never forward).
    for (int k = 1; k <= ncols; ++k)
      std::memmove(xy + static_cast<std::size_t>(k) * kept, xy + static_cast<std::size_t>(k) * cap,
                   sizeof(double) * kept);
    s.xy.resize(static_cast<std::size_t>(kept) * (ncols + 1));
    xy = s.xy.data();
  }
  s.npts = static_cast<int>(kept);
  s.ncols = ncols;
  for (long i = 0; i < kept; ++i) xy[i] = s.start + static_cast<double>(i) * s.step;
  return {};
}

Result<void> checkFiniteX(const Scan& s, int number) {
  // x grows or falls steadily with i, so the last point is the one that can overflow.
  if (std::isfinite(s.step) && std::isfinite(s.start + (s.npts - 1.0) * s.step)) return {};
  auto e = fail(ErrorKind::BadHeading,
                "scan " + std::to_string(number) +
                    ": its x values (start plus a multiple of the step) pass the range of a "
                    "double");
  e.error().scansFound = number;
  return e;
}

Failed endOfFile(int found) {
  auto e = fail(ErrorKind::EndOfFile, "end of file reached after " + std::to_string(found) +
                                          (found == 1 ? " scan" : " scans"));
  e.error().scansFound = found;
  return e;
}

Failed badScanNumber(int wanted) {
  return fail(ErrorKind::BadScanNumber, "scan number " + std::to_string(wanted) +
                                            " does not exist: scans are numbered from 1");
}

}  // namespace mw
