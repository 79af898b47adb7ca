// The bytes of a whole input file, read into memory. A regular file opened by path is read
// on every core into memory that is not zeroed first (a three-million-point scan is 62 MB, a
// million-line catalog 80 MB). It is read, not mapped: another program that truncates or
// rewrites a mapped file while it is parsed (an acquisition program updating the scan that is
// being watched) would make the parser touch pages that no longer exist, which ends the
// process. A path naming anything else (a folder, a named pipe, a device) is refused at once.
// A stream already open (a file slot's, a pipe) is read through the same code.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/text/memory.h"

namespace mw {

// Longer than any line of a real data or catalog file (those are tens of bytes, a few hundred
// at most): a stream with a line this long is no such file (`< /dev/zero`) and its read stops.
inline constexpr std::size_t kLongestStreamLine = std::size_t{16} << 20;

// How much of a stream (standard input, a pipe: nothing says how long it is) is read: after
// `lines` lines (0: every line) the read stops, leaving the rest unread, as a file is read no
// further than its reader's line limit; a line longer than `longestLine` bytes ends it with an
// error. A regular file is read whole whatever this says.
struct StreamLimit {
  long lines = 0;
  std::size_t longestLine = kLongestStreamLine;
  // Polled between two reads of a stream (a pipe may deliver for ever): once set, the read
  // ends with Stopped. A regular file is read whole without looking at it (a file within the
  // line limits is read in well under a second).
  const std::atomic<bool>* stop = nullptr;
};

class FileBytes {
 public:
  std::string_view view() const { return {bytes_.data(), size_}; }
  // A stream read no further than its line limit: more lines may follow what was read.
  bool cutAtLineLimit() const { return cut_; }

 private:
  friend Result<FileBytes> readFileBytes(const std::string& path, const StreamLimit& limit);
  std::vector<char, UninitializedAllocator<char>> bytes_;
  std::size_t size_ = 0;
  bool cut_ = false;
};

// Every byte of the file at path; "-" is standard input (a file or a pipe; a terminal is
// refused). A pipe (a named pipe with a writer, `<(zcat f.gz)`, /dev/fd/N) is read to its end.
// Errors: CannotOpen ("cannot open the file: reason"), IsFolder ("is a folder, not a file"),
// NotAFile (a named pipe with no writer, a device or a socket: reading one could wait for ever
// or never end), CannotRead; each names path. Nothing waits for a writer that is not there: the
// file is opened without waiting, and a pipe with no writer and no bytes is refused at once.
// A stream (standard input that is not a regular file, a pipe) is read as `limit` says: it
// stops one line past limit.lines (the reader then sees that more followed, as in a file), and
// a line longer than limit.longestLine fails the read (WrongFormat, naming the stream), and a
// set limit.stop ends it (Stopped, naming the stream).
Result<FileBytes> readFileBytes(const std::string& path, const StreamLimit& limit = {});

// Whether path names a regular file, without opening it (so a named pipe cannot block the
// caller): the errors of readFileBytes, or nothing.
Result<void> checkRegularFile(const std::string& path);

// Every byte still to come from a stream open for reading (nothing need have been read through
// it); path only names the file in errors.
Result<std::string> readStreamBytes(std::FILE* f, const std::string& path);

}  // namespace mw
