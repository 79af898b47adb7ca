// The loop the three catalog readers share: every record is one line, whatever its length;
// the arrays are sized once from a line count, so a million-line catalog reads without
// regrowing, and a large text is read on several cores.
#pragma once

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/formats/catalog_input.h"
#include "core/formats/catalog_lines.h"
#include "core/formats/format_from_path.h"
#include "core/formats/scan.h"
#include "core/result.h"
#include "core/text/chunks.h"
#include "core/text/file_blocks.h"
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

// What the reading of one piece found; line numbers are 1-based within the piece.
struct Tally {
  std::size_t records = 0;
  int skipped = 0;
  int zeroFieldRecords = 0;
  long firstZeroFieldLine = 0;
  int unreadLines = 0;
  long firstUnreadLine = 0;
  std::size_t next = 0;  // offset of the first byte after the last line read
  bool same = true;      // the file held the lines counted (always, for a text)
};

// Moves n entries of every array from place `from` down to place `to` (to < from).
void moveDown(CatalogLines& L, std::size_t from, std::size_t to, std::size_t n);
// Cuts every array to n entries.
void cutTo(CatalogLines& L, std::size_t n);
// Every array sized to n entries, unset (each is written once by the reader).
void sizeFor(CatalogLines& L, std::size_t n);

// A stretch [from, to) of a text or a file, whole lines.
using Span = ByteSpan;
// The input cut into pieces of whole lines; nothing on a read error.
std::optional<std::vector<Span>> piecesOf(const CatalogInput& in);
// Lines of a piece, at most cap; -1 on a read error. buffer: the thread's, for a file.
long countPiece(const CatalogInput& in, const Span& s, std::size_t cap, ByteBuffer* buffer);
// Whether anything but blank lines comes from offset at on; nothing on a read error.
std::optional<bool> moreAfter(const CatalogInput& in, std::size_t at, ByteBuffer* buffer);
// The bytes read at once from a file.
std::size_t blockBytes(const CatalogInput& in);

// The share of the two passes (count, then parse) done, told as each piece ends one of them.
class PieceProgress {
 public:
  PieceProgress(const std::function<void(int)>& onPercent, const std::vector<Span>& pieces)
      : onPercent_(onPercent) {
    for (const Span& s : pieces) total_ += 2 * (s.to - s.from);
    total_ = std::max<std::size_t>(total_, 1);
  }
  void done(const Span& s) {
    if (!onPercent_) return;
    const std::size_t sofar =
        done_.fetch_add(s.to - s.from, std::memory_order_relaxed) + (s.to - s.from);
    const int percent = static_cast<int>(std::min<std::size_t>(100, sofar * 100 / total_));
    int was = told_.load(std::memory_order_relaxed);
    while (percent > was && !told_.compare_exchange_weak(was, percent)) {
    }
    if (percent > was) onPercent_(percent);
  }

 private:
  const std::function<void(int)>& onPercent_;
  std::size_t total_ = 0;
  std::atomic<std::size_t> done_{0};
  std::atomic<int> told_{-1};
};

// The lines of one piece given as runs of whole lines, up to `take` of them, through a record
// reader.
template <class Record>
struct PieceParser {
  Record& rec;
  CatalogLineWriter w;
  Tally& t;
  std::size_t take;
  std::size_t k = 0;  // lines read
  // Reads the lines of text (whole lines) until `take` are read; the bytes used.
  std::size_t feed(std::string_view text) {
    LineSplitter split(text);
    std::string_view line;
    for (; k < take && split.next(line); ++k) {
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
    return static_cast<std::size_t>(split.position() - text.data());
  }
};

// Parses piece s of a file through p, a block at a time (a line cut by a block's end is
// carried to the buffer's start); false on a read error. Sets t.same to false when the piece
// does not hold the lines it was counted to hold.
template <class Record>
bool parseFilePiece(const CatalogInput& in, const Span& s, std::size_t counted,
                    PieceParser<Record>& p, ByteBuffer& buffer) {
  const BlockFile& f = *in.file;
  std::size_t size = std::max(blockBytes(in), buffer.size());
  if (buffer.size() < size) buffer.resize(size);
  char* buf = buffer.data();
  std::size_t at = s.from, have = 0;
  Tally& t = p.t;
  t.next = s.from;
  while (p.k < p.take) {
    if (have == size) {  // a line longer than the buffer
      size = doubleKeeping(buffer, size, have);
      buf = buffer.data();
    }
    const long n = at < s.to ? f.read(at, buf + have, std::min(size - have, s.to - at)) : 0;
    if (n < 0) return false;
    if (n == 0 && at < s.to) {  // the file shrank
      t.same = false;
      return true;
    }
    at += static_cast<std::size_t>(n);
    have += static_cast<std::size_t>(n);
    const bool ends = at == s.to;
    const char* cut = ends ? buf + have : lastLineEnd(buf, have);
    if (!cut) continue;
    const std::size_t whole = static_cast<std::size_t>(cut - buf);
    const std::size_t used = p.feed({buf, whole});
    t.next = at - have + used;
    std::memmove(buf, buf + whole, have - whole);
    have -= whole;
    if (ends && have == 0) break;
  }
  // Every line counted was read; a piece read whole must have held no more.
  if (p.k != p.take || (p.take == counted && (at != s.to || have != 0))) t.same = false;
  return true;
}

}  // namespace catalog_records

