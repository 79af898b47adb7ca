// Two-column file. Line 1 is the header; a later line is a point when it starts with two
// numbers separated by blanks, tabs, commas or semicolons (anything after them is ignored).
// Other lines (blank lines, comments, column names) are skipped rather than turned into
// points without values.
#include "core/formats/two_column.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/formats/free_values.h"
#include "core/text/lines.h"
#include "core/text/memory.h"

namespace mw {

Result<ScanRead> readTwoColumn(std::string_view text, int maxlines) {
  ScanRead r;
  r.scan.scanNumber = 1;
  // Count the lines first (at most maxlines) so the arrays are sized once.
  const long lines =
      static_cast<long>(countLines(text, static_cast<std::size_t>(std::max(0, maxlines))));
  LineSplitter split(text);
  std::string_view line;
  if (lines < 1 || !split.next(line)) {
    return fail(ErrorKind::NoPoints,
                text.empty()
                    ? "the file is empty: no header line and no points"
                    : "no line is read (the line limit is " + std::to_string(maxlines) + ")");
  }
  r.scan.header.assign(line);
  const long cap = lines - 1;
  if (cap < 1) return fail(ErrorKind::NoPoints, "no points: the file holds only its header line");
  r.scan.xy.reserve(static_cast<std::size_t>(cap) * 2);
  adviseHugePages(r.scan.xy);
  r.scan.xy.resize(static_cast<std::size_t>(cap) * 2);
  double* x = r.scan.xy.data();
  double* y = x + cap;
  long n = 0;
  constexpr NumberRules kFirst{Blanks::SpaceTab, PlusSign::NotBeforeSign, OutOfRange::Saturate,
                               false};
  for (long li = 1; li < lines && split.next(line); ++li) {
    const char* q = line.data();
    const char* e = q + line.size();
    double xv, yv;
    if (!readNumber<kFirst>(q, e, xv)) continue;
    const char* sep = q;
    while (q < e && (*q == ' ' || *q == '\t' || *q == ',' || *q == ';')) ++q;
    // Two numbers need something between them unless the second carries its own sign
    // ("1-2" is 1 and -2, as scanf reads it).
    if (q == sep && !(q < e && (*q == '-' || *q == '+'))) continue;
    if (!readNumber<kDataNumberHere>(q, e, yv)) continue;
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
