#include "core/formats/multi_scan.h"

#include <string>
#include <vector>

#include "core/formats/free_values.h"
#include "core/text/encoding.h"
#include "core/text/lines.h"

namespace mw {

namespace {

// "the record at line L (\"DATE ...\") has no parameter line ...": L counts from 1.
std::string droppedRecordNote(std::string_view text, const char* dateStart, std::string_view date) {
  long line = 1;
  for (const char* p = text.data(); p < dateStart; ++p)
    if (*p == '\n') ++line;
  std::string shown(date.substr(0, 60));
  if (!shown.empty() && shown.back() == '\r') shown.pop_back();
  return "the record at line " + std::to_string(line) + " (\"" + shown +
         "\") has no parameter line: it is no scan and was skipped";
}

// One record head of a multi-scan file.
struct RecordHead {
  std::string_view date, header, param;
  const char* values;  // first byte after the parameter line
};

// Walks the record heads of a multi-scan file in order: a date line (any line holding
// "DATE"), the next line as header, then the next non-empty line as parameter line. Calls
// visit(number, head) for each complete head until it returns false; returns the number of
// complete heads seen. The search for the next date line starts right after a parameter
// line, so the values in between are skipped. A record whose date line is followed by
// another date line, or by the end of the text, before any parameter line is no scan:
// dropped(note) says so.
template <class Visit, class Dropped>
int walkRecords(std::string_view text, Visit&& visit, Dropped&& dropped) {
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
    const char* dateStart = split.position();
    split.next(h.date);
    const auto noParameterLine = [&] { dropped(droppedRecordNote(text, dateStart, h.date)); };
    if (!split.next(h.header)) {
      noParameterLine();
      return found;
    }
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
    if (!haveParam) {
      noParameterLine();
      return found;
    }
    // A date line where the parameter line should be: the record was cut short (an
    // interrupted acquisition). It is no scan; the date line starts the next record instead
    // of being taken as a broken parameter line, which would hide that record.
    if (h.param.find("DATE") != std::string_view::npos) {
      noParameterLine();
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
  if (!readIntToken(q, qe, unused1) || !readIntToken(q, qe, unused2) || !readIntToken(q, qe, C)) {
    C = 1;
  } else if (C < 1 || C > 9) {
    r.notes.push_back("scan " + std::to_string(number) + " declares " + std::to_string(C) +
                      " columns, outside 1 to 9: it was read as one column");
    C = 1;
  }
  // Every x would be the same frequency: such a scan cannot be drawn, simulated or fitted.
  if (step == 0 && N > 1) {
    auto e = fail(ErrorKind::BadHeading, "scan " + std::to_string(number) +
                                             ": the x step is 0, so all " + std::to_string(N) +
                                             " points would lie at one frequency");
    e.error().scansFound = number;
    return e;
  }
  s.declaredN = clampToInt(N);
  s.declaredC = static_cast<int>(C);
  s.start = start;
  s.step = step;
  if (Result<void> v = readFreeValues(h.values, end, N <= 0 ? 1 : N, static_cast<int>(C), 1.0, s,
                                      number, policy);
      !v)
    return Failed(std::move(v.error()));
  if (Result<void> x = checkFiniteX(s, number); !x) return Failed(std::move(x.error()));
  // Values that run out keep the points read (an interrupted acquisition); said, not hidden.
  if (N > s.pointCount)
    r.notes.push_back("scan " + std::to_string(number) + " declares " + std::to_string(N) +
                      " points but holds " + std::to_string(s.pointCount) + ": only " +
                      (s.pointCount == 1 ? "that point was" : "those points were") + " read");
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
  std::vector<std::string> dropped;
  const int found = walkRecords(
      text,
      [&](int number, const RecordHead& h) {
        if (number < wanted) return true;
        r = parseRecord(number, h, text.data() + text.size(), policy);
        got = true;
        return false;
      },
      [&](std::string note) { dropped.push_back(std::move(note)); });
  if (got && r) {
    r->byteOrderMark = body->byteOrderMark;
    r->notes.insert(r->notes.begin(), dropped.begin(), dropped.end());
  }
  if (got) return r;
  return endOfFile(found);
}

int forEachMultiScan(std::string_view file, const std::function<bool(Result<ScanRead>&&)>& visit,
                     const std::function<void(const std::string&)>& dropped) {
  // A wide text holds no record this reader sees; the caller names it (textBody).
  Result<TextBody> body = textBody(file);
  if (!body) return 0;
  const std::string_view text = body->text;
  return walkRecords(
      text,
      [&](int number, const RecordHead& h) {
        return visit(parseRecord(number, h, text.data() + text.size(), ChunkPolicy{}));
      },
      [&](const std::string& note) {
        if (dropped) dropped(note);
      });
}

}  // namespace mw