// Reads at most maxlines lines (maxlines <= 0: every line) through record(line, writer), which
// returns false (or RecordRead::Skipped) for a record without a frequency and adds its line to
// the writer otherwise. quantumCount is left to the caller. A large input is read in pieces of
// whole lines on several cores, each with a copy of record: the records and every count are
// those of one reading in file order, and used (when given) receives the copies in file order,
// for the state a reader keeps across lines.
template <class Record>
Result<CatalogRead> readCatalogRecords(const CatalogInput& in, CatalogFormat format, int maxlines,
                                       const Record& record, std::vector<Record>* used = nullptr) {
  namespace cr = catalog_records;
  CatalogRead out;
  const std::size_t limit = static_cast<std::size_t>(kMaxReadPoints);
  const std::size_t cap =
      maxlines > 0 ? std::min(static_cast<std::size_t>(maxlines), limit + 1) : limit + 1;
  const auto readError = [&]() -> Failed {
    if (in.file) return in.file->readError();
    return fail(ErrorKind::CannotRead, "the text could not be read");
  };
  std::optional<std::vector<cr::Span>> cut = cr::piecesOf(in);
  if (!cut) return readError();
  const std::vector<cr::Span>& pieces = *cut;
  const unsigned threads = chunkThreads(in.chunks);
  std::vector<ByteBuffer> buffers(in.file ? chunkWorkers(pieces.size(), threads) : 0);
  // Lines of each piece (each at most the cap), and where its lines start in the file.
  std::vector<long> counted(pieces.size());
  std::vector<int> errors(pieces.size(), 0);  // errno of a failed read
  cr::PieceProgress progress(in.onPercent, pieces);
  runChunksOnWorkers(pieces.size(), threads, [&](std::size_t i, std::size_t w) {
    counted[i] = cr::countPiece(in, pieces[i], cap, in.file ? &buffers[w] : nullptr);
    if (counted[i] < 0) errors[i] = errno;
    progress.done(pieces[i]);
  });
  const auto failedRead = [&]() -> std::optional<Failed> {
    for (int e : errors)
      if (e != 0) {
        errno = e;
        return readError();
      }
    return std::nullopt;
  };
  if (auto e = failedRead()) return std::move(*e);
  std::vector<std::size_t> first(pieces.size() + 1, 0);
  for (std::size_t i = 0; i < pieces.size(); ++i)
    first[i + 1] = first[i] + static_cast<std::size_t>(counted[i]);
  const std::size_t nlines = std::min(first.back(), cap);
  if (nlines > limit)
    return fail(ErrorKind::TooLarge, "the file has more than " + std::to_string(limit) +
                                         " lines to read: set a line limit of at most " +
                                         std::to_string(limit) + " to read its first lines");
  CatalogLines& L = out.lines;
  cr::sizeFor(L, nlines);

  // Every piece writes its records from the place of its first line; the gaps that skipped
  // lines leave are closed afterwards.
  std::vector<cr::Tally> tally(pieces.size());
  std::vector<Record> records(pieces.size(), record);
  runChunksOnWorkers(pieces.size(), threads, [&](std::size_t i, std::size_t w) {
    cr::Tally& t = tally[i];
    t.next = pieces[i].from;
    if (first[i] >= nlines) return;
    const std::size_t c = static_cast<std::size_t>(counted[i]);
    cr::PieceParser<Record> p{records[i], CatalogLineWriter{&L, first[i]}, t,
                              std::min(c, nlines - first[i])};
    if (in.file) {
      if (!cr::parseFilePiece(in, pieces[i], c, p, buffers[w])) errors[i] = errno;
    } else {
      const cr::Span& s = pieces[i];
      t.next = s.from + p.feed(in.text.substr(s.from, s.to - s.from));
    }
    t.records = p.w.at - first[i];
    progress.done(pieces[i]);
  });
  if (auto e = failedRead()) return std::move(*e);
  const auto changed = [&]() -> Failed {
    if (in.changed) *in.changed = true;
    return fail(ErrorKind::CannotRead, "the file changed while it was read");
  };

  std::size_t kept = 0, next = 0;
  for (std::size_t i = 0; i < pieces.size() && first[i] < nlines; ++i) {
    const cr::Tally& t = tally[i];
    if (!t.same) return changed();
    if (kept != first[i]) cr::moveDown(L, first[i], kept, t.records);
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
  cr::cutTo(L, kept);
  // Anything but blank lines after the last line read was left out by the limit.
  if (maxlines > 0) {
    ByteBuffer tail;
    std::optional<bool> more = cr::moreAfter(in, next, buffers.empty() ? &tail : &buffers[0]);
    if (!more) return readError();
    out.truncated = *more;
  }
  if (in.file && !in.file->unchanged()) return changed();
  if (used) *used = std::move(records);
  L.sortedByFrequency = std::is_sorted(L.frequency.begin(), L.frequency.end());
  if (L.lineCount() == 0) {
    if (pieces.empty()) return fail(ErrorKind::NoRecords, "the file is empty");
    return fail(ErrorKind::NoRecords,
                "no line of the file reads as a " + std::string(catalogFormatName(format)) +
                    " record (" + std::to_string(out.skipped) +
                    " lines skipped: blank, or without a frequency or a number where one belongs)");
  }
  return out;
}

}  // namespace mw
