// A two-column file read in blocks from disk (counted, then parsed, through small buffers)
// gives exactly what reading its whole text gives: points, header, limits, the skipped-lines
// note and failures, wherever the blocks and pieces end; every fixture and real file reads the
// same both ways; a file rewritten between the count and the parse is read again.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "core/formats/two_column.h"
#include "core/text/file_bytes.h"
#include "result_support.h"
#include "test_support.h"

namespace mw {
namespace {

// The whole-text read of the file's bytes, its failures named like the file read's.
Result<ScanRead> readWhole(const std::string& path, int maxlines) {
  Result<FileBytes> bytes = readFileBytes(path);
  if (!bytes) return Failed(std::move(bytes.error()));
  return inFile(readTwoColumn(bytes->view(), maxlines, ChunkPolicy{0, 1}), path);
}

void expectSame(const Result<ScanRead>& whole, const Result<ScanRead>& blocks,
                const std::string& where) {
  ASSERT_EQ(failureOf(whole), failureOf(blocks)) << where << ": " << messageOf(blocks);
  if (!whole) {
    EXPECT_EQ(whole.error().text(), blocks.error().text()) << where;
    return;
  }
  const Scan& a = whole->scan;
  const Scan& b = blocks->scan;
  EXPECT_EQ(a.pointCount, b.pointCount) << where;
  EXPECT_EQ(a.xy, b.xy) << where;
  EXPECT_EQ(a.header, b.header) << where;
  EXPECT_EQ(a.start, b.start) << where;
  EXPECT_EQ(a.step, b.step) << where;
  EXPECT_EQ(a.declaredN, b.declaredN) << where;
  EXPECT_EQ(whole->truncated, blocks->truncated) << where;
  EXPECT_EQ(whole->skippedLines, blocks->skippedLines) << where;
  EXPECT_EQ(whole->firstSkippedLine, blocks->firstSkippedLine) << where;
  EXPECT_STREQ(whole->skippedWhy, blocks->skippedWhy) << where;
}

BlockPolicy smallBlocks(std::size_t block, std::size_t piece, unsigned threads) {
  BlockPolicy p;
  p.chunks = ChunkPolicy{piece, threads};
  p.blockBytes = block;
  p.minBytes = 1;
  return p;
}

TEST(BlockRead, SameScanWhereverBlocksAndPiecesEnd) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"LF", "f MHz  y\n1 10\n2 20\n3 30\n4 40\n5 50\n6 60\n"},
      {"CRLF", "h\r\n1 10\r\n2 20\r\n3 30\r\n4 40\r\n5 50\r\n"},
      {"CR only", "h\r1 10\r2 20\r3 30\r4 40\r"},
      {"mixed ends, empty lines", "h\r\n1 10\n\r\n2 20\r\r3 30\n\n4 40\r\n\r"},
      {"bad lines",
       "h\nx\n1 10\n2 nan\n3 30\n# c\n4 40\n5 1e400\n6 60\nend" + std::string(1, '\0') + "x\n"},
      {"headerless", "0.5 5\n1 10\n2 20\n3 30\n"},
      {"no final line end", "h\n1 10\n2 20\n3 30"},
      {"only bad lines", "h\nx\ny\nz\n"},
      {"header only", "h\n"},
      {"header only, no line end", "a long header without a line end"},
      {"header split CR|LF", "header\r\n1 1\r2 2\r\n"},
      {"long lines",
       "h\n1 10 " + std::string(40, 'c') + "\n2 20\n" + std::string(30, ' ') + "\n3 30\t,7\n"},
      {"long numbers", "h\n123456789.123456789 -0.000000001\n-12345678 87654321.5\n1e5 2E-3\n"},
  };
  const int maxlines[] = {1, 2, 3, 5, 3000000};
  for (const auto& c : cases) {
    const std::string path = test::writeTemp("block_read.dat", c.text);
    for (int m : maxlines) {
      const Result<ScanRead> whole = readWhole(path, m);
      for (std::size_t block : {1u, 2u, 3u, 5u, 8u, 13u, 4096u}) {
        for (std::size_t piece : {std::size_t{1}, std::size_t{4}, std::size_t{9}, std::size_t{0}}) {
          for (unsigned threads : {1u, 3u}) {
            expectSame(whole, readTwoColumnFile(path, m, smallBlocks(block, piece, threads)),
                       std::string(c.name) + ", maxlines " + std::to_string(m) + ", blocks of " +
                           std::to_string(block) + ", pieces of " + std::to_string(piece) + ", " +
                           std::to_string(threads) + " threads");
          }
        }
      }
    }
  }
}

