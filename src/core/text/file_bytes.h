// The bytes of an input file for the CLI. Regular files are mapped (and pre-faulted) rather
// than copied: a million-line catalog is 80 MB, a three-million-point scan 62 MB, and copying
// them costs more than parsing them. Pipes and anything that cannot be mapped are read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mw::cli {

class FileBytes {
 public:
  FileBytes() = default;
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // False with a sentence in err ("PATH: cannot open the file: reason") when the file cannot be
  // read.
  bool load(const std::string& path, std::string& err);
  std::string_view view() const {
    return map_ ? std::string_view(static_cast<const char*>(map_), mapSize_)
                : std::string_view(copy_);
  }

 private:
  void* map_ = nullptr;
  std::size_t mapSize_ = 0;
  std::string copy_;
};

}  // namespace mw::cli
