#include "core/text/chunks.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "core/text/lines.h"

namespace mw {

namespace {

// Pieces per thread when the size is not forced: a few, so a thread slowed by another program
// on a shared machine leaves its later pieces to the others.
constexpr std::size_t kPiecesPerThread = 4;

}  // namespace

unsigned chunkThreads(const ChunkPolicy& policy) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return policy.threads > 0 ? policy.threads : cores;
}

std::size_t pieceBytes(std::size_t bytes, const ChunkPolicy& policy) {
  if (policy.chunkBytes > 0) return policy.chunkBytes;
  const unsigned threads = chunkThreads(policy);
  if (threads < 2 || bytes < kParallelMinBytes) return std::max<std::size_t>(bytes, 1);
  return std::max<std::size_t>(kParallelMinBytes / 4, bytes / (threads * kPiecesPerThread));
}

std::vector<std::string_view> splitAtLineEnds(std::string_view text, const ChunkPolicy& policy) {
  std::vector<std::string_view> pieces;
  if (text.empty()) return pieces;
  const std::size_t size = pieceBytes(text.size(), policy);
  std::size_t begin = 0;
  while (begin < text.size()) {
    // The search for the line end starts at the piece's last byte: when that is the LF of a
    // CRLF pair, the pair ends the piece whole.
    const std::size_t end =
        begin + size >= text.size()
            ? text.size()
            : static_cast<std::size_t>(
                  afterLineEnd(text.data() + begin + size - 1, text.data() + text.size()) -
                  text.data());
    pieces.push_back(text.substr(begin, end - begin));
    begin = end;
  }
  return pieces;
}

std::size_t chunkWorkers(std::size_t count, unsigned threads) {
  return std::min<std::size_t>(count, std::max(1u, threads));
}

void runChunksOnWorkers(std::size_t count, unsigned threads,
                        const std::function<void(std::size_t, std::size_t)>& task) {
  const std::size_t workers = chunkWorkers(count, threads);
  if (workers <= 1) {
    for (std::size_t i = 0; i < count; ++i) task(i, 0);
    return;
  }
  std::atomic<std::size_t> next{0};
  auto work = [&](std::size_t w) {
    for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) task(i, w);
  };
  std::vector<std::jthread> pool;
  pool.reserve(workers - 1);
  for (std::size_t w = 1; w < workers; ++w) pool.emplace_back(work, w);
  work(0);
}

void runChunks(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& task) {
  runChunksOnWorkers(count, threads, [&](std::size_t i, std::size_t) { task(i); });
}

}  // namespace mw
