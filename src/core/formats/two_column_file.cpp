// A large two-column file read in blocks: the body is cut into pieces at line ends (a few
// small reads near each cut), every piece's lines are counted from blocks read into its
// thread's buffer, the arrays are sized once from the counts, and every piece is read again
// and parsed a run of whole lines at a time (a line cut by a block's end is carried to the
// buffer's start). The memory beyond the scan itself is one buffer per thread, not a copy of
// the file. The second reading is checked against the first: each piece must hold the lines
// it was counted to hold, and the file must keep its size and modification time; a file that
// changed is read again, so a rewrite never gives a scan mixed from two versions.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/formats/two_column.h"
#include "core/formats/two_column_body.h"
#include "core/text/encoding.h"
#include "core/text/file_blocks.h"
#include "core/text/file_bytes.h"

namespace mw {

namespace {

using two_column::Piece;

constexpr std::size_t kDefaultBlockBytes = std::size_t{256} << 10;
constexpr int kReadings = 3;  // readings in blocks before a changing file is read whole

// A piece of the file: bytes [from, to), whole lines.
using Span = ByteSpan;

// What one reading in blocks found.
struct Reading {
  std::optional<Result<ScanRead>> scan;  // nothing: the file changed under it
};

// The blocks read so far, for the progress: the file is read twice (count, parse), so the
// work is twice its size.
class Tracker {
 public:
  Tracker(const ReadProgress* p, std::size_t fileBytes)
      : p_(p), total_(2 * std::max<std::size_t>(fileBytes, 1)) {}
  // False when the read is to stop.
  bool add(std::size_t bytes) {
    if (!p_) return true;
    if (p_->onPercent) {
      const std::size_t done = done_.fetch_add(bytes, std::memory_order_relaxed) + bytes;
      const int percent = static_cast<int>(std::min<std::size_t>(100, done * 100 / total_));
      int was = shown_.load(std::memory_order_relaxed);
      while (percent > was && !shown_.compare_exchange_weak(was, percent)) {
      }
      if (percent > was) p_->onPercent(percent);
    }
    return !(p_->cancel && p_->cancel->load(std::memory_order_relaxed));
  }
  bool stopped() const { return p_ && p_->cancel && p_->cancel->load(); }

