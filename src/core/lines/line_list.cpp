#include "core/lines/line_list.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "core/text/encoding.h"
#include "core/text/lines.h"
#include "core/text/numbers.h"

namespace mw {

namespace {

constexpr char kEsc = '\x1b';

std::string formatLabel(const char* format, double frequency, double amplitude) {
  // %.4f of a double needs at most 309 + 1 + 4 digits, a sign and the column code.
  char buf[700];
  const int n = std::snprintf(buf, sizeof buf, format, frequency, kEsc, amplitude);
  return std::string(buf, n > 0 ? std::min<std::size_t>(n, sizeof buf - 1) : 0);
}

// Characters of the frequency field: the '.' is looked for within this many characters.
constexpr std::size_t kDotSearch = 19;

// An amplitude text of more than 10 characters rewritten with an exponent: as many decimals
// as fit (three for 1.500e+21, fewer for a three-digit exponent). A text that is not a number
// is cut, as there is nothing to rewrite.
std::string fittedAmplitude(std::string_view text) {
  if (text.size() <= kLineListAmplitudeWidth) return std::string(text);
  double v = 0.0;
  const auto* first = text.data();
  const auto* last = text.data() + text.size();
  while (first < last && *first == ' ') ++first;
  if (first < last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || end != last) return std::string(text.substr(0, kLineListAmplitudeWidth));
  char buf[64];
  for (int decimals = 3; decimals >= 0; --decimals) {
    const int n = std::snprintf(buf, sizeof buf, "%.*e", decimals, v);
    if (n > 0 && static_cast<std::size_t>(n) <= kLineListAmplitudeWidth) return std::string(buf, n);
  }
  return std::string(buf, kLineListAmplitudeWidth);  // not reached for a finite double
}

}  // namespace

std::string peakFinderLabel(double frequency, double amplitude) {
  return formatLabel("%.4f%cp185r%.3f", frequency, amplitude);
}

std::string picksLabel(double frequency, double value) {
  return formatLabel("%.3f%cp75l%.1f", frequency, value);
}

std::string fitLabel(double frequency, double amplitude) {
  return formatLabel("%.3f%cp175l%.1f", frequency, amplitude);
}

std::string graphLabelText(double frequency) {
  char buf[400];
  const int n = std::snprintf(buf, sizeof buf, "%.3f", frequency);
  return std::string(buf, n > 0 ? std::min<std::size_t>(n, sizeof buf - 1) : 0);
}

double graphLabelY(double amplitude, double upperLimit) {
  const double y = 0.9 * amplitude;
  return y > 0.95 * upperLimit ? 0.9 * upperLimit : y;
}

LabelParts splitLabel(std::string_view label) {
  const std::size_t esc = label.find(kEsc);
  if (esc == std::string_view::npos) return {label, {}};
  // The code is ESC, 'p', the pixel digits and one alignment letter.
  std::size_t i = esc + 1;
  if (i < label.size() && label[i] == 'p') ++i;
  while (i < label.size() && label[i] >= '0' && label[i] <= '9') ++i;
  if (i < label.size() && (label[i] == 'l' || label[i] == 'r' || label[i] == 'c')) ++i;
  return {label.substr(0, esc), label.substr(i)};
}

std::string lineListLine(std::string_view label) {
  const LabelParts parts = splitLabel(label);
  std::string_view freq = parts.frequencyText;
  const std::size_t dot = freq.substr(0, kDotSearch).find('.');
  if (dot != std::string_view::npos) {
    freq = freq.substr(0, dot + 4);
  } else {
    freq = freq.substr(0, kDotSearch);
  }
  std::string line;
  line.reserve(freq.size() + 3 + kLineListAmplitudeWidth + 1);
  line.append(freq);
  line.append("   ");
  line.append(fittedAmplitude(parts.amplitudeText));
  line.push_back('\n');
  return line;
}

std::string lineListText(std::span<const std::string_view> labels) {
  std::string text;
  for (std::string_view l : labels) text += lineListLine(l);
  return text;
}

std::string lineListText(std::span<const std::string> labels) {
  std::string text;
  for (const std::string& l : labels) text += lineListLine(l);
  return text;
}

namespace {

// A field is a whole blank-separated token holding a finite number: "nan", "inf", "1e400",
// "+-1" or "4\0" are no number, as in the data files.
constexpr NumberRules kField{Blanks::SpaceTab, PlusSign::NotBeforeSign, OutOfRange::Reject, true,
                             TokenEnd::Blank};

bool parseToken(std::string_view& rest, double& v) {
  const char* p = rest.data();
  if (!readNumber<kField>(p, rest.data() + rest.size(), v)) return false;
  rest.remove_prefix(static_cast<std::size_t>(p - rest.data()));
  return true;
}

}  // namespace

Result<LineListRead> readLineList(std::string_view text) {
  Result<TextBody> body = textBody(text);
  if (!body) return Failed(body.error());
  LineListRead out;
  out.byteOrderMark = body->byteOrderMark;
  LineSplitter lines(body->text);
  std::string_view line;
  while (lines.next(line)) {
    if (isBlankLine(line)) continue;
    LineListEntry e;
    std::string_view rest = line;
    if (parseToken(rest, e.frequency) && parseToken(rest, e.amplitude) && isBlankLine(rest)) {
      out.entries.push_back(e);
    } else {
      ++out.skipped;
    }
  }
  return out;
}

}  // namespace mw
