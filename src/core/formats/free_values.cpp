#include "core/formats/free_values.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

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

namespace {

// Where the values of a scan go: value v (point v / ncols, column v % ncols) into block
// column + 1 of xy, each block cap long.
struct ValueSink {
  double* xy;
  long cap;
  int ncols;
  void put(long long v, double value) const {
    xy[static_cast<std::size_t>(v % ncols + 1) * cap + static_cast<std::size_t>(v / ncols)] = value;
  }
};

// The next value of [p, end) times scale; false (p left alone) when the next token is no
// value, or the scale would carry it past a double's range (a reader never hands on an
// infinity).
bool readScaledValue(const char*& p, const char* end, double scale, double& out) {
  double v;
  if (!readDataValue(p, end, v) || !std::isfinite(v * scale)) return false;
  out = v * scale;
  return true;
}

// The values of one stretch of whole lines, parsed on its own: at most `most` of them, up to
// the end of the stretch or the first token that is no value.
struct ValuePiece {
  std::string_view text;
  std::vector<double> values;
  bool stopped = false;  // a token that is no value ends the scan's values here
  long long first = 0;   // index of its first value in the scan
};

void parseValuePiece(ValuePiece& piece, long long most, double scale) {
  const char* p = piece.text.data();
  const char* const end = p + piece.text.size();
  double v;
  while (static_cast<long long>(piece.values.size()) < most) {
    if (readScaledValue(p, end, scale, v)) {
      piece.values.push_back(v);
      continue;
    }
    while (p < end && isSpace(*p)) ++p;
    piece.stopped = p < end;  // something other than blanks follows
    return;
  }
}

// Reads up to `needed` values from p on, the first ones on this thread and the rest, in a
// large scan, in pieces on every core; returns how many were read (they end at the first
// token that is no value).
long long readValues(const char* p, const char* end, long long needed, double scale,
                     const ValueSink& sink, const ChunkPolicy& policy) {
  const bool forced = policy.chunkBytes > 0;
  const bool large = static_cast<std::size_t>(end - p) >= kParallelMinBytes;
  // Bytes read on this thread first: enough to tell how many bytes a value takes.
  const std::size_t headBytes = forced ? 0 : (large ? std::size_t{1} << 16 : SIZE_MAX);
  const char* const p0 = p;
  long long got = 0;
  double v;
  while (got < needed && (got < sink.ncols || static_cast<std::size_t>(p - p0) < headBytes)) {
    if (!readScaledValue(p, end, scale, v)) return got;
    sink.put(got++, v);
  }
  const unsigned threads = chunkThreads(policy);
  while (got < needed) {
    // A window of the text that should hold the values still needed, judged from the bytes
    // per value so far, ending at a line end; a window too short is followed by another.
    const double bytesPerValue = static_cast<double>(p - p0) / static_cast<double>(got);
    const double guess = static_cast<double>(needed - got) * bytesPerValue;
    const std::size_t rest = static_cast<std::size_t>(end - p);
    if (rest == 0) return got;
    std::size_t want =
        forced ? static_cast<std::size_t>(guess) : static_cast<std::size_t>(guess * 1.05) + 4096;
    want = std::clamp<std::size_t>(want, 1, rest);
    std::string_view window(p, rest);
    const std::size_t cut = window.find_first_of("\r\n", want - 1);
    window = window.substr(0, cut == std::string_view::npos ? rest : cut + 1);
    std::vector<ValuePiece> pieces;
    for (std::string_view t : splitAtLineEnds(window, policy)) pieces.push_back(ValuePiece{t, {}});
    const long long most = needed - got;
    runChunks(pieces.size(), threads,
              [&](std::size_t i) { parseValuePiece(pieces[i], most, scale); });
    // In file order: the values up to the first stop, at most the ones still needed.
    bool stop = false;
    std::size_t used = 0;
    long long next = got;
    for (; used < pieces.size() && next < needed && !stop; ++used) {
      ValuePiece& piece = pieces[used];
      piece.first = next;
      const long long take = std::min(static_cast<long long>(piece.values.size()), needed - next);
      piece.values.resize(static_cast<std::size_t>(take));
      next += take;
      stop = piece.stopped;
    }
    runChunks(used, threads, [&](std::size_t i) {
      const ValuePiece& piece = pieces[i];
      for (std::size_t k = 0; k < piece.values.size(); ++k)
        sink.put(piece.first + static_cast<long long>(k), piece.values[k]);
    });
    got = next;
    p = window.data() + window.size();
    if (stop) return got;
  }
  return got;
}

}  // namespace

Result<void> readFreeValues(const char* p, const char* end, long long npts, int ncols, double scale,
                            Scan& s, int number, const ChunkPolicy& policy) {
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
  const long long got = readValues(p, end, static_cast<long long>(cap) * ncols, scale,
                                   ValueSink{xy, cap, ncols}, policy);
  // Complete points only, but at least one (its unread values stay 0).
  long kept = static_cast<long>(got / ncols);
  if (kept < 1) kept = 1;
  if (kept < cap) {
    // Close up the blocks: block k moves from k*cap to k*kept (never forward).
    for (int k = 1; k <= ncols; ++k)
      std::memmove(xy + static_cast<std::size_t>(k) * kept, xy + static_cast<std::size_t>(k) * cap,
                   sizeof(double) * kept);
    s.xy.resize(static_cast<std::size_t>(kept) * (ncols + 1));
    xy = s.xy.data();
  }
  s.pointCount = static_cast<int>(kept);
  s.columnCount = ncols;
  for (long i = 0; i < kept; ++i) xy[i] = s.start + static_cast<double>(i) * s.step;
  return {};
}

Result<void> checkFiniteX(const Scan& s, int number) {
  // x grows or falls steadily with i, so the last point is the one that can overflow.
  if (std::isfinite(s.step) && std::isfinite(s.start + (s.pointCount - 1.0) * s.step)) return {};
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
