// The loop the three catalog readers share: every record is one line, whatever its length;
// the arrays are sized once from a line count, so a million-line catalog reads without
// regrowing, and a large text is read on several cores.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/formats/catalog_lines.h"
#include "core/formats/format_from_path.h"
#include "core/formats/scan.h"
#include "core/result.h"
#include "core/text/chunks.h"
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

// Where a record reader puts its lines: consecutive places of arrays already sized, from `at`.
struct CatalogLineWriter {
  CatalogLines* lines;
  std::size_t at;
};

inline void addLine(CatalogLineWriter& w, double f, double unc, double lin, double egy, int tag,
                    int dg, const QuantumText& q) {
  CatalogLines& L = *w.lines;
  const std::size_t i = w.at++;
  L.frequency[i] = f;
  L.uncertainty[i] = unc;
  L.logIntensity[i] = lin;
  L.lowerEnergy[i] = egy;
  L.tag[i] = tag;
  L.upperDegeneracy[i] = dg;
  L.quantumText[i] = q;
}

// What a record reader made of one line.
enum class RecordRead {
  Skipped,         // no record: the line is counted as skipped
  Read,            // every field read
  ReadWithZeroes,  // kept, with a numeric field that did not read taken as 0
};

namespace catalog_records {

// What the reading of one piece of the text found; line numbers are 1-based within the piece.
struct Tally {
  std::size_t records = 0;
  int skipped = 0;
  int zeroFieldRecords = 0;
  long firstZeroFieldLine = 0;
  int unreadLines = 0;
  long firstUnreadLine = 0;
  const char* next = nullptr;  // the first byte after the last line read
};

// Moves n entries of every array from place `from` down to place `to` (to < from).
void moveDown(CatalogLines& L, std::size_t from, std::size_t to, std::size_t n);
// Cuts every array to n entries.
void cutTo(CatalogLines& L, std::size_t n);
// Every array sized to n entries, unset (each is written once by the reader).
void sizeFor(CatalogLines& L, std::size_t n);

}  // namespace catalog_records

// Reads at most maxlines lines (maxlines <= 0: every line) through record(line, writer), which
// returns false (or RecordRead::Skipped) for a record without a frequency and adds its line to
// the writer otherwise. quantumCount is left to the caller. A large text is read in pieces of
// whole lines on several cores, each with a copy of record: the records and every count are
// those of one reading in file order, and used (when given) receives the copies in file order,
// for the state a reader keeps across lines.
template <class Record>
Result<CatalogRead> readCatalogRecords(std::string_view text, CatalogFormat format, int maxlines,
                                       const Record& record, const ChunkPolicy& policy = {},
                                       std::vector<Record>* used = nullptr) {
  CatalogRead out;
  const std::size_t limit = static_cast<std::size_t>(kMaxReadPoints);
  const std::size_t cap =
      maxlines > 0 ? std::min(static_cast<std::size_t>(maxlines), limit + 1) : limit + 1;
  const std::vector<std::string_view> pieces = splitAtLineEnds(text, policy);
  const unsigned threads = chunkThreads(policy);
  // Lines of each piece (each at most the cap), and where its lines start in the file.
  std::vector<std::size_t> counted(pieces.size()), first(pieces.size() + 1, 0);
  runChunks(pieces.size(), threads,
            [&](std::size_t i) { counted[i] = countLines(pieces[i], cap); });
  for (std::size_t i = 0; i < pieces.size(); ++i) first[i + 1] = first[i] + counted[i];
  const std::size_t nlines = std::min(first.back(), cap);
  if (nlines > limit)
    return fail(ErrorKind::TooLarge, "the file has more than " + std::to_string(limit) +
                                         " lines to read: set a line limit of at most " +
                                         std::to_string(limit) + " to read its first lines");
  CatalogLines& L = out.lines;
  catalog_records::sizeFor(L, nlines);

  // Every piece writes its records from the place of its first line; the gaps that skipped
  // lines leave are closed afterwards.
  std::vector<catalog_records::Tally> tally(pieces.size());
  std::vector<Record> records(pieces.size(), record);
  runChunks(pieces.size(), threads, [&](std::size_t i) {
    catalog_records::Tally& t = tally[i];
    t.next = pieces[i].data();
    if (first[i] >= nlines) return;
    const std::size_t take = std::min(counted[i], nlines - first[i]);
    Record& rec = records[i];
    CatalogLineWriter w{&L, first[i]};
    LineSplitter split(pieces[i]);
    std::string_view line;
    for (std::size_t k = 0; k < take && split.next(line); ++k) {
      if (isBlankLine(line)) {
        ++t.skipped;
        continue;
      }
      RecordRead got;
      if constexpr (std::is_same_v<decltype(rec(line, w)), bool>)
        got = rec(line, w) ? RecordRead::Read : RecordRead::Skipped;
      else
        got = rec(line, w);
      if (got == RecordRead::Skipped) {
        ++t.skipped;
        if (t.unreadLines++ == 0) t.firstUnreadLine = static_cast<long>(k) + 1;
      } else if (got == RecordRead::ReadWithZeroes) {
        if (t.zeroFieldRecords++ == 0) t.firstZeroFieldLine = static_cast<long>(k) + 1;
      }
    }
    t.records = w.at - first[i];
    t.next = split.position();
  });

  std::size_t kept = 0;
  const char* next = text.data();
  for (std::size_t i = 0; i < pieces.size() && first[i] < nlines; ++i) {
    const catalog_records::Tally& t = tally[i];
    if (kept != first[i]) catalog_records::moveDown(L, first[i], kept, t.records);
    kept += t.records;
    out.skipped += t.skipped;
    if (t.unreadLines > 0 && out.unreadLines == 0)
      out.firstUnreadLine = static_cast<long>(first[i]) + t.firstUnreadLine;
    out.unreadLines += t.unreadLines;
    if (t.zeroFieldRecords > 0 && out.zeroFieldRecords == 0)
      out.firstZeroFieldLine = static_cast<long>(first[i]) + t.firstZeroFieldLine;
    out.zeroFieldRecords += t.zeroFieldRecords;
    next = t.next;
  }
  catalog_records::cutTo(L, kept);
  // Anything but blank lines after the last line read was left out by the limit.
  if (maxlines > 0 && !text.empty()) {
    LineSplitter split(text.substr(static_cast<std::size_t>(next - text.data())));
    std::string_view line;
    while (split.next(line))
      if (!isBlankLine(line)) {
        out.truncated = true;
        break;
      }
  }
  if (used) *used = std::move(records);
  L.sortedByFrequency = std::is_sorted(L.frequency.begin(), L.frequency.end());
  if (L.lineCount() == 0) {
    if (text.empty()) return fail(ErrorKind::NoRecords, "the file is empty");
    return fail(ErrorKind::NoRecords,
                "no line of the file reads as a " + std::string(catalogFormatName(format)) +
                    " record (" + std::to_string(out.skipped) +
                    " lines skipped: blank, or without a frequency or a number where one belongs)");
  }
  return out;
}

}  // namespace mw
