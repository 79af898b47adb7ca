#include "core/lines/line_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mw {
namespace {

TEST(Labels, ThreeProducersThreeLayouts) {
  EXPECT_EQ(peakFinderLabel(100.0, 12.3456), "100.0000\x1bp185r12.346");
  EXPECT_EQ(peakFinderLabel(150.0, -0.5), "150.0000\x1bp185r-0.500");
  EXPECT_EQ(picksLabel(345.678, 56.7), "345.678\x1bp75l56.7");
  EXPECT_EQ(fitLabel(240123.45678, 3.25), "240123.457\x1bp175l3.2");
}

TEST(GraphLabels, ThreeDecimalsAndCappedHeight) {
  EXPECT_EQ(graphLabelText(240123.45678), "240123.457");
  const double cases[][2] = {{50.0, 45.0}, {105.0, 94.5}, {106.0, 90.0}, {-20.0, -18.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(graphLabelY(c[0], 100.0), c[1]) << c[0];
  EXPECT_DOUBLE_EQ(graphLabelY(1000.0, 500.0), 450.0);
}

TEST(Labels, SplitAtTheColumnCode) {
  const LabelParts p = splitLabel("240000.1234\x1bp185r17.250");
  EXPECT_EQ(p.frequencyText, "240000.1234");
  EXPECT_EQ(p.amplitudeText, "17.250");
  const LabelParts bare = splitLabel("123.5");
  EXPECT_EQ(bare.frequencyText, "123.5");
  EXPECT_EQ(bare.amplitudeText, "");
}

TEST(LineListLine, FieldsCutFromTheLabel) {
  struct Case {
    std::string label, line;
  } cases[] = {
      {peakFinderLabel(234.5678, 12.3456), "234.567   12.346\n"},  // cut, not rounded
      {picksLabel(345.678, 56.7), "345.678   56.7\n"},
      {fitLabel(99.9996, 1.0), "100.000   1.0\n"},  // the fit label is already 3 dp
      {peakFinderLabel(240000.0, 0.0), "240000.000   0.000\n"},
      {peakFinderLabel(-5.25, -3.0), "-5.250   -3.000\n"},
      // Amplitudes too wide for 10 characters get an exponent instead of being cut into a
      // different number (1.5e21 with three decimals used to become 1500000000).
      {peakFinderLabel(100.0, 1.5e21), "100.000   1.500e+21\n"},
      {peakFinderLabel(100.0, -1.5e21), "100.000   -1.500e+21\n"},
      {peakFinderLabel(100.0, -1.5e300), "100.000   -1.50e+300\n"},
      {peakFinderLabel(100.0, 123456.789), "100.000   123456.789\n"},  // exactly 10: kept
      {peakFinderLabel(100.0, 1234567.891), "100.000   1.235e+06\n"},
      // No '.' within the first 19 characters: the frequency text cut at 19.
      {peakFinderLabel(1e25, 2.0), "1000000000000000090   2.000\n"},
      {"12345\x1bp185r7.000", "12345   7.000\n"},
      {"", "   \n"},
  };
  for (const Case& c : cases) EXPECT_EQ(lineListLine(c.label), c.line) << c.label;
}

TEST(LineListText, LinesInOrderAndEmptyForNothing) {
  const std::vector<std::string> labels{peakFinderLabel(101.25, 3.0), picksLabel(99.5, 4.0)};
  EXPECT_EQ(lineListText(labels), "101.250   3.000\n99.500   4.0\n");
  EXPECT_EQ(lineListText(std::vector<std::string>{}), "");
}

TEST(ReadLineList, ReadsWhatIsWrittenWithAnyLineEnd) {
  const std::string text = "101.250   3.000\r\n99.500   4.0\rnot a line\n\n100.000   1.500e+21";
  const LineListRead r = *readLineList(text);
  ASSERT_EQ(r.entries.size(), 3u);
  EXPECT_EQ(r.entries[0].frequency, 101.25);
  EXPECT_EQ(r.entries[1].amplitude, 4.0);
  EXPECT_EQ(r.entries[2].amplitude, 1.5e21);
  EXPECT_EQ(r.skipped, 1);
}

// What is no number in a data file is none here either: such lines are skipped and counted.
TEST(LineListRead, NonFiniteAndPartialTokensAreSkipped) {
  using namespace std::string_literals;  // the text holds a NUL
  const std::string text =
      "nan 3\n2 inf\n-infinity 7\n1e400 4\n0x10 5\n1.5D3 6\n+-1 2\n4\0 2\n1 2\t\n+3 -4\n"s;
  const LineListRead r = *readLineList(text);
  ASSERT_EQ(r.entries.size(), 2u);
  EXPECT_EQ(r.entries[0].frequency, 1.0);
  EXPECT_EQ(r.entries[1].frequency, 3.0);
  EXPECT_EQ(r.entries[1].amplitude, -4.0);
  EXPECT_EQ(r.skipped, 8);
}

}  // namespace
}  // namespace mw
