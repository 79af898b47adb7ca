// A two-column data file named on the command line is read on other threads while the window
// is being built: building it takes about 40 ms of one core, in which a 3,000,000-point scan
// is half parsed. Opening the same path then takes that scan instead of reading the file
// again, when the file and the line limit are what the early read used.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/formats/scan.h"

namespace mw {

class ScanPreload {
 public:
  // Starts reading the file at path (absolute) with the line limit when its name makes it a
  // two-column file; null otherwise.
  static std::unique_ptr<ScanPreload> start(const std::string& path, int maxLines);
  ~ScanPreload();  // waits for the reading
  ScanPreload(const ScanPreload&) = delete;
  ScanPreload& operator=(const ScanPreload&) = delete;

  // Waits until the reading has ended (take() does too).
  void wait();

  // The scan read, when path and maxLines are the ones it was read with, the reading succeeded and
  // the file's size and modification time are still those it had before it was read. Anything else
  // gets nothing: the caller reads the file itself, and reports what is wrong with it. The first
  // call spends it: later ones get nothing.
  std::optional<ScanRead> take(const std::string& path, int maxLines);

 private:
  struct Identity {
    off_t size = -1;
    timespec modified{};
    bool operator==(const Identity& o) const {
      return size == o.size && modified.tv_sec == o.modified.tv_sec &&
             modified.tv_nsec == o.modified.tv_nsec;
    }
  };
  static std::optional<Identity> identityOf(const std::string& path);

  ScanPreload(std::string path, int maxLines);

  std::string path_;
  int maxLines_;
  std::optional<Identity> before_;  // of the file as the reading began
  std::optional<ScanRead> read_;    // the scan, when the reading succeeded
  std::thread reader_;
};

}  // namespace mw
