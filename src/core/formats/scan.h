// One scan of a spectrum data file as the readers give it, and what a read reports besides.
#pragma once

#include <string>
#include <vector>

#include "core/text/memory.h"

namespace mw {

// The most points (or catalog lines) one read takes: 50,000,000 points of a two-column scan
// are 800 MB. A file that would give more is refused before its arrays are allocated.
inline constexpr long kMaxReadPoints = 50'000'000;

// One scan as the store holds it: xy block 0 the x values (MHz), block k (1..columnCount) column k,
// each block pointCount long.
struct Scan {
  int pointCount = 0;
  int columnCount = 1;
  double start = 0.0;  // x of the first point, MHz
  double step = 0.0;   // x spacing, MHz
  ValueArray xy;
  std::string header;     // header line (two-column, multi-scan) or heading line (scaled)
  std::string date;       // date line of a multi-scan record
  std::string paramLine;  // parameter line of a multi-scan record
  int declaredN = 0;      // N of the parameter line / heading
  int declaredC = 1;      // C after the 1..9 rule
  int scanNumber = 0;     // 1-based number of the scan read
  bool operator==(const Scan&) const = default;
};

// A scan read. Failures come back as an Error instead (core/result.h): NoPoints,
// EndOfFile (with scansFound), BadScanNumber or BadHeading, the message without the path.
struct ScanRead {
  Scan scan;
  int scansFound = 0;      // complete scans (date, header and parameter line) seen
  // Two-column, or any scan read from a stream (standard input, a pipe): lines beyond
  // maxlines were left unread.
  bool truncated = false;
  // Two-column: lines after the header that are neither a point nor blank nor a '#' comment
  // (a value that is nan, inf, hex or beyond the double range, a NUL byte, column names),
  // the first one's line number (1-based; 0 when there is none) and why it was skipped.
  long skippedLines = 0;
  long firstSkippedLine = 0;
  const char* skippedWhy = "";
  bool byteOrderMark = false;  // a UTF-8 byte-order mark began the text, and was skipped
};

}  // namespace mw
