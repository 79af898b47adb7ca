// Measured-line labels as the line-list boxes show them, and the line-list file made from the
// checked items.
//
// A label is the frequency text, a column code (ESC, 'p', a pixel position, 'l' or 'r') and
// the amplitude text. The file keeps what the labels show: the frequency cut (not rounded) to
// three decimals, three blanks, the amplitude text. Each line ends with a single '\n'.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace mw {

// Label of a peak-finder item: frequency %.4f, ESC "p185r", amplitude %.3f.
std::string peakFinderLabel(double frequency, double amplitude);
// Label of a "Peaklist to Picks" item: frequency %.3f, ESC "p75l", data value %.1f.
std::string picksLabel(double frequency, double value);
// Label of a line-shape fit item: frequency %.3f, ESC "p175l", fitted amplitude %.1f.
std::string fitLabel(double frequency, double amplitude);

// Graph label of a checked measured line: the text is the frequency with 3 decimals, placed at
// 0.9 x the amplitude, or at 0.9 x the graph's upper limit y2 once 0.9 x the amplitude would
// pass 0.95 x y2 (labels of tall lines stay inside the graph).
std::string graphLabelText(double frequency);
double graphLabelY(double amplitude, double upperLimit);

// A label split at its column code: the frequency text before it and the amplitude text after
// it. A label without a column code is all frequency text.
struct LabelParts {
  std::string_view frequencyText;
  std::string_view amplitudeText;
};
LabelParts splitLabel(std::string_view label);

// Width of the amplitude field of a line-list line (characters).
inline constexpr std::size_t kLineListAmplitudeWidth = 10;

// One line of a line-list file for an item's label, with its '\n':
//  - field 1: the label from its start up to and including the third character after its
//    first '.', the '.' being looked for within the first 19 characters (so 234.5678 gives
//    234.567); a label without a '.' there, or shorter, gives the frequency text up to the
//    column code, cut at 19 characters;
//  - three blanks;
//  - the amplitude text when it fits in 10 characters; a longer one (an amplitude of 1e21
//    written with three decimals) is rewritten with an exponent so that it fits in 10
//    (1.500e+21), never cut into a different number.
std::string lineListLine(std::string_view label);

// The whole file text for the given labels, in order (the checked items of a list).
std::string lineListText(std::span<const std::string_view> labels);
std::string lineListText(std::span<const std::string> labels);

// A line of a line-list file read back: the two fields as numbers.
struct LineListEntry {
  double frequency = 0.0;  // MHz
  double amplitude = 0.0;
};
// Reads line-list text (LF, CRLF or CR line ends; blank lines skipped). A line whose two
// fields are not both numbers is skipped and counted. A UTF-8 byte-order mark is skipped (and
// said); a UTF-16 or UTF-32 text fails (WrongFormat naming its encoding; the caller adds the
// path).
struct LineListRead {
  std::vector<LineListEntry> entries;
  int skipped = 0;
  bool byteOrderMark = false;
};
Result<LineListRead> readLineList(std::string_view text);

}  // namespace mw
