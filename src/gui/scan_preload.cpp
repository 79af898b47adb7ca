#include "gui/scan_preload.h"

#include <sys/stat.h>

#include <utility>

#include "core/formats/format_from_path.h"
#include "core/formats/two_column.h"

namespace mw {

std::optional<ScanPreload::Identity> ScanPreload::identityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return Identity{st.st_size, st.st_mtim};
}

std::unique_ptr<ScanPreload> ScanPreload::start(const std::string& path, int maxLines) {
  if (dataFormatFromPath(path) != DataFormat::TwoColumn) return nullptr;
  return std::unique_ptr<ScanPreload>(new ScanPreload(path, maxLines));
}

ScanPreload::ScanPreload(std::string path, int maxLines)
    : path_(std::move(path)), maxLines_(maxLines) {
  // Only a regular file is read here (a pipe or a device is refused by the normal open, with
  // its message); its identity is taken before the bytes, so a change during the reading
  // shows at take().
  before_ = identityOf(path_);
  if (!before_) return;
  reader_ = std::thread([this] {
    Result<ScanRead> r = readTwoColumnFile(path_, maxLines_);
    if (r) read_ = std::move(*r);
  });
}

ScanPreload::~ScanPreload() { wait(); }

void ScanPreload::wait() {
  if (reader_.joinable()) reader_.join();
}

std::optional<ScanRead> ScanPreload::take(const std::string& path, int maxLines) {
  wait();
  std::optional<ScanRead> out = std::move(read_);
  read_.reset();
  if (!out || path != path_ || maxLines != maxLines_ || identityOf(path_) != before_)
    return std::nullopt;
  return out;
}

}  // namespace mw
