// What a catalog reader reads: a text held in memory, or a regular file read in blocks (two
// passes, count then parse, through a small buffer per thread, without a copy of the file).
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "core/text/chunks.h"

namespace mw {

class BlockFile;

struct CatalogInput {
  std::string_view text;            // when file is null
  const BlockFile* file = nullptr;  // read in blocks from it instead of text
  ChunkPolicy chunks;               // how the text or the file is cut for the threads
  std::size_t blockBytes = 0;  // bytes read at once from the file; 0: 64 KB (each thread's buffer
                               // is fresh memory: a small one costs fewer page faults)
  // Set when the file changed between or during the two passes (the read then fails and is
  // to be made again); may be null for a text.
  bool* changed = nullptr;
  // Told the share read so far, 0 to 100, as the pieces are counted and parsed (from any
  // thread, never less than before); may be empty.
  std::function<void(int percent)> onPercent;
};

}  // namespace mw
