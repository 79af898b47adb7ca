// Two-column file. A line is a point when it starts with two numbers, each a whole token:
// blanks or tabs before the first, blanks, tabs, commas or semicolons between them, and after
// the second the end of the line or one of those separators (anything after a separator, a
// third column or a note, is ignored). "1-2", "1.5D3 2", "nan 2" or "1e400 2" are no points.
// Line 1 is the header unless it is a point itself (a file written without a header): then
// the header is empty and no point is lost. Other lines (blank lines, comments, column names)
// are skipped rather than turned into points without values.
#include "core/formats/two_column.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/formats/two_column_body.h"
#include "core/text/encoding.h"
#include "core/text/lines.h"
#include "core/text/memory.h"
#include "core/text/numbers.h"

namespace mw {

namespace {

constexpr NumberRules kFirst{Blanks::SpaceTab, PlusSign::NotBeforeSign, OutOfRange::Reject, true,
                             TokenEnd::Separator};
constexpr NumberRules kSecond{Blanks::None, PlusSign::NotBeforeSign, OutOfRange::Reject, true,
                              TokenEnd::Separator};

// The same numbers read straight from the file: no number holds a line end, so each stops
// within its line, and may also be followed by the line's end.
constexpr NumberRules kFirstInText{kFirst.blanks, kFirst.plus, kFirst.range, kFirst.finiteOnly,
                                   TokenEnd::SeparatorOrLineEnd};
constexpr NumberRules kSecondInText{kSecond.blanks, kSecond.plus, kSecond.range, kSecond.finiteOnly,
                                    TokenEnd::SeparatorOrLineEnd};

}  // namespace

bool readTwoColumnPoint(std::string_view line, double& x, double& y) {
  const char* q = line.data();
  const char* e = q + line.size();
  if (!readNumber<kFirst>(q, e, x)) return false;
  while (q < e && isSeparator(*q)) ++q;
  return readNumber<kSecond>(q, e, y);
}

namespace {

// A line left out without a word lost nothing: blanks only, or a '#' comment.
bool isQuietLine(const char* q, const char* end) {
  while (q < end && (*q == ' ' || *q == '\t')) ++q;
  return q == end || *q == '\n' || *q == '\r' || *q == '#';
}

// Why a line that is not blank was no point, for the note that says lines were skipped.
const char* whyNoPoint(std::string_view line) {
  if (line.find('\0') != std::string_view::npos) return "it holds a NUL byte";
  // Two tokens that read as numbers to a lax reader (nan, inf, hex, 1e-400, 1e999) but not
  // by the rules of a point: a value that is not a finite decimal number in range.
  const char* q = line.data();
  const char* const end = q + line.size();
  int numbers = 0;
  for (; numbers < 2; ++numbers) {
    while (q < end && isSeparator(*q)) ++q;
    const char* t = q;
    while (t < end && !isSeparator(*t)) ++t;
    if (t == q) break;
    const std::string token(q, t);
    char* stop = nullptr;
    std::strtod(token.c_str(), &stop);
    if (stop != token.c_str() + token.size()) break;
    q = t;
  }
  if (numbers == 2)
    return "a value that is not a finite decimal number in range (nan, inf, hex or beyond "
           "the range of a double)";
  return "it does not start with two numbers";
}

}  // namespace

namespace two_column {

long lineLimit(int maxlines) { return std::min<long>(std::max(0, maxlines), kMaxReadPoints + 2); }

Failed noLineRead(bool empty, int maxlines) {
  return fail(ErrorKind::NoPoints,
              empty ? "the file is empty: no header line and no points"
                    : "no line is read (the line limit is " + std::to_string(maxlines) + ")");
}

// The numbers are read where they stand and the line end looked for after them, so a line is
// walked once (a line splitter would search it for its end first).
Parsed parseLines(std::string_view text, long budget, double* x, double* y, long at) {
  Parsed r;
  const char* q = text.data();
  const char* const end = q + text.size();
  long n = at;
  auto skip = [&](long li, const char* lineStart, const char* from) {
    const char* next = afterLineEnd(from, end);
    if (!isQuietLine(lineStart, end)) {
      if (r.skipped++ == 0) {
        r.firstSkipped = li;
        const char* e = lineStart;
        while (e < end && *e != '\n' && *e != '\r') ++e;
        r.why = whyNoPoint(std::string_view(lineStart, static_cast<std::size_t>(e - lineStart)));
      }
    }
    return next;
  };
  long li = 0;
  for (; li < budget && q < end; ++li) {
    const char* t = q;
    double xv, yv;
    if (!readNumber<kFirstInText>(t, end, xv)) {
      q = skip(li, q, q);
      continue;
    }
    while (t < end && isSeparator(*t)) ++t;
    if (!readNumber<kSecondInText>(t, end, yv)) {
      q = skip(li, q, t);
      continue;
    }
    x[n] = xv;
    y[n] = yv;
    ++n;
    q = afterLineEnd(t, end);
  }
  r.lines = li;
  r.points = n - at;
  return r;
}

void addParsed(Piece& p, const Parsed& r) {
  if (r.skipped > 0 && p.skipped == 0) {
    p.firstSkipped = p.read + r.firstSkipped;
    p.why = r.why;
  }
  p.skipped += r.skipped;
  p.points += r.points;
  p.read += r.lines;
}

std::optional<Result<ScanRead>> assemble(
    std::string_view header, int maxlines, std::vector<Piece>& pieces, unsigned threads,
    const std::function<bool(std::size_t, std::size_t, double*, double*)>& parse) {
  ScanRead r;
  r.scan.scanNumber = 1;
  const long bodyLimit = lineLimit(maxlines) - 1;
  long bodyLines = 0;
  bool truncated = false;  // lines beyond the limit are left unread
  std::size_t used = 0;    // pieces holding lines within the limit
  for (; used < pieces.size() && bodyLines < bodyLimit; ++used) {
    Piece& p = pieces[used];
    p.lines = std::min(p.counted, bodyLimit - bodyLines);
    truncated = p.lines < p.counted;
    bodyLines += p.lines;
  }
  if (used < pieces.size()) truncated = true;
  pieces.resize(used);
  const long lines = 1 + bodyLines;
  if (lines > kMaxReadPoints + 1)
    return fail(ErrorKind::TooLarge,
                "the file has more than " + std::to_string(kMaxReadPoints) +
                    " lines to read, more points than are read at once: set a line limit of at "
                    "most " +
                    std::to_string(kMaxReadPoints) + " or read a narrower part of the file");
  double x0 = 0, y0 = 0;
  const bool headerIsPoint = readTwoColumnPoint(header, x0, y0);
  if (!headerIsPoint) r.scan.header.assign(header);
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
  long first = n;
  for (Piece& p : pieces) {
    p.first = first;
    first += p.lines;
  }
  std::vector<char> same(pieces.size(), 1);
  runChunksOnWorkers(pieces.size(), threads,
                     [&](std::size_t i, std::size_t w) { same[i] = parse(i, w, x, y); });
  if (std::find(same.begin(), same.end(), 0) != same.end()) return std::nullopt;
  // Close the gaps skipped lines left, in file order (nothing moves when every line was a
  // point).
  for (const Piece& p : pieces) {
    if (p.first != n) {
      std::memmove(x + n, x + p.first, sizeof(double) * p.points);
      std::memmove(y + n, y + p.first, sizeof(double) * p.points);
    }
    n += p.points;
  }
  if (n == 0) {
    return fail(ErrorKind::NoPoints, "no points: none of the " + std::to_string(cap) +
                                         (cap == 1 ? " line" : " lines") +
                                         " after the header holds two numbers");
  }
  r.truncated = truncated;  // the line limit stopped the reading
  long lineNumber = 2;      // of each piece's first line: the header is line 1
  for (const Piece& p : pieces) {
    if (p.skipped > 0 && r.skippedLines == 0) {
      r.firstSkippedLine = lineNumber + p.firstSkipped;
      r.skippedWhy = p.why;
    }
    r.skippedLines += p.skipped;
    lineNumber += p.lines;
  }
  if (n < cap) {
    std::memmove(x + n, y, sizeof(double) * n);
    r.scan.xy.resize(static_cast<std::size_t>(n) * 2);
  }
  r.scan.pointCount = static_cast<int>(n);
  r.scan.columnCount = 1;
  r.scan.declaredN = static_cast<int>(n);
  r.scan.declaredC = 1;
  r.scan.start = r.scan.xy[0];
  r.scan.step = n > 1 ? r.scan.xy[1] - r.scan.xy[0] : 0.0;
  r.scansFound = 1;
  return r;
}

}  // namespace two_column

Result<ScanRead> readTwoColumn(std::string_view file, int maxlines, const ChunkPolicy& policy) {
  using namespace two_column;
  Result<TextBody> body = textBody(file);
  if (!body) return Failed(std::move(body.error()));
  const std::string_view text = body->text;
  const long limit = lineLimit(maxlines);
  LineSplitter split(text);
  std::string_view line;
  if (limit < 1 || !split.next(line)) return noLineRead(text.empty(), maxlines);
  // The lines after the first, cut into pieces; each piece's lines are counted (on every
  // core for a large file) so the arrays are sized once and each piece knows where its
  // points go.
  const std::vector<std::string_view> texts = splitAtLineEnds(split.rest(), policy);
  std::vector<Piece> pieces(texts.size());
  const unsigned threads = chunkThreads(policy);
  runChunks(pieces.size(), threads, [&](std::size_t i) {
    pieces[i].counted = static_cast<long>(countLines(texts[i], static_cast<std::size_t>(limit)));
  });
  Result<ScanRead> r = *assemble(line, maxlines, pieces, threads,
                                 [&](std::size_t i, std::size_t, double* x, double* y) {
                                   Piece& p = pieces[i];
                                   addParsed(p, parseLines(texts[i], p.lines, x, y, p.first));
                                   return true;
                                 });
  if (r) r->byteOrderMark = body->byteOrderMark;
  return r;
}

}  // namespace mw
