#include "core/text/file_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mw::cli {

FileBytes::~FileBytes() {
  if (map_) ::munmap(map_, mapSize_);
}

bool FileBytes::load(const std::string& path, std::string& err) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    err = path + ": cannot open the file: " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  if (known && S_ISDIR(st.st_mode)) {
    ::close(fd);
    err = path + ": is a folder, not a file";
    return false;
  }
  if (known && S_ISREG(st.st_mode) && st.st_size > 0) {
    void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ,
                     MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (p != MAP_FAILED) {
      map_ = p;
      mapSize_ = static_cast<std::size_t>(st.st_size);
      ::close(fd);
      return true;
    }
  }
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = path + ": cannot read the file: " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    copy_.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace mw::cli
