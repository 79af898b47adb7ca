// A regular file read a block at a time at given offsets, for readers that pass over a large
// file more than once (count its lines, then parse them) without holding all of it: each
// thread reads into a small buffer of its own, and bytes once read cannot fault (a mapped file
// that another program truncates would end the process). Whether the file changed between
// two passes is told by its identity (size, modification time, inode).
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/text/chunks.h"
#include "core/text/memory.h"

namespace mw {

using ByteBuffer = std::vector<char, UninitializedAllocator<char>>;

class BlockFile {
 public:
  // The regular file at path when it has at least minBytes, open for reading; nothing when
  // it is anything else, smaller, or cannot be opened (the caller reads it whole, which says
  // why it cannot). Opening never waits (a named pipe put there meanwhile is not read).
  static std::optional<BlockFile> open(const std::string& path, std::size_t minBytes);
  BlockFile(BlockFile&& o) noexcept;
  BlockFile& operator=(BlockFile&&) = delete;
  ~BlockFile();

  std::size_t size() const { return static_cast<std::size_t>(opened_.st_size); }
  const std::string& path() const { return path_; }

  // Bytes [at, at + n) into buf; the count read (short at the end of the file), or -1 with
  // the reason in errno.
  long read(std::size_t at, char* buf, std::size_t n) const;

  // Offset of the first byte after the line end at or after `at` (LF, CRLF or a lone CR, as
  // LineSplitter knows them; a CRLF pair is never split), size() when none comes; -1 on a
  // read error.
  long nextLineStart(std::size_t at) const;

  // Takes the file's size, modification time and inode anew (before a reading); false when
  // it is no longer a regular file of at least the size asked for at open.
  bool refresh();

  // Whether the file still has the size, modification time and inode it had when last taken.
  bool unchanged() const;

  Failed readError() const;

 private:
  BlockFile(int fd, std::string path, std::size_t minBytes, const struct stat& st);
  int fd_ = -1;
  std::string path_;
  std::size_t minBytes_ = 0;
  struct stat opened_ {};
};

// The lines a stretch of text given in consecutive blocks holds, counted as LineSplitter
// splits them (LF, CRLF or a lone CR; a last line without a line end counts).
class LineCounter {
 public:
  void add(const char* p, std::size_t n);
  // The count once the stretch has ended.
  std::size_t finish() const;
  // Lines certain so far (for a limit).
  std::size_t sofar() const { return lines_; }

 private:
  std::size_t lines_ = 0;
  bool pendingCr_ = false;  // the last block ended in a CR (a line end; of a CRLF pair or not)
  char last_ = '\n';        // last byte seen ('\n' before any)
};

// A stretch [from, to) of a file or a text, whole lines.
struct ByteSpan {
  std::size_t from = 0, to = 0;
};

// Bytes [from, f.size()) cut into pieces of whole lines by the cut rule of splitAtLineEnds
// (each about the policy's share of those bytes, ending just past a line end found by a small
// read near the cut; the last at the end of the file); nothing on a read error.
std::optional<std::vector<ByteSpan>> linePiecesOf(const BlockFile& f, std::size_t from,
                                                  const ChunkPolicy& policy);

// Grows a reading buffer of `size` bytes whose first `have` bytes hold a line not yet ended to
// twice the size, keeping those bytes; the new size.
std::size_t doubleKeeping(ByteBuffer& buffer, std::size_t size, std::size_t have);

// The end of the last whole line in buf[0, have): just past its line end (a final CR is not
// taken, since an LF may follow it in the next block), or null when no whole line is there.
const char* lastLineEnd(const char* buf, std::size_t have);

}  // namespace mw
