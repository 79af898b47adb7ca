#include "core/lines/append_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace mw {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

std::string reason(int err) { return err ? std::string(": ") + std::strerror(err) : std::string(); }

}  // namespace

Result<void> appendTextToFile(const std::string& path, std::string_view text) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  const bool existed = fs::exists(st);
  if (existed && fs::is_directory(st)) {
    return fail(ErrorKind::IsFolder, "is a folder, not a file", path);
  }
  if (existed && !fs::is_regular_file(st)) {
    return fail(ErrorKind::NotAFile, "is not a regular file", path);
  }
  std::uintmax_t oldSize = 0;
  if (existed) oldSize = fs::file_size(path, ec);
  if (existed && ec) return fail(ErrorKind::CannotOpen, "cannot be opened for appending" + reason(ec.value()), path);

  errno = 0;
  std::FILE* raw = std::fopen(path.c_str(), "ab");
  if (!raw) {
    return fail(ErrorKind::CannotOpen,
                (existed ? "cannot be opened for appending" : "cannot be created") + reason(errno),
                path);
  }
  std::unique_ptr<std::FILE, FileCloser> f(raw);
  errno = 0;
  bool ok = text.empty() || std::fwrite(text.data(), 1, text.size(), f.get()) == text.size();
  ok = (std::fflush(f.get()) == 0) && ok;
  const int writeErr = errno;
  ok = (std::fclose(f.release()) == 0) && ok;
  if (ok) return {};

  // Undo: nothing of this text may stay behind.
  std::error_code undo;
  if (existed) {
    fs::resize_file(path, oldSize, undo);
  } else {
    fs::remove(path, undo);
  }
  return fail(ErrorKind::CannotWrite,
              "could not be written" + reason(writeErr) +
                  (undo ? "; the part written could not be removed" : "; nothing was written"),
              path);
}

}  // namespace mw
