// The loop the three catalog readers share: every record is one line, whatever its length;
// the arrays are sized once from a line count, so a million-line catalog reads without
// regrowing.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/formats/catalog_lines.h"
#include "core/formats/format_from_path.h"
#include "core/formats/scan.h"
#include "core/result.h"
#include "core/text/lines.h"
#include "core/text/memory.h"

namespace mw {

// Log intensity that cannot be computed (zero or negative strength).
inline constexpr double kNoIntensity = -99.0;

inline QuantumText blankQuantumText() {
  QuantumText q;
  std::memset(q.data(), ' ', 24);
  q[24] = '\0';
  return q;
}

inline void addLine(CatalogLines& L, double f, double unc, double lin, double egy, int tag, int dg,
                    const QuantumText& q) {
  L.frequency.push_back(f);
  L.uncertainty.push_back(unc);
  L.logIntensity.push_back(lin);
  L.lowerEnergy.push_back(egy);
  L.tag.push_back(tag);
  L.upperDegeneracy.push_back(dg);
  L.quantumText.push_back(q);
}

// What a record reader made of one line.
enum class RecordRead {
  Skipped,         // no record: the line is counted as skipped
  Read,            // every field read
  ReadWithZeroes,  // kept, with a numeric field that did not read taken as 0
};

// Reads at most maxlines lines (maxlines <= 0: every line) through record(line, lines), which
// returns false (or RecordRead::Skipped) for a record without a frequency. quantumCount is
// left to the caller.
template <class Record>
Result<CatalogRead> readCatalogRecords(std::string_view text, CatalogFormat format, int maxlines,
                                       Record&& record) {
  CatalogRead out;
  const std::size_t limit = static_cast<std::size_t>(kMaxReadPoints);
  const std::size_t nlines = countLines(
      text, maxlines > 0 ? std::min(static_cast<std::size_t>(maxlines), limit + 1) : limit + 1);
  if (nlines > limit)
    return fail(ErrorKind::TooLarge, "the file has more than " + std::to_string(limit) +
                                         " lines to read: set a line limit of at most " +
                                         std::to_string(limit) + " to read its first lines");
  CatalogLines& L = out.lines;
  auto reserve = [nlines](auto& v) {
    v.reserve(nlines);
    adviseHugePages(v);
  };
  reserve(L.frequency);
  reserve(L.uncertainty);
  reserve(L.logIntensity);
  reserve(L.lowerEnergy);
  reserve(L.tag);
  reserve(L.upperDegeneracy);
  reserve(L.quantumText);

  LineSplitter split(text);
  std::string_view line;
  for (std::size_t k = 0; k < nlines && split.next(line); ++k) {
    if (isBlankLine(line)) {
      ++out.skipped;
      continue;
    }
    RecordRead got;
    if constexpr (std::is_same_v<decltype(record(line, L)), bool>)
      got = record(line, L) ? RecordRead::Read : RecordRead::Skipped;
    else
      got = record(line, L);
    if (got == RecordRead::Skipped) {
      ++out.skipped;
      if (out.unreadLines++ == 0) out.firstUnreadLine = static_cast<long>(k) + 1;
    } else if (got == RecordRead::ReadWithZeroes) {
      if (out.zeroFieldRecords++ == 0) out.firstZeroFieldLine = static_cast<long>(k) + 1;
    }
  }
  // Anything but blank lines after the last line read was left out by the limit.
  if (maxlines > 0)
    while (split.next(line))
      if (!isBlankLine(line)) {
        out.truncated = true;
        break;
      }
  L.sortedByFrequency = std::is_sorted(L.frequency.begin(), L.frequency.end());
  if (L.lineCount() == 0) {
    if (text.empty()) return fail(ErrorKind::NoRecords, "the file is empty");
    return fail(ErrorKind::NoRecords, "no line of the file reads as a " +
                                          std::string(catalogFormatName(format)) + " record (" +
                                          std::to_string(out.skipped) +
                                          " lines skipped: blank, or without a frequency or a number where one belongs)");
  }
  return out;
}

}  // namespace mw
