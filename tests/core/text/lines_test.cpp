#include "core/text/lines.h"

#include <gtest/gtest.h>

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
