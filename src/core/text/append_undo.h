// Taking back an append: what an append added to the end of a file (its size before and after
// and a hash of the added bytes), and cutting the file back to its old size only while the
// bytes after that point are still exactly those appended. A file changed since (written to,
// cut, replaced) is left alone and the reason said. The program's undo history keeps one record
// per append; the writers themselves stay as they are (core/text/output_file.h).
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"

namespace mw {

// What one append added to path.
struct AppendedBytes {
  std::string path;
  std::int64_t sizeBefore = 0;  // bytes; 0 with createdFile
  std::int64_t sizeAfter = 0;
  std::uint64_t hash = 0;    // of the bytes sizeBefore .. sizeAfter
  bool createdFile = false;  // the append created the file: taking it back removes it
  // The appended bytes themselves when they are small enough to keep (kKeptAppendBytes), so
  // the append can be made again after it was taken back; empty otherwise.
  std::string bytes;
  bool bytesKept = false;
};

// Appends up to this size are kept whole for a redo: 4 MB.
inline constexpr std::int64_t kKeptAppendBytes = 4 << 20;

// The size of the file at path before an append: -1 when there is no file yet.
std::int64_t sizeBeforeAppend(const std::string& path);

// What was appended to path since it had sizeBefore bytes (-1: it did not exist). Fails
// (CannotRead, naming the file) when the file cannot be read or is now shorter than before.
Result<AppendedBytes> appendedSince(const std::string& path, std::int64_t sizeBefore);

// Takes the append back: the file is cut to sizeBefore (removed when the append created it)
// when its size is still sizeAfter and its bytes from sizeBefore on still hash to `hash`.
// Otherwise nothing is done to it and the Error (WrongFormat) names the file and says why
// ("was changed after the append"). CannotOpen / CannotWrite when the cut itself fails.
Result<void> takeBackAppend(const AppendedBytes& a);

// Makes a taken-back append again: only with its bytes kept and while the file is as the take
// back left it (sizeBefore bytes, or absent when the append created it). Through the one
// writer (appendTextToFile). Errors name the file and say why nothing was written.
Result<void> appendAgain(const AppendedBytes& a);

}  // namespace mw