 private:
  const ReadProgress* p_;
  std::size_t total_;
  std::atomic<std::size_t> done_{0};
  std::atomic<int> shown_{-1};
};

// The header line (line 1, without its line end) and where the body starts; nothing on a read
// error.
std::optional<std::pair<std::string, std::size_t>> headerOf(const BlockFile& f) {
  const long body = f.nextLineStart(0);
  if (body < 0) return std::nullopt;
  std::string line(static_cast<std::size_t>(body), '\0');
  const long n = f.read(0, line.data(), line.size());
  if (n < 0) return std::nullopt;
  line.resize(static_cast<std::size_t>(n));
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return std::make_pair(std::move(line), static_cast<std::size_t>(body));
}

// The buffer of a worker, at least `bytes` long.
char* bufferOf(ByteBuffer& b, std::size_t bytes) {
  if (b.size() < bytes) {
    b.clear();
    b.shrink_to_fit();
    b.resize(bytes);
  }
  return b.data();
}

// The lines of span s, up to limit; -1 on a read error.
long countSpan(const BlockFile& f, const Span& s, std::size_t limit, ByteBuffer& buffer,
               std::size_t block, Tracker& track) {
  char* buf = bufferOf(buffer, block);
  LineCounter lines;
  for (std::size_t at = s.from; at < s.to && lines.sofar() < limit;) {
    const long n = f.read(at, buf, std::min(block, s.to - at));
    if (n < 0) return -1;
    if (n == 0) break;  // the file shrank: the second reading will tell
    lines.add(buf, static_cast<std::size_t>(n));
    at += static_cast<std::size_t>(n);
    if (!track.add(static_cast<std::size_t>(n))) break;
  }
  return static_cast<long>(std::min(lines.finish(), limit));
}

enum class SpanRead { Same, Changed, Failed };

// Parses piece p (span s) into x and y; Changed when its lines are not those counted.
SpanRead parseSpan(const BlockFile& f, const Span& s, Piece& p, double* x, double* y,
                   ByteBuffer& buffer, std::size_t block, Tracker& track) {
  std::size_t size = std::max(block, buffer.size());
  char* buf = bufferOf(buffer, size);
  std::size_t at = s.from, have = 0;
  while (p.read < p.lines) {
    if (have == size) {  // a line longer than the buffer
      size = doubleKeeping(buffer, size, have);
      buf = buffer.data();
    }
    const long n = at < s.to ? f.read(at, buf + have, std::min(size - have, s.to - at)) : 0;
    if (n < 0) return SpanRead::Failed;
    if (n == 0 && at < s.to) return SpanRead::Changed;  // the file shrank
    at += static_cast<std::size_t>(n);
    have += static_cast<std::size_t>(n);
    if (!track.add(static_cast<std::size_t>(n))) return SpanRead::Changed;
    const bool ends = at == s.to;
    const char* cut = ends ? buf + have : lastLineEnd(buf, have);
    if (!cut) continue;
    const std::size_t whole = static_cast<std::size_t>(cut - buf);
    two_column::addParsed(
        p, two_column::parseLines({buf, whole}, p.lines - p.read, x, y, p.first + p.points));
    std::memmove(buf, buf + whole, have - whole);
    have -= whole;
    if (ends && have == 0) break;
  }
  // Every line counted was read; a piece read whole must have held no more.
  if (p.read != p.lines) return SpanRead::Changed;
  if (p.lines == p.counted && (at != s.to || have != 0)) return SpanRead::Changed;
  return SpanRead::Same;
}

// One reading of the file in blocks.
Result<Reading> readInBlocks(const BlockFile& f, int maxlines, const BlockPolicy& policy) {
  const std::size_t block = policy.blockBytes > 0 ? policy.blockBytes : kDefaultBlockBytes;
  auto header = headerOf(f);
  if (!header) return f.readError();
  // The body after the header, cut into pieces of whole lines.
  auto spans = linePiecesOf(f, header->second, policy.chunks);
  if (!spans) return f.readError();
  const unsigned threads = chunkThreads(policy.chunks);
  std::vector<ByteBuffer> buffers(chunkWorkers(spans->size(), threads));
  std::vector<Piece> pieces(spans->size());
  const std::size_t limit = static_cast<std::size_t>(two_column::lineLimit(maxlines));
  Tracker track(policy.progress, f.size() - header->second);  // the body
  auto stopped = [] { return fail(ErrorKind::Stopped, "the reading was stopped"); };
  std::vector<int> errors(spans->size(), 0);  // errno of a failed read
  runChunksOnWorkers(spans->size(), threads, [&](std::size_t i, std::size_t w) {
    const long n = countSpan(f, (*spans)[i], limit, buffers[w], block, track);
    if (n < 0) errors[i] = errno;
    pieces[i].counted = std::max(0L, n);
  });
  auto failedRead = [&]() -> std::optional<Failed> {
    for (int e : errors)
      if (e != 0) {
        errno = e;
        return f.readError();
      }
    return std::nullopt;
  };
  if (auto e = failedRead()) return std::move(*e);
  if (track.stopped()) return stopped();
  if (policy.afterCount) policy.afterCount();
  Reading reading;
  reading.scan = two_column::assemble(header->first, maxlines, pieces, threads,
                                      [&](std::size_t i, std::size_t w, double* x, double* y) {
                                        const SpanRead r = parseSpan(f, (*spans)[i], pieces[i], x,
                                                                     y, buffers[w], block, track);
                                        if (r == SpanRead::Failed) errors[i] = errno;
                                        return r == SpanRead::Same;
                                      });
  if (auto e = failedRead()) return std::move(*e);
  if (track.stopped()) return stopped();
  return reading;
}

}  // namespace

Result<ScanRead> readTwoColumnFile(const std::string& path, int maxlines,
                                   const BlockPolicy& policy) {
  const std::string_view name = path == "-" ? std::string_view("standard input") : path;
  // A file with a byte-order mark or of wide text is read whole, where the mark is skipped
  // (or the encoding named).
  if (two_column::lineLimit(maxlines) >= 1 && textStart(firstBytesOf(path)) == TextStart::Plain) {
    if (std::optional<BlockFile> f =
            BlockFile::open(path, std::max<std::size_t>(policy.minBytes, 1))) {
      for (int i = 0; i < kReadings && f->refresh(); ++i) {
        Result<Reading> r = readInBlocks(*f, maxlines, policy);
        if (!r) return Failed(std::move(r.error()));
        if (r->scan && f->unchanged()) return inFile(std::move(*r->scan), name);
      }
    }
  }
  // A stream is read no further than the line limit (at least its first line, which the
  // reader needs to say that none is read).
  StreamLimit limit{std::max<long>(1, two_column::lineLimit(maxlines))};
  if (policy.progress) limit.stop = policy.progress->cancel;
  Result<FileBytes> bytes = readFileBytes(path, limit);
  if (!bytes) return Failed(std::move(bytes.error()));
  return inFile(readTwoColumn(bytes->view(), maxlines, policy.chunks), name);
}

}  // namespace mw