// Every file the tests keep, of every kind (a catalog read as two columns fails or skips the
// same way), with small blocks and with the defaults.
TEST(BlockRead, EveryFixtureAndRealFileReadsAsWhole) {
  std::vector<std::string> files;
  for (const std::string& root : {test::fixture(""), test::realTestdata()})
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
      if (e.is_regular_file()) files.push_back(e.path().string());
  ASSERT_GT(files.size(), 20u);
  for (const std::string& f : files) {
    for (int m : {3, 3000000}) {
      const Result<ScanRead> whole = readWhole(f, m);
      expectSame(whole, readTwoColumnFile(f, m, smallBlocks(7, 0, 2)), f + ", blocks of 7");
      expectSame(whole, readTwoColumnFile(f, m, smallBlocks(0, 0, 0)), f + ", default blocks");
    }
  }
}

// Past the size read whole, with the default policy: pieces on every core, 256 KB blocks.
TEST(BlockRead, LargeFileWithTheDefaults) {
  std::string text = "freq int\r\n";
  for (int i = 0; text.size() < 3 * kParallelMinBytes; ++i) {
    text += i % 1001 == 1000 ? "bad line"
                             : std::to_string(1000 + i) + ".25 " + std::to_string(i % 17 - 8);
    text += i % 3 ? "\n" : (i % 7 ? "\r\n" : "\r");
  }
  const std::string path = test::writeTemp("block_read_large.dat", text);
  for (int m : {1000, 3000000}) {
    const Result<ScanRead> blocks = readTwoColumnFile(path, m);
    ASSERT_TRUE(blocks) << messageOf(blocks);
    expectSame(readWhole(path, m), blocks, "large file, maxlines " + std::to_string(m));
  }
}

// A file rewritten after its lines were counted is read again: the scan is the new file's,
// never one mixed from the counts of one version and the lines of another.
TEST(BlockRead, FileChangedBetweenCountAndParseIsReadAgain) {
  const std::string older = "h\n1 1\n2 2\n3 3\n4 4\n";
  const std::string newer = "h\n5 5\n6 6\n7 7\n8 8\n9 9\n10 10\n11 11\n12 12\n";
  for (const std::string& later : {newer, std::string("h\n5 5\n")}) {
    const std::string path = test::writeTemp("block_read_changed.dat", older);
    BlockPolicy p = smallBlocks(4, 5, 2);
    int rewrites = 0;
    p.afterCount = [&] {
      if (rewrites++ == 0) test::writeTemp("block_read_changed.dat", later);
    };
    const Result<ScanRead> r = readTwoColumnFile(path, 3000000, p);
    EXPECT_EQ(rewrites, 2);
    expectSame(readWhole(path, 3000000), r, "rewritten once");
  }
  // A file that changes at every reading is finally read whole, as it then stands.
  const std::string path = test::writeTemp("block_read_changing.dat", older);
  BlockPolicy p = smallBlocks(4, 5, 2);
  int rewrites = 0;
  p.afterCount = [&] {
    ++rewrites;
    test::writeTemp("block_read_changing.dat", rewrites % 2 ? newer : older);
  };
  const Result<ScanRead> r = readTwoColumnFile(path, 3000000, p);
  EXPECT_EQ(rewrites, 3);
  expectSame(readWhole(path, 3000000), r, "rewritten at every reading");
}

// Failures name the file as the whole read does: a missing file, a folder, an empty file.
TEST(BlockRead, FailuresNameTheFile) {
  const std::string dir = test::tempDir();
  const std::string empty = test::writeTemp("block_read_empty.dat", "");
  for (const std::string& path : {dir + "/no such file.dat", dir, empty}) {
    const Result<ScanRead> r = readTwoColumnFile(path, 3000000, smallBlocks(3, 0, 1));
    ASSERT_FALSE(r) << path;
    expectSame(readWhole(path, 3000000), r, path);
  }
}

}  // namespace
}  // namespace mw

namespace mw {
namespace {

// A long read says how far it is, in rising percentages up to 100, and stops when asked to,
// with Stopped and no scan.
TEST(BlockRead, ProgressRisesToAHundredAndAStopEndsTheRead) {
  std::string text = "h\n";
  for (int i = 0; i < 20000; ++i) text += std::to_string(i) + " 1\n";
  const std::string path = test::writeTemp("block_read_progress.dat", text);
  std::vector<int> seen;
  std::atomic<bool> cancel{false};
  ReadProgress progress;
  progress.onPercent = [&](int p) { seen.push_back(p); };
  progress.cancel = &cancel;
  BlockPolicy p = smallBlocks(512, 0, 1);
  p.progress = &progress;
  const Result<ScanRead> r = readTwoColumnFile(path, 3000000, p);
  ASSERT_TRUE(r) << messageOf(r);
  EXPECT_EQ(r->scan.pointCount, 20000);
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen.back(), 100);

  for (int at : {10, 60}) {  // in the count, in the parse
    seen.clear();
    cancel = false;
    progress.onPercent = [&](int pct) {
      seen.push_back(pct);
      if (pct >= at) cancel = true;
    };
    const Result<ScanRead> stopped = readTwoColumnFile(path, 3000000, p);
    EXPECT_EQ(failureOf(stopped), ErrorKind::Stopped) << at;
    EXPECT_LT(seen.back(), 100) << at;
  }
}

}  // namespace
}  // namespace mw
