// Spectrum data-file readers. Every reader works on the whole file held in memory: lines are
// split on '\n' (a '\r' before it is dropped, so CRLF files read like LF files), lines of any
// length are whole lines, and numbers are parsed with std::from_chars, which ignores the
// process locale (the GUI runs under the user's locale, where strtod may expect a comma).
#include "core/formats/data_file.h"

#include <sys/stat.h>
#ifdef __linux__
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace mw {

namespace {

// ---------------------------------------------------------------------------------------
// Memory

// Reserves room for n elements without touching it and, for large arrays on Linux, asks for
// transparent huge pages first. A 3,000,000-point scan fills about 100 MB that is written
// once right after allocation; with 4 KB pages each first touch is a page fault, and those
// faults cost more than the parsing itself on some machines (virtual machines above all).
template <class Container>
void reserveLarge(Container& c, std::size_t n) {
  c.reserve(n);
#ifdef __linux__
  const std::size_t bytes = n * sizeof(typename Container::value_type);
  if (bytes >= (std::size_t{4} << 20)) {
    const auto b = reinterpret_cast<std::uintptr_t>(c.data());
    const std::uintptr_t lo = (b + 4095) & ~std::uintptr_t{4095};
    const std::uintptr_t hi = (b + bytes) & ~std::uintptr_t{4095};
    if (hi > lo) madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);
  }
#endif
}

// ---------------------------------------------------------------------------------------
// Lines

struct LineCursor {
  const char* p;
  const char* end;

  explicit LineCursor(std::string_view text) : p(text.data()), end(text.data() + text.size()) {}

  bool atEnd() const { return p >= end; }

  // The next line without its line end; false at the end of the text. A final line without
  // a '\n' is still a line.
  bool next(std::string_view& line) {
    if (p >= end) return false;
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    const char* stop = nl ? nl : end;
    const char* e = stop;
    if (e > p && e[-1] == '\r') --e;
    line = std::string_view(p, static_cast<size_t>(e - p));
    p = nl ? nl + 1 : end;
    return true;
  }
};

inline bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isEmptyLine(std::string_view line) {
  for (char c : line)
    if (!isSpace(c)) return false;
  return true;
}

// ---------------------------------------------------------------------------------------
// Numbers

// When from_chars reports a number out of range, the text is still a number: like scanf,
// an overflow becomes +-infinity and an underflow a signed zero. Decided from the text:
// a negative exponent or an all-zero integer part (without a positive exponent) underflows.
template <class T>
T outOfRangeValue(const char* b, const char* e) {
  bool neg = false;
  if (b < e && (*b == '-' || *b == '+')) neg = (*b++ == '-');
  bool intNonZero = false;
  const char* q = b;
  for (; q < e && *q >= '0' && *q <= '9'; ++q)
    if (*q != '0') intNonZero = true;
  bool expNeg = false, hasExp = false;
  for (const char* r = q; r < e; ++r) {
    if (*r == 'e' || *r == 'E') {
      hasExp = true;
      expNeg = r + 1 < e && r[1] == '-';
      break;
    }
  }
  const bool underflow = hasExp ? expNeg : !intNonZero;
  const T v = underflow ? T(0) : HUGE_VAL;
  return neg ? -v : v;
}

// Parses a real at p (no leading blanks skipped; a leading '+' is accepted, as scanf does).
// On success stores the value, advances p and returns true.
template <class T>
bool parseReal(const char*& p, const char* end, T& out) {
  const char* b = p;
  const char* s = b;
  if (s < end && *s == '+') {
    ++s;
    if (s < end && (*s == '-' || *s == '+')) return false;
  }
  T v{};
  auto r = std::from_chars(s, end, v, std::chars_format::general);
  if (r.ec == std::errc::invalid_argument) return false;
  if (r.ec == std::errc::result_out_of_range) v = outOfRangeValue<T>(b, r.ptr);
  out = v;
  p = r.ptr;
  return true;
}

// An integer token: the integer at the start of the next blank-separated token (so "4000.0"
// gives 4000); values beyond the int range are clamped. False when the token does not start
// with an integer.
bool parseIntToken(const char*& p, const char* end, long long& out) {
  while (p < end && isSpace(*p)) ++p;
  const char* s = p;
  if (s < end && *s == '+') ++s;
  long long v = 0;
  auto r = std::from_chars(s, end, v);
  if (r.ec == std::errc::invalid_argument) return false;
  if (r.ec == std::errc::result_out_of_range) v = (*s == '-') ? LLONG_MIN : LLONG_MAX;
  out = v;
  p = r.ptr;
  while (p < end && !isSpace(*p)) ++p;  // rest of the token
  return true;
}

// A real token: the real at the start of the next blank-separated token.
bool parseRealToken(const char*& p, const char* end, double& out) {
  while (p < end && isSpace(*p)) ++p;
  if (!parseReal(p, end, out)) return false;
  while (p < end && !isSpace(*p)) ++p;
  return true;
}

int clampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// Free-format values: separated by any white space, line breaks carry no meaning. Reads
// the next value with single precision; false at the end of the text or at anything that
// is not a number.
inline bool nextFreeFloat(const char*& p, const char* end, double& out) {
  while (p < end && isSpace(*p)) ++p;
  if (p >= end) return false;
  float f;
  if (!parseReal(p, end, f)) return false;
  out = static_cast<double>(f);
  return true;
}

// The most values a stretch of `bytes` characters can hold: each value takes at least one
// character and one separator. Used to size arrays from what the file can really hold, so
// a declared count of two billion points does not allocate gigabytes.
long long maxValuesIn(std::size_t bytes) { return static_cast<long long>((bytes + 1) / 2); }

std::string eofMessage(int found) {
  return "end of file reached after " + std::to_string(found) + (found == 1 ? " scan" : " scans");
}

ScanRead badScanNumber(int wanted) {
  ScanRead r;
  r.status = ReadStatus::BadScanNumber;
  r.message =
      "scan number " + std::to_string(wanted) + " does not exist: scans are numbered from 1";
  return r;
}

// Reads npts points of ncols free-format values (point 0's columns 1..ncols, then point 1,
// ...) starting at p into s.xy (blocks 1..ncols) and fills block 0 with FSa + i*FSb. If the
// values run out, the scan keeps the complete points read (at least one; values of that
// first point that could not be read stay 0).
void readValues(const char* p, const char* end, long long npts, int ncols, double scale, Scan& s) {
  const long long possible = maxValuesIn(static_cast<std::size_t>(end - p)) / ncols;
  const long cap = static_cast<long>(std::max<long long>(1, std::min(npts, possible)));
  reserveLarge(s.xy, static_cast<std::size_t>(cap) * (ncols + 1));
  s.xy.assign(static_cast<std::size_t>(cap) * (ncols + 1), 0.0);
  double* xy = s.xy.data();
  long done = 0;
  bool ran_out = false;
  for (; done < cap && !ran_out; ++done) {
    for (int c = 0; c < ncols; ++c) {
      double v;
      if (!nextFreeFloat(p, end, v)) {
        ran_out = true;
        break;
      }
      xy[static_cast<std::size_t>(c + 1) * cap + done] = v * scale;
    }
    if (ran_out) break;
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
  for (long i = 0; i < kept; ++i) xy[i] = s.FSa + static_cast<double>(i) * s.FSb;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool containsNoCase(std::string_view hay, std::string_view needle) {
  if (needle.size() > hay.size()) return false;
  for (std::size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    std::size_t k = 0;
    while (k < needle.size() && lower(hay[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return true;
  }
  return false;
}

}  // namespace

// -----------------------------------------------------------------------------------------

DataFormat dataFormatFromPath(std::string_view path) {
  if (containsNoCase(path, ".lwa") || containsNoCase(path, ".bwo") || containsNoCase(path, ".hp"))
    return DataFormat::MultiScan;
  if (containsNoCase(path, ".xsc")) return DataFormat::Scaled;
  return DataFormat::TwoColumn;
}

const char* dataFormatName(DataFormat f) {
  switch (f) {
    case DataFormat::TwoColumn:
      return "two-column";
    case DataFormat::MultiScan:
      return "multi-scan";
    case DataFormat::Scaled:
      return "scaled";
  }
  return "two-column";
}

// Two-column file. Line 1 is the header; a later line is a point when it starts with two
// numbers separated by blanks, tabs, commas or semicolons (anything after them is ignored).
// Other lines (blank lines, comments, column names) are skipped rather than turned into
// points without values.
ScanRead readTwoColumn(std::string_view text, int maxlines) {
  ScanRead r;
  r.scan.scanNumber = 1;
  // Count the lines first (at most maxlines) so the arrays are sized once.
  long lines = 0;
  {
    const char* p = text.data();
    const char* end = p + text.size();
    const long limit = std::max(0, maxlines);
    while (p < end && lines < limit) {
      const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      ++lines;
      p = nl ? nl + 1 : end;
    }
  }
  LineCursor cur(text);
  std::string_view line;
  if (lines < 1 || !cur.next(line)) {
    r.status = ReadStatus::NoPoints;
    r.message = text.empty()
                    ? "the file is empty: no header line and no points"
                    : "no line is read (the line limit is " + std::to_string(maxlines) + ")";
    return r;
  }
  r.scan.header.assign(line);
  const long cap = lines - 1;
  if (cap < 1) {
    r.status = ReadStatus::NoPoints;
    r.message = "no points: the file holds only its header line";
    return r;
  }
  reserveLarge(r.scan.xy, static_cast<std::size_t>(cap) * 2);
  r.scan.xy.resize(static_cast<std::size_t>(cap) * 2);
  double* x = r.scan.xy.data();
  double* y = x + cap;
  long n = 0;
  const char* p = cur.p;
  const char* end = cur.end;
  for (long li = 1; li < lines && p < end; ++li) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    const char* e = nl ? nl : end;
    const char* q = p;
    p = nl ? nl + 1 : end;
    while (q < e && (*q == ' ' || *q == '\t')) ++q;
    double xv, yv;
    if (!parseReal(q, e, xv)) continue;
    const char* sep = q;
    while (q < e && (*q == ' ' || *q == '\t' || *q == ',' || *q == ';')) ++q;
    // Two numbers need something between them unless the second carries its own sign
    // ("1-2" is 1 and -2, as scanf reads it).
    if (q == sep && !(q < e && (*q == '-' || *q == '+'))) continue;
    if (!parseReal(q, e, yv)) continue;
    x[n] = xv;
    y[n] = yv;
    ++n;
  }
  if (n == 0) {
    r.status = ReadStatus::NoPoints;
    r.message = "no points: none of the " + std::to_string(cap) + (cap == 1 ? " line" : " lines") +
                " after the header holds two numbers";
    r.scan.xy.clear();
    return r;
  }
  r.truncated = p < end;  // the line limit stopped the reading
  if (n < cap) {
    std::memmove(x + n, y, sizeof(double) * n);
    r.scan.xy.resize(static_cast<std::size_t>(n) * 2);
  }
  r.scan.npts = static_cast<int>(n);
  r.scan.ncols = 1;
  r.scan.declaredN = static_cast<int>(n);
  r.scan.declaredC = 1;
  r.scan.FSa = r.scan.xy[0];
  r.scan.FSb = n > 1 ? r.scan.xy[1] - r.scan.xy[0] : 0.0;
  r.scansFound = 1;
  return r;
}

namespace {

// One record head of a multi-scan file.
struct RecordHead {
  std::string_view date, header, param;
  const char* values;  // first byte after the parameter line
};

// Walks the record heads of a multi-scan file in order: a date line (any line holding
// "DATE"), the next line as header, then the next non-empty line as parameter line. Calls
// visit(number, head) for each complete head until it returns false; returns the number of
// complete heads seen. The search for the next date line starts right after a parameter
// line, so the values in between are skipped.
template <class Visit>
int walkRecords(std::string_view text, Visit&& visit) {
  LineCursor cur(text);
  int found = 0;
  for (;;) {
    // The next line holding "DATE": search the rest of the text at once, then take the
    // whole line around the hit.
    std::string_view rest(cur.p, static_cast<size_t>(cur.end - cur.p));
    const std::size_t hit = rest.find("DATE");
    if (hit == std::string_view::npos) return found;
    const std::size_t ls = rest.rfind('\n', hit);
    cur.p += (ls == std::string_view::npos) ? 0 : ls + 1;
    RecordHead h;
    cur.next(h.date);
    if (!cur.next(h.header)) return found;
    bool haveParam = false;
    const char* paramStart = cur.p;
    while (true) {
      paramStart = cur.p;
      if (!cur.next(h.param)) break;
      if (!isEmptyLine(h.param)) {
        haveParam = true;
        break;
      }
    }
    if (!haveParam) return found;
    // A date line where the parameter line should be: the record was cut short (an
    // interrupted acquisition). It is no scan; the date line starts the next record instead
    // of being taken as a broken parameter line, which would hide that record.
    if (h.param.find("DATE") != std::string_view::npos) {
      cur.p = paramStart;
      continue;
    }
    ++found;
    h.values = cur.p;
    if (!visit(found, h)) return found;
  }
}

// Parses record `number`: its parameter line (start, step, N, two unused integers, C) and
// its N x C free-format values.
ScanRead parseRecord(int number, const RecordHead& h, const char* end) {
  ScanRead r;
  Scan& s = r.scan;
  s.scanNumber = number;
  s.date.assign(h.date);
  s.header.assign(h.header);
  s.paramLine.assign(h.param);
  r.scansFound = number;
  const char* q = h.param.data();
  const char* qe = q + h.param.size();
  double start = 0, step = 0;
  long long N = 0;
  if (!parseRealToken(q, qe, start) || !parseRealToken(q, qe, step) || !parseIntToken(q, qe, N)) {
    r.status = ReadStatus::BadHeading;
    r.message = "scan " + std::to_string(number) +
                ": the parameter line does not hold start, step and number of points: \"" +
                std::string(h.param) + "\"";
    return r;
  }
  // Two unused integers, then the column count; anything missing (the export writes
  // "START" there) or outside 1..9 means one column.
  long long unused1 = 0, unused2 = 0, C = 1;
  if (!parseIntToken(q, qe, unused1) || !parseIntToken(q, qe, unused2) ||
      !parseIntToken(q, qe, C) || C < 1 || C > 9)
    C = 1;
  s.declaredN = clampToInt(N);
  s.declaredC = static_cast<int>(C);
  s.FSa = start;
  s.FSb = step;
  readValues(h.values, end, N <= 0 ? 1 : N, static_cast<int>(C), 1.0, s);
  return r;
}

}  // namespace

// Multi-scan record file: records of date line, header line, optional empty lines,
// parameter line, then N x C free-format values.
ScanRead readMultiScan(std::string_view text, int wanted) {
  if (wanted < 1) return badScanNumber(wanted);
  ScanRead r;
  bool got = false;
  const int found = walkRecords(text, [&](int number, const RecordHead& h) {
    if (number < wanted) return true;
    r = parseRecord(number, h, text.data() + text.size());
    got = true;
    return false;
  });
  if (got) return r;
  r.status = ReadStatus::EndOfFile;
  r.scansFound = found;
  r.message = eofMessage(found);
  return r;
}

int forEachMultiScan(std::string_view text, const std::function<bool(ScanRead&&)>& visit) {
  return walkRecords(text, [&](int number, const RecordHead& h) {
    return visit(parseRecord(number, h, text.data() + text.size()));
  });
}

// Scaled single-column file: scan n's heading is line n ("word start end N"), its N values
// follow in free format and are stored multiplied by 1e21.
ScanRead readScaled(std::string_view text, int wanted) {
  if (wanted < 1) return badScanNumber(wanted);
  ScanRead r;
  LineCursor cur(text);
  std::string_view line;
  int seen = 0;
  while (seen < wanted && cur.next(line)) ++seen;
  if (seen < wanted) {
    r.status = ReadStatus::EndOfFile;
    r.scansFound = seen;
    r.message = eofMessage(seen);
    return r;
  }
  Scan& s = r.scan;
  s.scanNumber = wanted;
  s.header.assign(line);
  r.scansFound = wanted;
  const char* q = line.data();
  const char* qe = q + line.size();
  while (q < qe && isSpace(*q)) ++q;
  const char* word = q;
  while (q < qe && !isSpace(*q)) ++q;
  double start = 0, stop = 0;
  long long N = 0;
  if (q == word || !parseRealToken(q, qe, start) || !parseRealToken(q, qe, stop) ||
      !parseIntToken(q, qe, N)) {
    r.status = ReadStatus::BadHeading;
    r.message = "scan " + std::to_string(wanted) +
                ": the heading line does not hold a name, start, end and number of points: \"" +
                std::string(line) + "\"";
    return r;
  }
  s.declaredN = clampToInt(N);
  s.declaredC = 1;
  s.FSa = start;
  // The step is (end - start) / N, so the last point lies one step below the end. A count
  // of zero or less gives a single point and no step rather than a division by zero.
  s.FSb = N > 0 ? (stop - start) / static_cast<double>(N) : 0.0;
  readValues(cur.p, cur.end, N <= 0 ? 1 : N, 1, 1e21, s);
  return r;
}

ScanRead readScan(DataFormat format, std::string_view text, int wanted, int maxlines) {
  switch (format) {
    case DataFormat::MultiScan:
      return readMultiScan(text, wanted);
    case DataFormat::Scaled:
      return readScaled(text, wanted);
    case DataFormat::TwoColumn:
      break;
  }
  return readTwoColumn(text, maxlines);
}

bool readWholeStream(std::FILE* f, const std::string& path, std::string& out, std::string& err) {
  out.clear();
  struct stat st {};
  const bool known = fstat(fileno(f), &st) == 0;
  if (known && S_ISDIR(st.st_mode)) {
    err = path + ": is a folder, not a data file";
    return false;
  }
  if (known && S_ISREG(st.st_mode) && st.st_size > 0) {
    reserveLarge(out, static_cast<std::size_t>(st.st_size));
    out.resize(static_cast<std::size_t>(st.st_size));
    const std::size_t got = std::fread(out.data(), 1, out.size(), f);
    if (got < out.size()) out.resize(got);  // the file shrank while being read
  }
  // Anything still there (a file that grew, or a pipe whose size is unknown).
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  if (std::ferror(f)) {
    err = path + ": cannot read the file: " + std::strerror(errno);
    out.clear();
    return false;
  }
  return true;
}

bool readWholeFile(const std::string& path, std::string& out, std::string& err) {
  out.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    err = path + ": cannot open the file: " + std::strerror(errno);
    return false;
  }
  const bool ok = readWholeStream(f, path, out, err);
  std::fclose(f);
  return ok;
}

}  // namespace mw

namespace mw {

BufferScan Change_ArrayN(DataFormat format, std::string_view text, int wanted, int column) {
  BufferScan out;
  if (format != DataFormat::MultiScan) {
    out.status = ReadStatus::NoPoints;
    out.message = "only multi-scan files load into a calculator buffer";
    return out;
  }
  ScanRead r = readMultiScan(text, wanted);
  out.status = r.status;
  out.scansFound = r.scansFound;
  out.message = r.message;
  if (r.status != ReadStatus::Ok) return out;
  const Scan& s = r.scan;
  const int c = std::clamp(column, 0, std::max(0, s.ncols - 1));
  const auto first = s.xy.begin() + static_cast<long>(c + 1) * s.npts;
  out.values.assign(first, first + s.npts);
  out.start = s.FSa;
  out.step = s.FSb;
  out.declaredN = s.declaredN;
  out.declaredC = s.declaredC;
  return out;
}

}  // namespace mw
