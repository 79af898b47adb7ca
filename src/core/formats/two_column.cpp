// Two-column file. A line is a point when it starts with two numbers, each a whole token:
// blanks or tabs before the first, blanks, tabs, commas or semicolons between them, and after
// the second the end of the line or one of those separators (anything after a separator, a
// third column or a note, is ignored). "1-2", "1.5D3 2", "nan 2" or "1e400 2" are no points.
// Line 1 is the header unless it is a point itself (a file written without a header): then
// the header is empty and no point is lost. Other lines (blank lines, comments, column names)
// are skipped rather than turned into points without values.
#include "core/formats/two_column.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/text/lines.h"
#include "core/text/memory.h"
#include "core/text/numbers.h"

namespace mw {

namespace {

constexpr NumberRules kFirst{Blanks::SpaceTab, PlusSign::NotBeforeSign, OutOfRange::Reject, true,
                             TokenEnd::Separator};
constexpr NumberRules kSecond{Blanks::None, PlusSign::NotBeforeSign, OutOfRange::Reject, true,
                              TokenEnd::Separator};

bool readPoint(std::string_view line, double& x, double& y) {
  const char* q = line.data();
  const char* e = q + line.size();
  if (!readNumber<kFirst>(q, e, x)) return false;
  while (q < e && isSeparator(*q)) ++q;
  return readNumber<kSecond>(q, e, y);
}

}  // namespace

Result<ScanRead> readTwoColumn(std::string_view text, int maxlines) {
  ScanRead r;
  r.scan.scanNumber = 1;
  // Count the lines first (at most maxlines) so the arrays are sized once.
  const long lines = static_cast<long>(countLines(
      text, static_cast<std::size_t>(std::min<long>(std::max(0, maxlines), kMaxReadPoints + 2))));
  if (lines > kMaxReadPoints + 1)
    return fail(ErrorKind::TooLarge,
                "the file has more than " + std::to_string(kMaxReadPoints) +
                    " lines to read, more points than are read at once: set a line limit of at "
                    "most " +
                    std::to_string(kMaxReadPoints) + " or read a narrower part of the file");
  LineSplitter split(text);
  std::string_view line;
  if (lines < 1 || !split.next(line)) {
    return fail(ErrorKind::NoPoints,
                text.empty()
                    ? "the file is empty: no header line and no points"
                    : "no line is read (the line limit is " + std::to_string(maxlines) + ")");
  }
  double x0 = 0, y0 = 0;
  const bool headerIsPoint = readPoint(line, x0, y0);
  if (!headerIsPoint) r.scan.header.assign(line);
  const long cap = headerIsPoint ? lines : lines - 1;
  if (cap < 1) return fail(ErrorKind::NoPoints, "no points: the file holds only its header line");
  r.scan.xy.reserve(static_cast<std::size_t>(cap) * 2);
  adviseHugePages(r.scan.xy);
  r.scan.xy.resize(static_cast<std::size_t>(cap) * 2);
  double* x = r.scan.xy.data();
  double* y = x + cap;
  long n = 0;
  if (headerIsPoint) {
    x[0] = x0;
    y[0] = y0;
    n = 1;
  }
  for (long li = 1; li < lines && split.next(line); ++li) {
    double xv, yv;
    if (!readPoint(line, xv, yv)) continue;
    x[n] = xv;
    y[n] = yv;
    ++n;
  }
  if (n == 0) {
    return fail(ErrorKind::NoPoints, "no points: none of the " + std::to_string(cap) +
                                         (cap == 1 ? " line" : " lines") +
                                         " after the header holds two numbers");
  }
  r.truncated = !split.atEnd();  // the line limit stopped the reading
  if (n < cap) {
    std::memmove(x + n, y, sizeof(double) * n);
    r.scan.xy.resize(static_cast<std::size_t>(n) * 2);
  }
  r.scan.npts = static_cast<int>(n);
  r.scan.ncols = 1;
  r.scan.declaredN = static_cast<int>(n);
  r.scan.declaredC = 1;
  r.scan.start = r.scan.xy[0];
  r.scan.step = n > 1 ? r.scan.xy[1] - r.scan.xy[0] : 0.0;
  r.scansFound = 1;
  return r;
}

}  // namespace mw
