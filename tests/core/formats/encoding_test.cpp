// A UTF-8 byte-order mark is skipped by every reader, with a note, and the file reads as it
// does without one; text of two or four bytes a character is named as such. Each reader is
// tried on its text and, where a large file is read in blocks, on a file forced into blocks.
#include "core/text/encoding.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/formats/read_catalog.h"
#include "core/formats/read_notes.h"
#include "core/formats/read_scan.h"
#include "core/formats/two_column.h"
#include "core/lines/append_text.h"
#include "core/lines/assignment_table.h"
#include "core/lines/line_list.h"
#include "core/series/frequency_list.h"
#include "core/workspace/workspace.h"
#include "result_support.h"
#include "test_support.h"

namespace mw {
namespace {

const std::string kMark = "\xEF\xBB\xBF";

// The text in UTF-16 or UTF-32 of either byte order (the ASCII characters only).
std::string wide(const std::string& text, int bytes, bool little, bool mark) {
  std::string out;
  auto put = [&](unsigned c) {
    for (int k = 0; k < bytes; ++k) {
      const int shift = 8 * (little ? k : bytes - 1 - k);
      out += static_cast<char>((c >> shift) & 0xFF);
    }
  };
  if (mark) put(0xFEFF);
  for (unsigned char c : text) put(c);
  return out;
}

struct Reader {
  const char* name;
  std::string text;  // a file this reader takes
  // Points or records read, or the failure's message.
  std::function<Result<long>(const std::string& text)> read;
  bool* mark = nullptr;
};

TEST(Encodings, AByteOrderMarkIsSkippedWithANoteByEveryReader) {
  bool mark = false;
  const auto scan = [&](DataFormat f) {
    return [&mark, f](const std::string& t) -> Result<long> {
      Result<ScanRead> r = readScan(f, t, 1, 3000000);
      if (!r) return Failed(r.error());
      mark = r->byteOrderMark;
      return r->scan.pointCount;
    };
  };
  const auto catalog = [&](CatalogFormat f) {
    return [&mark, f](const std::string& t) -> Result<long> {
      Result<CatalogRead> r = readCatalog(t, f, 0);
      if (!r) return Failed(r.error());
      mark = r->byteOrderMark;
      if (r->byteOrderMark) {
        EXPECT_EQ(catalogReadNotes(*r).front(), byteOrderMarkNote(true));
      }
      return r->lines.lineCount();
    };
  };
  const Reader readers[] = {
      {"frequency list", "# members\n100000.5\n100001.5\n",
       [&mark](const std::string& t) -> Result<long> {
         Result<std::vector<double>> r = readFrequencyList(t, &mark);
         if (!r) return Failed(r.error());
         return static_cast<long>(r->size());
       }},
      // Quantum numbers in the first columns: a mark in front hides the first line's.
      {"assignment (.lin)",
       "  1  0  1  0  0  0   100000.5000 0.1000\n  2  0  2  1  0  1   100001.5\n",
       [&mark](const std::string& t) -> Result<long> {
         Result<LinQuantumNumbers> r = quantumNumbersInFile(t);
         if (!r) return Failed(r.error());
         mark = r->byteOrderMark;
         return static_cast<long>(r->keys.size());
       }},
      {"line list", "101.250   3.000\n99.500   4.0\n",
       [&mark](const std::string& t) -> Result<long> {
         Result<LineListRead> r = readLineList(t);
         if (!r) return Failed(r.error());
         mark = r->byteOrderMark;
         return r->skipped == 0 ? static_cast<long>(r->entries.size()) : -r->skipped;
       }},
      {"headerless two-column", "1 2\n3 4\n5 6\n", scan(DataFormat::TwoColumn)},
      {"two-column", test::slurp(test::fixture("data/headerless.dat")),
       scan(DataFormat::TwoColumn)},
      {"multi-scan", test::slurp(test::sourceDir() + "/examples/demo.lwa"),
       scan(DataFormat::MultiScan)},
      {"scaled", test::slurp(test::fixture("data/cr.xsc")), scan(DataFormat::Scaled)},
      {"catalog", test::slurp(test::sourceDir() + "/examples/demo.cat"),
       catalog(CatalogFormat::Catalog)},
      {"parameter", test::slurp(test::fixture("catalog/sample.par")),
       catalog(CatalogFormat::Parameter)},
      {"Tolvane", test::slurp(test::fixture("catalog/sample.out")),
       catalog(CatalogFormat::Tolvane)},
  };
  for (const Reader& r : readers) {
    Result<long> plain = r.read(r.text);
    ASSERT_TRUE(plain) << r.name << ": " << messageOf(plain);
    EXPECT_FALSE(mark) << r.name;
    Result<long> marked = r.read(kMark + r.text);
    ASSERT_TRUE(marked) << r.name << ": " << messageOf(marked);
    EXPECT_TRUE(mark) << r.name;
    EXPECT_EQ(*marked, *plain) << r.name;
    for (int bytes : {2, 4})
      for (bool little : {true, false})
        for (bool withMark : {true, false}) {
          Result<long> w = r.read(wide(r.text, bytes, little, withMark));
          ASSERT_FALSE(w) << r.name << " " << bytes;
          const std::string says = std::string("is UTF-") + (bytes == 2 ? "16" : "32") + " text (" +
                                   (little ? "little" : "big") + "-endian)";
          EXPECT_NE(messageOf(w).find(says), std::string::npos) << r.name << ": " << messageOf(w);
        }
  }
}

// A file read in blocks (forced here; a large one is) skips the mark as the text reader does.
TEST(Encodings, FilesReadInBlocksSkipTheMarkToo) {
  const std::string dat = test::writeTemp("mark.dat", kMark + "1 2\n3 4\n5 6\n");
  BlockPolicy blocks;
  blocks.minBytes = 1;
  Result<ScanRead> scan = readTwoColumnFile(dat, 3000000, blocks);
  ASSERT_TRUE(scan) << messageOf(scan);
  EXPECT_EQ(scan->scan.pointCount, 3);
  EXPECT_TRUE(scan->byteOrderMark);
  const std::string cat =
      test::writeTemp("mark.cat", kMark + test::slurp(test::sourceDir() + "/examples/demo.cat"));
  CatalogFilePolicy catBlocks;
  catBlocks.minBytes = 1;
  Result<CatalogRead> lines = readCatalogPath(cat, CatalogFormat::Catalog, 0, 1.0, catBlocks);
  ASSERT_TRUE(lines) << messageOf(lines);
  EXPECT_EQ(lines->lines.lineCount(), 40);
  EXPECT_TRUE(lines->byteOrderMark);
  const std::string u16 = test::writeTemp("wide.dat", wide("1 2\n3 4\n", 2, true, true));
  Result<ScanRead> w = readTwoColumnFile(u16, 3000000, blocks);
  EXPECT_NE(messageOf(w).find("is UTF-16 text (little-endian)"), std::string::npos) << messageOf(w);
  EXPECT_NE(messageOf(w).find(u16), std::string::npos) << messageOf(w);
}

// Rows of one byte a character added to a text of two or four would spoil it: such an append
// is refused and the file left as it was; a file behind a UTF-8 mark takes them as any other.
TEST(Encodings, AnAppendToAWideTextIsRefusedAndOneBehindAMarkGoesOn) {
  const std::string u16 = wide("  1  0  1  0  0  0   100000.5\n", 2, true, true);
  const std::string wideLin = test::writeTemp("wide.lin", u16);
  Result<Written> w = appendTextToFile(wideLin, "  2  0  2  1  0  1   100001.5\n");
  ASSERT_FALSE(w);
  EXPECT_EQ(w.error().text(), wideLin +
                                  ": is UTF-16 text (little-endian), which this program does not "
                                  "read: save it as UTF-8 or ASCII; nothing was added to it");
  EXPECT_EQ(test::slurp(wideLin), u16);
  const std::string marked = test::writeTemp("marked.lin", kMark + "a\n");
  ASSERT_TRUE(appendTextToFile(marked, "b\n"));
  EXPECT_EQ(test::slurp(marked), kMark + "a\nb\n");
}

TEST(Encodings, AWorkspaceWithAMarkReadsWithANoteAndAWideOneIsNamed) {
  const std::string text = workspaceJson(Workspace{}, "/x/w.mwb");
  Result<WorkspaceRead> r = parseWorkspace(kMark + text, "/x/w.mwb");
  ASSERT_TRUE(r) << messageOf(r);
  EXPECT_EQ(r->notes, std::vector<std::string>{byteOrderMarkNote(true)});
  Result<WorkspaceRead> w = parseWorkspace(wide(text, 4, false, false), "/x/w.mwb");
  EXPECT_NE(messageOf(w).find("is UTF-32 text (big-endian)"), std::string::npos) << messageOf(w);
}

}  // namespace
}  // namespace mw
