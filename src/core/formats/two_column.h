// Two-column spectrum files: a header line, then one point (x MHz, y) per line.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/formats/scan.h"
#include "core/result.h"
#include "core/text/chunks.h"

namespace mw {

// Line 1 is the header; every following line holding two numbers is a point; at most
// maxlines lines (header included) are considered. Fails with NoPoints. A large file is
// parsed in pieces on every core (policy: how it is cut; the result does not depend on it).
Result<ScanRead> readTwoColumn(std::string_view text, int maxlines, const ChunkPolicy& policy = {});

// What a long read reports and whether it is to stop: onPercent(p) with p from 0 to 100 as the
// blocks are read (from any thread, each p at most once), and a set *cancel ends the read with
// Stopped.
struct ReadProgress {
  std::function<void(int percent)> onPercent;
  const std::atomic<bool>* cancel = nullptr;
};

// How readTwoColumnFile reads a file; the defaults suit every file, tests force small blocks
// and pieces to put their edges at awkward places.
struct BlockPolicy {
  ChunkPolicy chunks;          // how the body is cut into pieces (one per thread's turn)
  std::size_t blockBytes = 0;  // bytes read at once into a thread's buffer; 0: 256 KB
  std::size_t minBytes = kParallelMinBytes;  // smaller files are read whole
  std::function<void()> afterCount;          // tests: run between the count and the parse
  const ReadProgress* progress = nullptr;    // a file read in blocks reports to it
};

// readTwoColumn of the file at path, with the same result, without a copy of the whole file:
// a regular file of at least policy.minBytes is read twice in blocks into a small buffer per
// thread, once to count each piece's lines (so the arrays are sized once) and once to parse
// them. A file that changes between or during the two readings (its size, modification time
// or line counts differ) is read again; after three such changes it is read whole, as any
// other file ("-", a pipe, a small file) is (readFileBytes). Errors name the file.
Result<ScanRead> readTwoColumnFile(const std::string& path, int maxlines,
                                   const BlockPolicy& policy = {});

// The point one line (without its line end) holds, when it holds one: the rule every line of
// the file is read by.
bool readTwoColumnPoint(std::string_view line, double& x, double& y);

}  // namespace mw
