#include "core/text/lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace mw {
namespace {

std::vector<std::string> split(std::string_view text) {
  std::vector<std::string> out;
  LineSplitter lines(text);
  std::string_view line;
  while (lines.next(line)) out.emplace_back(line);
  return out;
}

TEST(LineSplitter, EveryKindOfLineEnd) {
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string text;
    V lines;
  } cases[] = {
      {"LF", "a\nbb\n", V{"a", "bb"}},
      {"CRLF", "a\r\nbb\r\n", V{"a", "bb"}},
      {"CR", "a\rbb\r", V{"a", "bb"}},
      {"mixed", "a\r\nb\rc\nd", V{"a", "b", "c", "d"}},
      {"no final end", "a\nb", V{"a", "b"}},
      {"CR then LF is one end", "a\r\n\nb", V{"a", "", "b"}},
      {"LF then CR is two ends", "a\n\rb", V{"a", "", "b"}},
      {"empty lines", "\n\r\r\n\n", V{"", "", "", ""}},
      {"lone CR at the end", "a\r", V{"a"}},
      {"nothing", "", V{}},
      {"one line, no end", "abc", V{"abc"}},
      {"blanks kept", " a \t\r\n", V{" a \t"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(split(c.text), c.lines) << c.name;
    EXPECT_EQ(countLines(c.text, std::string::npos), c.lines.size()) << c.name;
  }
}

// Byte by byte, as the line ends are defined: the reference for long texts.
std::vector<std::string> splitByBytes(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') {
      out.push_back(line);
      line.clear();
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

// Long texts where the line ends of one kind lie far apart (a CR first met hundreds of
// kilobytes on, lines longer than the stretch the splitter looks ahead for CRs, a CRLF pair
// across it), and a seek back to an earlier line.
TEST(LineSplitter, LongTextsOfMixedLineEnds) {
  std::mt19937 rng(3);
  for (int round = 0; round < 40; ++round) {
    std::string text;
    while (text.size() < 400000) {
      const unsigned kind = rng() % 16;
      const std::size_t len = kind == 0 ? 70000 + rng() % 90000 : rng() % 60;
      text.append(len, static_cast<char>('a' + rng() % 26));
      const unsigned end = rng() % (round % 4 == 0 ? 1000 : 12);
      text += end == 0 ? "\r" : end == 1 ? "\r\n" : "\n";
    }
    if (round % 2) text.pop_back();  // no final line end, or a lone CR for a CRLF
    const std::vector<std::string> want = splitByBytes(text);
    ASSERT_EQ(split(text), want) << "round " << round;
    EXPECT_EQ(countLines(text, std::string::npos), want.size()) << "round " << round;
    // Back to the start of the 3rd line after reading half of them.
    LineSplitter lines(text);
    std::string_view line;
    const char* third = nullptr;
    for (std::size_t k = 0; k < want.size() / 2; ++k) {
      if (k == 2) third = lines.position();
      ASSERT_TRUE(lines.next(line));
    }
    if (!third) continue;
    lines.seek(third);
    for (std::size_t k = 2; k < want.size(); ++k) {
      ASSERT_TRUE(lines.next(line));
      ASSERT_EQ(line, want[k]) << "round " << round << ", line " << k << " after the seek";
    }
    EXPECT_FALSE(lines.next(line));
  }
}

TEST(LineSplitter, CountStopsAtTheLimit) {
  for (const char* text : {"a\nb\nc\n", "a\rb\rc\r", "a\r\nb\r\nc"}) {
    EXPECT_EQ(countLines(text, 2), 2u) << text;
    EXPECT_EQ(countLines(text, 0), 0u) << text;
    EXPECT_EQ(countLines(text, 10), 3u) << text;
  }
}

// A long LF-only text is counted in blocks: every limit, around a block's end too, gives what
// the splitter gives, and lines of odd lengths put the LFs at every byte of the eight.
TEST(LineSplitter, LongTextCountedLikeTheSplitter) {
  std::string text;
  for (int i = 0; text.size() < 300000; ++i)
    text += std::string(static_cast<std::size_t>(i % 23), 'x') + '\n';
  // One CR anywhere (a lone CR or part of a CRLF), in the first block, deep in a later one or
  // in the last bytes, makes the count follow the splitter's CR rules.
  std::vector<std::string> texts{text, text + "tail", text.substr(0, 65536), text.substr(0, 65537)};
  for (std::size_t at : {std::size_t{40}, std::size_t{100003}, text.size() - 3}) {
    std::string lone = text, pair = text;
    lone[at] = '\r';
    pair.insert(pair.find('\n', at), "\r");
    texts.push_back(lone);
    texts.push_back(pair);
  }
  for (const std::string& t : texts) {
    const std::size_t all = split(t).size();
    EXPECT_EQ(countLines(t, std::string::npos), all);
    for (std::size_t limit : {std::size_t{1}, all / 3, all - 1, all, all + 1})
      EXPECT_EQ(countLines(t, limit), std::min(limit, all)) << limit;
  }
}

// Going back to an earlier line forgets the line ends found beyond it.
TEST(LineSplitter, SeekBackReadsTheSameLinesAgain) {
  const std::string text = "one\rtwo\nthree\r\nfour";
  LineSplitter lines(text);
  std::string_view line;
  ASSERT_TRUE(lines.next(line));
  const char* second = lines.position();
  ASSERT_TRUE(lines.next(line));
  ASSERT_TRUE(lines.next(line));
  EXPECT_EQ(line, "three");
  lines.seek(second);
  ASSERT_TRUE(lines.next(line));
  EXPECT_EQ(line, "two");
  ASSERT_TRUE(lines.next(line));
  EXPECT_EQ(line, "three");
  ASSERT_TRUE(lines.next(line));
  EXPECT_EQ(line, "four");
  EXPECT_FALSE(lines.next(line));
  EXPECT_TRUE(lines.atEnd());
}

TEST(LineStartBefore, AfterTheLastLineEndOfEitherKind) {
  const std::string text = "ab\rcd\nef";
  EXPECT_EQ(lineStartBefore(text, 1), 0u);
  EXPECT_EQ(lineStartBefore(text, 4), 3u);  // after the CR
  EXPECT_EQ(lineStartBefore(text, 7), 6u);  // after the LF
  EXPECT_EQ(lineStartBefore(text, 99), 6u);
}

TEST(IsBlankLine, OnlyBlanks) {
  EXPECT_TRUE(isBlankLine(""));
  EXPECT_TRUE(isBlankLine(" \t\f\v"));
  EXPECT_FALSE(isBlankLine("  x "));
}

}  // namespace
}  // namespace mw
