// The bytes of a whole input file. Regular files opened by path are mapped (and pre-faulted)
// rather than copied: a million-line catalog is 80 MB, a three-million-point scan 62 MB, and
// copying them costs more than parsing them; one that cannot be mapped is read. A path naming
// anything else (a folder, a named pipe, a device) is refused at once. A stream already open
// (a file slot's, a pipe) is read into memory through the same code.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/result.h"

namespace mw {

class FileBytes {
 public:
  FileBytes() = default;
  ~FileBytes();
  FileBytes(FileBytes&& o) noexcept;
  FileBytes& operator=(FileBytes&& o) noexcept;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  std::string_view view() const {
    return map_ ? std::string_view(static_cast<const char*>(map_), mapSize_)
                : std::string_view(copy_);
  }

 private:
  friend Result<FileBytes> readFileBytes(const std::string& path);
  void* map_ = nullptr;
  std::size_t mapSize_ = 0;
  std::string copy_;
};

// Every byte of the file at path. Errors: CannotOpen ("cannot open the file: reason"),
// IsFolder ("is a folder, not a file"), NotAFile (a named pipe, device or socket: reading one
// could wait for ever or never end), CannotRead; each names path. Nothing blocks: the file is
// opened without waiting for a pipe's writer and refused before a byte is read.
Result<FileBytes> readFileBytes(const std::string& path);

// Whether path names a regular file, without opening it (so a named pipe cannot block the
// caller): the errors of readFileBytes, or nothing.
Result<void> checkRegularFile(const std::string& path);

// Every byte still to come from a stream open for reading (nothing need have been read through
// it); path only names the file in errors.
Result<std::string> readStreamBytes(std::FILE* f, const std::string& path);

}  // namespace mw
