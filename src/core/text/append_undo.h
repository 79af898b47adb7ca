// Taking back an append: what an append added to the end of a file (the writer's report of it,
// Written, with a hash of the added bytes), and cutting the file back to its old size only
// while the bytes after that point are still exactly those appended. A file changed since
// (written to, cut, replaced by another) is left alone and the reason said. The program's undo
// history keeps one record per append.
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"
#include "core/text/output_file.h"  // Written

namespace mw {

// What one append added to path.
struct AppendedBytes {
  std::string path;
  std::int64_t sizeBefore = 0;  // bytes; 0 with createdFile
  std::int64_t sizeAfter = 0;
  std::uint64_t hash = 0;               // of the bytes sizeBefore .. sizeAfter
  bool createdFile = false;             // the append created the file: taking it back removes it
  std::uint64_t device = 0, inode = 0;  // the file appended to (0: not known)
  // The appended bytes themselves when they are small enough to keep (kKeptAppendBytes), so
  // the append can be made again after it was taken back; empty otherwise.
  std::string bytes;
  bool bytesKept = false;
};

// Appends up to this size are kept whole for a redo: 4 MB.
inline constexpr std::int64_t kKeptAppendBytes = 4 << 20;

// What the append the writer reported added to its file. Fails (NotAFile for a stream, which
// nothing can take back; CannotRead naming the file when it cannot be read, is another file
// now or is shorter than the append left it).
Result<AppendedBytes> appendedBy(const Written& w);

// Takes the append back: the file is cut to sizeBefore (removed when the append created it)
// when it is still the same file, its size is still sizeAfter and its bytes from sizeBefore on
// still hash to `hash`.
// Otherwise nothing is done to it and the Error (WrongFormat) names the file and says why
// ("was changed after the append"). CannotOpen / CannotWrite when the cut itself fails.
Result<void> takeBackAppend(const AppendedBytes& a);

// Makes a taken-back append again: only with its bytes kept and while the file is as the take
// back left it (sizeBefore bytes, or absent when the append created it). Through the one
// writer (appendTextToFile); the record then names the file as it is now. Errors name the file
// and say why nothing was written.
Result<void> appendAgain(AppendedBytes& a);

}  // namespace mw
