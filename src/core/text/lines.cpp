#include "core/text/lines.h"

#include <algorithm>

namespace mw {

std::size_t countLines(std::string_view text, std::size_t limit) {
  if (text.empty() || limit == 0) return 0;
  if (!std::memchr(text.data(), '\r', text.size())) {
    // LF only: hop from line end to line end with memchr (vectorised in the C library; a
    // byte-by-byte count costs more than the parse of a two-column file).
    const char* p = text.data();
    const char* const end = p + text.size();
    std::size_t n = 0;
    while (p < end && n < limit) {
      const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
      ++n;
      p = nl ? static_cast<const char*>(nl) + 1 : end;
    }
    return n;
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
