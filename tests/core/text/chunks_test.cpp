#include "core/text/chunks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace mw {
namespace {

// Joined, the pieces are the text; each but the last ends right after a line end, and no
// CRLF pair is cut.
TEST(SplitAtLineEnds, PiecesOfWholeLines) {
  const std::string texts[] = {"a\nbb\nccc\n", "a\r\nb\r\n\r\nc", "a\rb\r\rc\r",
                               "abc",          "\r\n\r\n",        "x\n\ny\r\r\nz"};
  for (const std::string& text : texts) {
    for (std::size_t bytes = 1; bytes <= 6; ++bytes) {
      const std::vector<std::string_view> pieces = splitAtLineEnds(text, ChunkPolicy{bytes, 1});
      std::string joined;
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string_view p = pieces[i];
        ASSERT_FALSE(p.empty());
        joined += p;
        if (i + 1 < pieces.size()) {
          EXPECT_TRUE(p.back() == '\n' || p.back() == '\r') << text << " " << bytes;
          EXPECT_FALSE(p.back() == '\r' && pieces[i + 1].front() == '\n') << text << " " << bytes;
        }
      }
      EXPECT_EQ(joined, text) << bytes;
    }
  }
  EXPECT_TRUE(splitAtLineEnds("", ChunkPolicy{1, 1}).empty());
  // Small texts stay in one piece unless a size is forced.
  EXPECT_EQ(splitAtLineEnds("a\nb\nc\n", ChunkPolicy{0, 2}).size(), 1u);
}

TEST(RunChunks, EveryTaskOnce) {
  for (unsigned threads : {1u, 2u, 5u}) {
    for (std::size_t count : {0u, 1u, 3u, 100u}) {
      std::vector<std::atomic<int>> done(count);
      runChunks(count, threads, [&](std::size_t i) { done[i].fetch_add(1); });
      for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(done[i].load(), 1) << threads << " " << i;
    }
  }
}

}  // namespace
}  // namespace mw
