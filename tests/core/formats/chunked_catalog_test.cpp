// A large catalog is read in pieces on several threads: whatever the cut, the lines read, the
// counts of skipped and zeroed lines with their first line numbers, the limit's truncation
// and the quantum-number count are those of a single pass. Small forced piece sizes put the
// cuts at every awkward place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "core/formats/read_catalog.h"
#include "core/text/chunks.h"
#include "result_support.h"
#include "test_support.h"

namespace mw {
namespace {

constexpr ChunkPolicy kOnePass{0, 1};

template <class V>
bool sameBytes(const V& a, const V& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
}

void expectSameRead(const Result<CatalogRead>& one, const Result<CatalogRead>& cut,
                    const std::string& where) {
  ASSERT_EQ(failureOf(one), failureOf(cut)) << where << ": " << messageOf(cut);
  if (!one) {
    EXPECT_EQ(one.error().message, cut.error().message) << where;
    return;
  }
  const CatalogLines& a = one->lines;
  const CatalogLines& b = cut->lines;
  ASSERT_EQ(a.lineCount(), b.lineCount()) << where;
  EXPECT_TRUE(sameBytes(a.frequency, b.frequency)) << where;
  EXPECT_TRUE(sameBytes(a.uncertainty, b.uncertainty)) << where;
  EXPECT_TRUE(sameBytes(a.logIntensity, b.logIntensity)) << where;
  EXPECT_TRUE(sameBytes(a.lowerEnergy, b.lowerEnergy)) << where;
  EXPECT_TRUE(sameBytes(a.tag, b.tag)) << where;
  EXPECT_TRUE(sameBytes(a.upperDegeneracy, b.upperDegeneracy)) << where;
  EXPECT_TRUE(sameBytes(a.quantumText, b.quantumText)) << where;
  EXPECT_EQ(a.quantumCount, b.quantumCount) << where;
  EXPECT_EQ(a.sortedByFrequency, b.sortedByFrequency) << where;
  EXPECT_EQ(one->skipped, cut->skipped) << where;
  EXPECT_EQ(one->truncated, cut->truncated) << where;
  EXPECT_EQ(one->zeroFieldRecords, cut->zeroFieldRecords) << where;
  EXPECT_EQ(one->firstZeroFieldLine, cut->firstZeroFieldLine) << where;
  EXPECT_EQ(one->unreadLines, cut->unreadLines) << where;
  EXPECT_EQ(one->firstUnreadLine, cut->firstUnreadLine) << where;
}

// A catalog of n records with every kind of line a reader must count: blank lines, lines
// without a frequency, fields of asterisks, records cut short, varying quantum-number counts
// (the last one wins), out-of-order frequencies, and the given line end.
std::string mixedCatalog(int n, const std::string& end, unsigned seed) {
  std::mt19937 rng(seed);
  std::string text;
  char row[160];
  for (int k = 0; k < n; ++k) {
    const int kind = static_cast<int>(rng() % 12);
    const double f = 100000.0 + 0.37 * k + (kind == 5 ? -50.0 : 0.0);
    std::snprintf(row, sizeof row, "%13.4f%8.4f%8.4f%2d%10.4f%3d%7d%4d 1 0 1 2     0 0 0 1    ", f,
                  0.01 * (k % 9), -3.0 - 0.001 * k, 3, 0.5 * k, 9, 999001 + k % 3,
                  1400 + static_cast<int>(rng() % 8));
    std::string line = row;
    switch (kind) {
      case 0:
        line = "";
        break;
      case 1:
        line = "   \t ";
        break;
      case 2:
        line.replace(0, 13, "   frequency?");
        break;
      case 3:
        line.replace(13, 8, "********");
        break;
      case 4:
        line.resize(30);
        break;
      default:
        break;
    }
    text += line + end;
  }
  return text;
}

TEST(ChunkedCatalog, SameLinesWhereverTheCutsFall) {
  struct Case {
    std::string name;
    CatalogFormat format;
    std::string text;
  };
  std::vector<Case> cases = {
      {"LF", CatalogFormat::Catalog, mixedCatalog(40, "\n", 1)},
      {"CRLF, cuts inside the pairs", CatalogFormat::Catalog, mixedCatalog(40, "\r\n", 2)},
      {"CR only", CatalogFormat::Catalog, mixedCatalog(30, "\r", 3)},
      {"no final line end", CatalogFormat::Catalog, mixedCatalog(25, "\n", 4) + "1000.0"},
      {"nothing readable", CatalogFormat::Catalog, "\n  \nx\ny\n\n"},
      {"empty", CatalogFormat::Catalog, ""},
      {"faulty lines", CatalogFormat::Catalog, test::slurp(test::fixture("catalog/faults.cat"))},
      {"overflowed fields", CatalogFormat::Catalog,
       test::slurp(test::fixture("catalog/overflow_fields.cat"))},
      {"eight quanta", CatalogFormat::Catalog,
       test::slurp(test::fixture("catalog/eight_quanta.cat"))},
      {"parameter file", CatalogFormat::Parameter,
       test::slurp(test::fixture("catalog/hitran_3iso_head.par"))},
      {"parameter file, CR", CatalogFormat::Parameter,
       test::slurp(test::fixture("catalog/cr_only.par"))},
      {"Tolvane, CRLF", CatalogFormat::Tolvane,
       test::slurp(test::fixture("catalog/sample_crlf.out"))},
  };
  const int maxlines[] = {0, 1, 2, 5, 13, 3000000};
  for (const Case& c : cases) {
    for (int m : maxlines) {
      const Result<CatalogRead> one = readCatalog(c.text, c.format, m, 250.0, kOnePass);
      for (std::size_t bytes : {1u, 7u, 40u, 81u, 82u, 83u, 300u, 1000u}) {
        for (unsigned threads : {1u, 3u}) {
          const Result<CatalogRead> cut =
              readCatalog(c.text, c.format, m, 250.0, ChunkPolicy{bytes, threads});
          expectSameRead(one, cut,
                         c.name + ", maxlines " + std::to_string(m) + ", pieces of " +
                             std::to_string(bytes) + " bytes, " + std::to_string(threads) +
                             " threads");
        }
      }
    }
  }
}

// A catalog file read in blocks reads as its text does: blocks shorter than a line (a line is
// carried over and the buffer grows), pieces cut anywhere, every limit.
TEST(BlockCatalog, FileInBlocksEqualsItsText) {
  struct Case {
    std::string name;
    CatalogFormat format;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"LF", CatalogFormat::Catalog, mixedCatalog(60, "\n", 11)},
      {"CRLF", CatalogFormat::Catalog, mixedCatalog(60, "\r\n", 12)},
      {"CR only", CatalogFormat::Catalog, mixedCatalog(40, "\r", 13)},
      {"no final line end, a long line", CatalogFormat::Catalog,
       mixedCatalog(20, "\n", 14) + std::string(700, 'x') + "\n" + mixedCatalog(20, "\n", 15) +
           "1000.0"},
      {"nothing readable", CatalogFormat::Catalog, "\n  \nx\ny\n\n"},
      {"trailing blank lines", CatalogFormat::Catalog, mixedCatalog(10, "\n", 16) + "\n \n\t\n"},
      {"parameter file", CatalogFormat::Parameter,
       test::slurp(test::fixture("catalog/hitran_3iso_head.par"))},
      {"Tolvane, CR", CatalogFormat::Tolvane, test::slurp(test::fixture("catalog/sample_cr.out"))},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = test::writeTemp("blocks" + std::to_string(n++) + ".cat", c.text);
    for (int m : {0, 1, 9, 33, 3000000}) {
      const Result<CatalogRead> text = readCatalog(c.text, c.format, m, 250.0, kOnePass);
      for (std::size_t piece : {0u, 90u, 401u}) {
        for (std::size_t block : {16u, 81u, 4096u}) {
          CatalogFilePolicy policy;
          policy.chunks = ChunkPolicy{piece, 3};
          policy.blockBytes = block;
          policy.minBytes = 1;
          bool fileError = true;
          const Result<CatalogRead> file =
              readCatalogPath(path, c.format, m, 250.0, policy, &fileError);
          EXPECT_FALSE(fileError) << c.name;
          expectSameRead(text, file,
                         c.name + ", maxlines " + std::to_string(m) + ", pieces of " +
                             std::to_string(piece) + " bytes, blocks of " + std::to_string(block));
        }
      }
    }
  }
}

// A file that cannot be read is told as a failure of the file, naming it.
TEST(BlockCatalog, MissingFileIsAFileError) {
  bool fileError = false;
  const std::string path = test::tempDir() + "/no-such-catalog.cat";
  const Result<CatalogRead> r =
      readCatalogPath(path, CatalogFormat::Catalog, 0, 1.0, {}, &fileError);
  ASSERT_FALSE(r);
  EXPECT_TRUE(fileError);
  EXPECT_EQ(r.error().kind, ErrorKind::CannotOpen);
  EXPECT_NE(r.error().text().find(path), std::string::npos) << r.error().text();
}

// A catalog big enough to be cut by default (several cores) reads as one pass does.
TEST(ChunkedCatalog, LargeCatalogByDefaultEqualsOnePass) {
  const std::string text = mixedCatalog(60000, "\n", 9);
  ASSERT_GT(text.size(), kParallelMinBytes);
  for (int m : {0, 29999}) {
    const Result<CatalogRead> one = readCatalog(text, CatalogFormat::Catalog, m, 1.0, kOnePass);
    ASSERT_TRUE(one) << messageOf(one);
    EXPECT_GT(one->unreadLines, 0);
    EXPECT_GT(one->zeroFieldRecords, 0);
    expectSameRead(one, readCatalog(text, CatalogFormat::Catalog, m, 1.0, ChunkPolicy{0, 4}),
                   "default pieces, maxlines " + std::to_string(m));
  }
}

// A read in pieces tells its progress: each share once, from several threads, up to
// 100, and the same lines as a read that tells nothing.
TEST(ChunkedCatalog, ProgressRisesToAHundredAndChangesNothing) {
  const std::string text = mixedCatalog(400, "\n", 21);
  const ChunkPolicy pieces{257, 4};
  std::mutex m;
  std::vector<int> told;
  const Result<CatalogRead> withProgress =
      readCatalog(text, CatalogFormat::Catalog, 0, 1.0, pieces, [&](int p) {
        const std::lock_guard<std::mutex> lock(m);
        told.push_back(p);
      });
  expectSameRead(readCatalog(text, CatalogFormat::Catalog, 0, 1.0, kOnePass), withProgress,
                 "with progress");
  ASSERT_GE(told.size(), 3u);
  EXPECT_EQ(*std::max_element(told.begin(), told.end()), 100);
  std::vector<int> sorted = told;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a share told twice";
  for (int p : told) {
    EXPECT_GE(p, 0);
    EXPECT_LE(p, 100);
  }
}

}  // namespace
}  // namespace mw
