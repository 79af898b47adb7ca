#include "core/text/lines.h"

#include <algorithm>

namespace mw {

std::size_t countLines(std::string_view text, std::size_t limit) {
  if (text.empty() || limit == 0) return 0;
  if (!std::memchr(text.data(), '\r', text.size())) {
    // LF only: count the line ends at full speed.
    const std::size_t ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    return std::min(limit, ends + (text.back() != '\n' ? 1 : 0));
  }
  LineSplitter lines(text);
  std::string_view line;
  std::size_t n = 0;
  while (n < limit && lines.next(line)) ++n;
  return n;
}

std::size_t lineStartBefore(std::string_view text, std::size_t pos) {
  pos = std::min(pos, text.size());
  while (pos > 0 && text[pos - 1] != '\n' && text[pos - 1] != '\r') --pos;
  return pos;
}

bool isBlankLine(std::string_view line) {
  for (char c : line)
    if (c != ' ' && c != '\t' && c != '\f' && c != '\v' && c != '\r' && c != '\n') return false;
  return true;
}

}  // namespace mw
