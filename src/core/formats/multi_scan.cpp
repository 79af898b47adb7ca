#include "core/formats/multi_scan.h"

#include <string>

#include "core/formats/free_values.h"
#include "core/text/encoding.h"
#include "core/text/lines.h"

namespace mw {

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
  LineSplitter split(text);
  int found = 0;
  for (;;) {
    // The next line holding "DATE": search the rest of the text at once, then take the
    // whole line around the hit.
    const std::string_view rest = split.rest();
    const std::size_t hit = rest.find("DATE");
    if (hit == std::string_view::npos) return found;
    split.seek(split.position() + lineStartBefore(rest, hit));
    RecordHead h;
    split.next(h.date);
    if (!split.next(h.header)) return found;
    bool haveParam = false;
    const char* paramStart = split.position();
    while (true) {
      paramStart = split.position();
      if (!split.next(h.param)) break;
      if (!isBlankLine(h.param)) {
        haveParam = true;
        break;
      }
    }
    if (!haveParam) return found;
    // A date line where the parameter line should be: the record was cut short (an
    // interrupted acquisition). It is no scan; the date line starts the next record instead
    // of being taken as a broken parameter line, which would hide that record.
    if (h.param.find("DATE") != std::string_view::npos) {
      split.seek(paramStart);
      continue;
    }
    ++found;
    h.values = split.position();
    if (!visit(found, h)) return found;
  }
}

// Parses record `number`: its parameter line (start, step, N, two unused integers, C) and
// its N x C free-format values.
Result<ScanRead> parseRecord(int number, const RecordHead& h, const char* end,
                             const ChunkPolicy& policy) {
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
  if (!readRealToken(q, qe, start) || !readRealToken(q, qe, step) || !readIntToken(q, qe, N)) {
    auto e = fail(ErrorKind::BadHeading,
                  "scan " + std::to_string(number) +
                      ": the parameter line does not hold start, step and number of points: \"" +
                      std::string(h.param) + "\"");
    e.error().scansFound = number;  // this record was seen
    return e;
  }
  // Two unused integers, then the column count; anything missing (the export writes
  // "START" there) or outside 1..9 means one column.
  long long unused1 = 0, unused2 = 0, C = 1;
  if (!readIntToken(q, qe, unused1) || !readIntToken(q, qe, unused2) || !readIntToken(q, qe, C) ||
      C < 1 || C > 9)
    C = 1;
  s.declaredN = clampToInt(N);
  s.declaredC = static_cast<int>(C);
  s.start = start;
  s.step = step;
  if (Result<void> v = readFreeValues(h.values, end, N <= 0 ? 1 : N, static_cast<int>(C), 1.0, s,
                                      number, policy);
      !v)
    return Failed(std::move(v.error()));
  if (Result<void> x = checkFiniteX(s, number); !x) return Failed(std::move(x.error()));
  return r;
}

}  // namespace

Result<ScanRead> readMultiScan(std::string_view file, int wanted, const ChunkPolicy& policy) {
  if (wanted < 1) return badScanNumber(wanted);
  Result<TextBody> body = textBody(file);
  if (!body) return Failed(std::move(body.error()));
  const std::string_view text = body->text;
  Result<ScanRead> r;
  bool got = false;
  const int found = walkRecords(text, [&](int number, const RecordHead& h) {
    if (number < wanted) return true;
    r = parseRecord(number, h, text.data() + text.size(), policy);
    got = true;
    return false;
  });
  if (got && r) r->byteOrderMark = body->byteOrderMark;
  if (got) return r;
  return endOfFile(found);
}

int forEachMultiScan(std::string_view file, const std::function<bool(Result<ScanRead>&&)>& visit) {
  // A wide text holds no record this reader sees; the caller names it (textBody).
  Result<TextBody> body = textBody(file);
  if (!body) return 0;
  const std::string_view text = body->text;
  return walkRecords(text, [&](int number, const RecordHead& h) {
    return visit(parseRecord(number, h, text.data() + text.size(), ChunkPolicy{}));
  });
}

}  // namespace mw
