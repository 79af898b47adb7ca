#include "core/text/numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/text/fields.h"
#include "core/text/parse_answer.h"

namespace mw {
namespace {

constexpr NumberRules kScanf{Blanks::AnySpace, PlusSign::NotBeforeSign, OutOfRange::Saturate,
                             false};
constexpr NumberRules kStrict{Blanks::SpaceTab, PlusSign::BeforeDigit, OutOfRange::Reject, true};
constexpr NumberRules kAnyPlus{Blanks::None, PlusSign::Any, OutOfRange::Saturate, false};

struct RealCase {
  const char* text;
  bool scanfRead;
  double scanfValue;
  int scanfUsed;  // characters consumed
  bool strictRead;
  double strictValue;
};

// One text under two rule sets: as scanf reads data values, and as fixed-column fields are read.
TEST(ReadNumber, RealsUnderTwoRuleSets) {
  const double inf = std::numeric_limits<double>::infinity();
  const RealCase cases[] = {
      {"1.5", true, 1.5, 3, true, 1.5},
      {"  -2e3x", true, -2000, 6, true, -2000},
      {"\n\t7", true, 7, 3, false, 0},  // a line end is no blank for a field
      {"+4", true, 4, 2, true, 4},
      {"+.5", true, 0.5, 3, true, 0.5},
      {"+-3", false, 0, 0, false, 0},
      {"+x", false, 0, 0, false, 0},
      {"1e999", true, inf, 5, false, 0},
      {"-1e999", true, -inf, 6, false, 0},
      {"1e-999", true, 0.0, 6, false, 0},
      {"0.0000e-999", true, 0.0, 11, true, 0.0},  // an exact zero is in range
      {"nan", true, std::nan(""), 3, false, 0},
      {"", false, 0, 0, false, 0},
      {"abc", false, 0, 0, false, 0},
  };
  for (const RealCase& c : cases) {
    const std::string s = c.text;
    const char* p = s.data();
    double v = -42;
    EXPECT_EQ(readNumber<kScanf>(p, s.data() + s.size(), v), c.scanfRead) << c.text;
    if (c.scanfRead) {
      if (std::isnan(c.scanfValue)) {
        EXPECT_TRUE(std::isnan(v)) << c.text;
      } else {
        EXPECT_EQ(v, c.scanfValue) << c.text;
      }
      EXPECT_EQ(p - s.data(), c.scanfUsed) << c.text;
    } else {
      EXPECT_EQ(p, s.data()) << c.text;  // nothing consumed
      EXPECT_EQ(v, -42) << c.text;       // nothing stored
    }
    double w = -42;
    EXPECT_EQ(readNumber<kStrict>(std::string_view(s), w), c.strictRead) << c.text;
    if (c.strictRead) {
      EXPECT_EQ(w, c.strictValue) << c.text;
    }
  }
}

TEST(ReadNumber, IntegersClampOrRefuseOutOfRange) {
  long long v = 0;
  EXPECT_TRUE(readNumber<kScanf>(std::string_view("99999999999999999999"), v));
  EXPECT_EQ(v, std::numeric_limits<long long>::max());
  EXPECT_TRUE(readNumber<kScanf>(std::string_view("-99999999999999999999"), v));
  EXPECT_EQ(v, std::numeric_limits<long long>::min());
  int i = 5;
  EXPECT_FALSE(readNumber<kStrict>(std::string_view("99999999999"), i));
  EXPECT_EQ(i, 5);
  // Any '+' is skipped under PlusSign::Any, so "+-3" reads as -3.
  EXPECT_TRUE(readNumber<kAnyPlus>(std::string_view("+-3"), i));
  EXPECT_EQ(i, -3);
  // Single precision saturates on its own range.
  float f = 0;
  EXPECT_TRUE(readNumber<kScanf>(std::string_view("1e39"), f));
  EXPECT_TRUE(std::isinf(f));
}

// The callers' accepted inputs, pinned: prompt answers and fixed-column fields.
TEST(ReadNumber, PromptAnswersAndFields) {
  EXPECT_EQ(leadingInt(" \r\n+12abc"), 12);
  EXPECT_EQ(leadingInt("4000.0"), 4000);
  EXPECT_FALSE(leadingInt("99999999999").has_value());
  EXPECT_FALSE(leadingInt("x1").has_value());
  EXPECT_EQ(leadingReal("\t-0.25e1"), -2.5);
  EXPECT_FALSE(leadingReal("inf").has_value());
  EXPECT_FALSE(leadingReal("1e999").has_value());
  EXPECT_EQ(leadingInts("3, 4\t5,x 6", 10), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(leadingInts("1 2 3", 2), (std::vector<int>{1, 2}));

  EXPECT_EQ(realFieldOr0(columns("  12.5abc", 0, 5)), 12.5);
  EXPECT_EQ(realFieldOr0(columns("    inf ", 0, 7)), 0.0);
  EXPECT_EQ(intFieldOr0(columns("ab  -7", 2, 5)), -7);
  EXPECT_EQ(intFieldOr0(columns("ab", 5, 9)), 0);  // past the end of the line: empty field
  char q[4];
  copyColumns("x\ty", 0, 4, q);
  EXPECT_EQ(std::string(q, 4), "x y ");  // control bytes and missing columns become blanks
}

}  // namespace
}  // namespace mw

namespace mw {
namespace {

// The plain-decimal shortcut gives the very value and end that std::from_chars gives, or
// leaves the text to it.
template <class T>
void expectAsFromChars(const std::string& text) {
  const char* b = text.data();
  const char* e = b + text.size();
  T fast{};
  const char* next = nullptr;
  if (!readPlainDecimal(b, e, fast, next)) return;
  T slow{};
  const std::from_chars_result r = std::from_chars(b, e, slow, std::chars_format::general);
  ASSERT_EQ(r.ec, std::errc()) << text;
  EXPECT_EQ(next, r.ptr) << text;
  EXPECT_EQ(std::memcmp(&fast, &slow, sizeof(T)), 0) << text << ": " << fast << " vs " << slow;
}

TEST(PlainDecimal, SameValueAsFromChars) {
  const char* fixed[] = {"0",
                         "-0",
                         "-0.0",
                         "1.",
                         ".5",
                         "-.5",
                         "100000.0500",
                         "6.60922",
                         "0.1",
                         "0.3",
                         "9007199254740993",
                         "9007199254740992",
                         "123456789012345678",
                         "1.7976931348623157",
                         "0.0000000000000000000001",
                         "4.35e3",
                         "12abc",
                         "0x1A",
                         "1.5D3",
                         "16777217",
                         "3.4028235",
                         "-8740.018599999999",
                         "8740.018599999999",
                         "2.2250738585072014",
                         "1e5",
                         "-",
                         ".",
                         "+1"};
  for (const char* t : fixed) {
    expectAsFromChars<double>(t);
    expectAsFromChars<float>(t);
  }
  // The shortcut does take the usual data values (else the comparison above compares nothing).
  for (const char* t : {"100000.0500", "-6.60922", "42"}) {
    double v;
    const char* next;
    EXPECT_TRUE(readPlainDecimal(t, t + std::strlen(t), v, next)) << t;
  }
  // Random decimals of every length and fraction.
  std::mt19937_64 rng(12345);
  for (int i = 0; i < 200000; ++i) {
    const int intDigits = static_cast<int>(rng() % 12);
    const int fracDigits = static_cast<int>(rng() % 14);
    std::string t = (rng() % 3 == 0) ? "-" : "";
    for (int k = 0; k < intDigits; ++k) t += static_cast<char>('0' + rng() % 10);
    if (fracDigits > 0 || rng() % 4 == 0) t += '.';
    for (int k = 0; k < fracDigits; ++k) t += static_cast<char>('0' + rng() % 10);
    t += (rng() % 2) ? "\t" : "";
    expectAsFromChars<double>(t);
    expectAsFromChars<float>(t);
    // Followed by more text, so the digits are also read eight bytes at a time, with the
    // first non-digit at every place of the eight.
    static const char* const kAfter[] = {"\t12345678 9", "\n", "x99999999", "e5", ".5", "99"};
    const std::string longer = t + kAfter[rng() % 6] + "0123456789";
    expectAsFromChars<double>(longer);
    expectAsFromChars<float>(longer);
  }
}

}  // namespace
}  // namespace mw
