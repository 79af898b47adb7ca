#include "core/formats/exports.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/text/chunks.h"
#include "core/text/output_file.h"

namespace mw {

namespace {

// printf formatting (not iostreams) so the numbers round exactly as "%.4f" / "%.1f" do.
void appendf(std::string& out, const char* fmt, double a) {
  char buf[400];
  const int n = std::snprintf(buf, sizeof buf, fmt, a);
  if (n > 0) out.append(buf, static_cast<std::size_t>(std::min<int>(n, sizeof buf - 1)));
}

// std::to_chars with a precision rounds exactly as printf's "%.Nf" does (the exact binary
// value, ties to even). A double has at most 309 integer digits, so 400 bytes always hold
// one value.
char* putFixedExact(char* p, double v, int decimals) {
  return std::to_chars(p, p + 400, v, std::chars_format::fixed, decimals).ptr;
}

// The same digits by integer arithmetic where that is provably the same rounding, which is
// several times faster (a 3,000,000-point listing is 6,000,000 numbers). t = v*10^decimals
// is off the exact product by at most |t|*2^-53; unless the exact product could lie on the
// other side of a rounding tie, rounding t half away from zero gives printf's digits. Values
// near a tie, beyond 1e15 or not finite go to putFixedExact.
char* putFixed(char* p, double v, int decimals) {
  static constexpr double kScale[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
  static constexpr long long kDiv[] = {1, 10, 100, 1000, 10000};
  const double t = std::fabs(v * kScale[decimals]);
  if (!(t < 1e15)) return putFixedExact(p, v, decimals);
  const double whole = std::trunc(t);
  const double frac = t - whole;  // exact: both are below 2^50
  if (std::fabs(frac - 0.5) <= t * 0x1p-50 + 0x1p-60) return putFixedExact(p, v, decimals);
  const long long r = static_cast<long long>(whole) + (frac > 0.5 ? 1 : 0);
  if (std::signbit(v)) *p++ = '-';  // printf keeps the sign of a value rounded to zero
  p = std::to_chars(p, p + 24, r / kDiv[decimals]).ptr;
  if (decimals > 0) {
    *p++ = '.';
    long long f = r % kDiv[decimals];
    for (int d = decimals - 1; d >= 0; --d) {
      p[d] = static_cast<char>('0' + f % 10);
      f /= 10;
    }
    p += decimals;
  }
  return p;
}

// y as the export writes it: one decimal, or the shortest text that reads back exactly.
char* putY(char* p, double y, YText form) {
  if (form == YText::OneDecimal) return putFixed(p, y, 1);
  return std::to_chars(p, p + 400, y).ptr;
}

// "x    y\n" with x at four decimals.
void appendListingLine(std::string& out, double x, double y, YText form) {
  char buf[820];
  char* p = putFixed(buf, x, 4);
  std::memcpy(p, "    ", 4);
  p = putY(p + 4, y, form);
  *p++ = '\n';
  out.append(buf, static_cast<std::size_t>(p - buf));
}

void appendListingLines(std::string& out, double x0, double dx, std::span<const double> y,
                        std::size_t from, std::size_t to, YText form) {
  for (std::size_t i = from; i < to; ++i)
    appendListingLine(out, x0 + static_cast<double>(i) * dx, y[i], form);
}

void appendListingLines(std::string& out, std::span<const double> x, std::span<const double> y,
                        std::size_t from, std::size_t to, YText form) {
  for (std::size_t i = from; i < to; ++i) appendListingLine(out, x[i], y[i], form);
}

void appendHead(std::string& out, std::string_view date, std::string_view time, double start,
                double step, std::size_t count) {
  out += "DATE ";
  out += date;
  out += " TIME ";
  out += time;
  out += " \n";
  out += "math result\n";
  appendf(out, "%.4f ", start);
  appendf(out, "%.6f ", step);
  out += std::to_string(count);
  out += " 1 1 START\n";
}

// Values i in [from, to); `from` is a multiple of ten so the lines break every ten values.
void appendValueLines(std::string& out, std::span<const double> v, std::size_t from, std::size_t to,
                      YText form) {
  for (std::size_t i = from; i < to; ++i) {
    char buf[410];
    char* p = putY(buf, v[i], form);
    *p++ = ' ';
    out.append(buf, static_cast<std::size_t>(p - buf));
    if ((i + 1) % 10 == 0 || i + 1 == v.size()) out += '\n';
  }
}

bool put(std::FILE* f, const std::string& s) {
  return s.empty() || std::fwrite(s.data(), 1, s.size(), f) == s.size();
}

constexpr std::size_t kChunk = 8192;                   // points formatted per write
constexpr std::size_t kParallelListing = 32 * kChunk;  // points from which every core formats

}  // namespace

namespace {

// The lines [0, n) formatted by format(buf, from, to) kChunk at a time and written in order. A
// long listing is formatted on every core, a round of chunks at once (one buffer per chunk of
// the round), and each round written in order: the same bytes as one pass.
template <class Format>
bool writeChunks(std::FILE* f, std::size_t n, Format&& format) {
  const unsigned threads = n >= kParallelListing ? chunkThreads({}) : 1;
  std::vector<std::string> bufs(threads);
  for (std::size_t i = 0; i < n; i += kChunk * threads) {
    const std::size_t round = std::min<std::size_t>(threads, (n - i + kChunk - 1) / kChunk);
    runChunks(round, threads, [&](std::size_t c) {
      const std::size_t from = i + c * kChunk;
      bufs[c].clear();
      format(bufs[c], from, std::min(n, from + kChunk));
    });
    for (std::size_t c = 0; c < round; ++c)
      if (!put(f, bufs[c])) return false;
  }
  return true;
}

}  // namespace

YText yTextFor(std::span<const double> y) {
  for (double v : y) {
    char buf[410];
    char* end = putFixed(buf, v, 1);
    double back = 0;
    const auto r = std::from_chars(buf, end, back);
    if (r.ec != std::errc() || r.ptr != end || !(back == v)) return YText::Shortest;
  }
  return YText::OneDecimal;
}

std::string yTextNote(YText t) {
  if (t == YText::OneDecimal) return {};
  return "y written in full (the shortest form that reads back exactly): one decimal would "
         "have changed the values";
}

namespace {

bool writeListing(std::FILE* f, double x0, double dx, std::span<const double> y, YText form) {
  return writeChunks(f, y.size(), [&](std::string& buf, std::size_t from, std::size_t to) {
    appendListingLines(buf, x0, dx, y, from, to, form);
  });
}

bool writeListing(std::FILE* f, std::span<const double> x, std::span<const double> y, YText form) {
  return writeChunks(f, std::min(x.size(), y.size()),
                     [&](std::string& buf, std::size_t from, std::size_t to) {
                       appendListingLines(buf, x, y, from, to, form);
                     });
}

bool writeRecord(std::FILE* f, std::string_view date, std::string_view time, double start,
                 double step, std::span<const double> values, YText form) {
  std::string buf;
  appendHead(buf, date, time, start, step, values.size());
  if (!put(f, buf)) return false;
  for (std::size_t i = 0; i < values.size(); i += kChunk * 10) {
    buf.clear();
    appendValueLines(buf, values, i, std::min(values.size(), i + kChunk * 10), form);
    if (!put(f, buf)) return false;
  }
  return true;
}

Result<Exported> written(Result<Written>&& r, YText form) {
  if (!r) return Failed(std::move(r.error()));
  return Exported{std::move(*r), form};
}

}  // namespace

bool writeTwoColumnListing(std::FILE* f, double x0, double dx, std::span<const double> y) {
  return writeListing(f, x0, dx, y, yTextFor(y));
}

bool writeTwoColumnListing(std::FILE* f, std::span<const double> x, std::span<const double> y) {
  return writeListing(f, x, y, yTextFor(y.first(std::min(x.size(), y.size()))));
}

bool writeKelvraRecord(std::FILE* f, std::string_view date, std::string_view time, double start,
                       double step, std::span<const double> values) {
  return writeRecord(f, date, time, start, step, values, yTextFor(values));
}

Result<Written> appendToFile(const std::string& path,
                             const std::function<bool(std::FILE*)>& write) {
  return writeOutput(path, WriteMode::Append, write);
}

Result<Exported> exportTwoColumn(const std::string& path, double x0, double dx,
                                 std::span<const double> y) {
  const YText form = yTextFor(y);
  return written(appendToFile(path, [&](std::FILE* f) { return writeListing(f, x0, dx, y, form); }),
                 form);
}

Result<Exported> exportTwoColumn(const std::string& path, std::span<const double> x,
                                 std::span<const double> y) {
  const YText form = yTextFor(y.first(std::min(x.size(), y.size())));
  return written(appendToFile(path, [&](std::FILE* f) { return writeListing(f, x, y, form); }),
                 form);
}

Result<Exported> exportKelvra(const std::string& path, std::string_view date, std::string_view time,
                              double start, double step, std::span<const double> values) {
  const YText form = yTextFor(values);
  return written(appendToFile(path,
                              [&](std::FILE* f) {
                                return writeRecord(f, date, time, start, step, values, form);
                              }),
                 form);
}

DateTimeText currentDateTime() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char date[32] = "", time[32] = "";
  std::strftime(date, sizeof date, "%m/%d/%Y", &tm);
  std::strftime(time, sizeof time, "%H:%M:%S", &tm);
  return {date, time};
}

}  // namespace mw
