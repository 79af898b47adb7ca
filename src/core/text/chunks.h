// Large texts parsed on several cores: the text is cut into stretches of whole lines, each
// parsed on its own thread, and the pieces joined in file order. Small texts stay on the
// calling thread (starting a thread costs more than parsing a few thousand lines).
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace mw {

// How a reader cuts its text. The defaults decide from the text's size and the machine;
// tests force small chunks to put chunk boundaries at awkward places.
struct ChunkPolicy {
  std::size_t chunkBytes = 0;  // bytes per chunk (about); 0: chosen from the size and the cores
  unsigned threads = 0;        // threads to use at most; 0: one per core
};

// Texts shorter than this (bytes) are parsed in one piece on the calling thread.
inline constexpr std::size_t kParallelMinBytes = std::size_t{1} << 20;

// Threads the policy allows on this machine (at least 1).
unsigned chunkThreads(const ChunkPolicy& policy);

// Bytes per piece for a text of `bytes` bytes under the policy; `bytes` (one piece) when the
// text is small and no size is forced.
std::size_t pieceBytes(std::size_t bytes, const ChunkPolicy& policy);

// Cuts text into consecutive pieces of about the policy's chunk size, each ending right after
// a line end (a CRLF pair is never split) or at the end of the text. Joined, the pieces are
// the text; none is empty. One piece when the text is small and no size is forced.
std::vector<std::string_view> splitAtLineEnds(std::string_view text, const ChunkPolicy& policy);

// Runs task(i) for every i in [0, count) on up to `threads` threads, the calling thread among
// them, and returns when all are done. Tasks must not throw.
void runChunks(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& task);

// The same, task(i, w) told which of the workers (w in [0, workers(count, threads))) runs it,
// so each can reuse a buffer of its own.
void runChunksOnWorkers(std::size_t count, unsigned threads,
                        const std::function<void(std::size_t, std::size_t)>& task);
std::size_t chunkWorkers(std::size_t count, unsigned threads);

}  // namespace mw
