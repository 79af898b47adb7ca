#include "core/formats/scaled.h"

#include <string>

#include "core/formats/free_values.h"
#include "core/text/encoding.h"
#include "core/text/lines.h"

namespace mw {

Result<ScanRead> readScaled(std::string_view file, int wanted) {
  if (wanted < 1) return badScanNumber(wanted);
  Result<TextBody> body = textBody(file);
  if (!body) return Failed(std::move(body.error()));
  const std::string_view text = body->text;
  LineSplitter split(text);
  std::string_view line;
  int seen = 0;
  while (seen < wanted && split.next(line)) ++seen;
  if (seen < wanted) return endOfFile(seen);
  ScanRead r;
  r.byteOrderMark = body->byteOrderMark;
  Scan& s = r.scan;
  s.scanNumber = wanted;
  s.header.assign(line);
  r.scansFound = wanted;
  const char* q = line.data();
  const char* qe = q + line.size();
  auto space = [](char c) { return isBlank(c, Blanks::AnySpace); };
  while (q < qe && space(*q)) ++q;
  const char* word = q;
  while (q < qe && !space(*q)) ++q;
  double start = 0, stop = 0;
  long long N = 0;
  if (q == word || !readRealToken(q, qe, start) || !readRealToken(q, qe, stop) ||
      !readIntToken(q, qe, N)) {
    auto e =
        fail(ErrorKind::BadHeading,
             "scan " + std::to_string(wanted) +
                 ": the heading line does not hold a name, start, end and number of points: \"" +
                 std::string(line) + "\"");
    e.error().scansFound = wanted;  // this record was seen
    return e;
  }
  s.declaredN = clampToInt(N);
  s.declaredC = 1;
  s.start = start;
  // The step is (end - start) / N, so the last point lies one step below the end. A count
  // of zero or less gives a single point and no step rather than a division by zero.
  s.step = N > 0 ? (stop - start) / static_cast<double>(N) : 0.0;
  if (Result<void> v =
          readFreeValues(split.position(), split.end(), N <= 0 ? 1 : N, 1, 1e21, s, wanted);
      !v)
    return Failed(std::move(v.error()));
  if (Result<void> x = checkFiniteX(s, wanted); !x) return Failed(std::move(x.error()));
  return r;
}

}  // namespace mw
