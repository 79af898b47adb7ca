// Spectrum data files: the three text formats the workbench reads, as pure functions over
// the file's bytes. No I/O here beyond reading a whole file; the commands open the file into its
// slot, hand the bytes over and put the result into the store.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mw {

enum class DataFormat { TwoColumn, MultiScan, Scaled };

// The whole path, case-insensitive: ".lwa", ".bwo" or ".hp" anywhere -> MultiScan; else
// ".xsc" anywhere -> Scaled; else TwoColumn.
DataFormat dataFormatFromPath(std::string_view path);
const char* dataFormatName(DataFormat f);  // "two-column", "multi-scan", "scaled"

// One scan as the store holds it: xy block 0 the x values, block k (1..ncols) column k,
// each block npts long.
struct Scan {
  int npts = 0;
  int ncols = 1;
  double FSa = 0.0;
  double FSb = 0.0;
  std::vector<double> xy;
  std::string header;     // header line (two-column, multi-scan) or heading line (scaled)
  std::string date;       // date line of a multi-scan record
  std::string paramLine;  // parameter line of a multi-scan record
  int declaredN = 0;      // N of the parameter line / heading
  int declaredC = 1;      // C after the 1..9 rule
  int scanNumber = 0;     // 1-based number of the scan read
};

enum class ReadStatus {
  Ok,
  NoPoints,       // two-column file without a single readable point
  EndOfFile,      // the file ends before the wanted scan is complete; scansFound tells how many
  BadScanNumber,  // wanted scan < 1
  BadHeading,     // multi-scan parameter line or scaled heading that does not hold its numbers
};

struct ScanRead {
  ReadStatus status = ReadStatus::Ok;
  Scan scan;
  int scansFound = 0;      // complete scans (date, header and parameter line) seen
  std::string message;     // a sentence for the user when status != Ok (without the path)
  bool truncated = false;  // two-column: lines beyond maxlines were left unread
};

// Two-column file: line 1 is the header; every following line holding two numbers is a
// point; at most maxlines lines (header included) are considered.
ScanRead readTwoColumn(std::string_view text, int maxlines);

// Multi-scan record file: the wanted scan (1-based).
ScanRead readMultiScan(std::string_view text, int wanted);

// Every record of a multi-scan file in order, each as readMultiScan would give it (Ok or
// BadHeading), in one pass over the text; stops early when visit returns false. Returns the
// number of complete records seen.
int forEachMultiScan(std::string_view text, const std::function<bool(ScanRead&&)>& visit);

// Scaled single-column file (".xsc"): scan `wanted`'s heading is line `wanted`.
ScanRead readScaled(std::string_view text, int wanted);

// Picks the reader by format. TwoColumn ignores `wanted`.
ScanRead readScan(DataFormat format, std::string_view text, int wanted, int maxlines);

// Reads a whole file into out; false with a sentence naming the path in err when it cannot
// be read.
bool readWholeFile(const std::string& path, std::string& out, std::string& err);
// The same from a stream already open (a file slot's); path only names it in err.
bool readWholeStream(std::FILE* f, const std::string& path, std::string& out, std::string& err);

}  // namespace mw

namespace mw {

// A scan of a multi-scan file loaded into a calculator buffer, with its own parse state:
// the displayed scan is not touched. `values` holds column `column` (0-based, at most C-1)
// of the wanted scan; start, step, the declared N and C describe its grid.
struct BufferScan {
  ReadStatus status = ReadStatus::Ok;
  std::vector<double> values;
  double start = 0.0, step = 0.0;
  int declaredN = 0, declaredC = 1;
  int scansFound = 0;  // on EndOfFile: the scan number to show instead
  std::string message;
};

// Only multi-scan files are loaded into buffers; any other format gives status NoPoints
// with nothing read.
BufferScan Change_ArrayN(DataFormat format, std::string_view text, int wanted, int column);

}  // namespace mw
