// The catalog reader for a format, chosen in one place.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/formats/catalog_lines.h"
#include "core/formats/format_from_path.h"
#include "core/result.h"
#include "core/text/chunks.h"

namespace mw {

// Reads at most maxlines lines (maxlines <= 0: every line). Q is the partition sum used by the
// Tolvane format (0 is taken as 1). Fails with NoRecords when no line is a record. A large
// text is read on several cores as the policy says (tests force small pieces); the result
// does not depend on it.
// onPercent (may be empty) is told the share read, 0 to 100, from any thread.
Result<CatalogRead> readCatalog(std::string_view text, CatalogFormat format, int maxlines,
                                double Q = 1.0, const ChunkPolicy& policy = {},
                                const std::function<void(int percent)>& onPercent = {});

// How a catalog file is read (tests force small pieces and blocks).
struct CatalogFilePolicy {
  ChunkPolicy chunks;
  std::size_t blockBytes = 0;                // bytes read at once; 0: 64 KB
  std::size_t minBytes = kParallelMinBytes;  // smaller files are read whole
  // Once set, a stream being read ("-", a pipe, which may deliver for ever) ends with Stopped.
  const std::atomic<bool>* stop = nullptr;
};

// readCatalog of the file at path, with the same result. A regular file of at least
// policy.minBytes is read in blocks, twice (count, then parse), through a small buffer per
// thread instead of a copy of the whole file; one that changes while it is read is read
// again, and after three changes read whole, as any other file ("-", a pipe, a small file)
// is (readFileBytes). *fileError (when given) tells a failure of the file itself (opening,
// reading: its message names the file) from one of its records.
Result<CatalogRead> readCatalogPath(const std::string& path, CatalogFormat format, int maxlines,
                                    double Q = 1.0, const CatalogFilePolicy& policy = {},
                                    bool* fileError = nullptr);

}  // namespace mw
