#include "core/text/lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mw {

namespace {

// The LF bytes among the n bytes at p. With SSE2 (every x86-64) 64 bytes are compared per
// step and the matches counted from their bit mask, about three times the speed of the
// eight-byte word below, which stays for other processors: a byte of x = w ^ LFs is zero
// exactly where w holds an LF, and the exact zero-byte test (no carries between bytes) marks
// those.
std::size_t countNewlines(const char* p, std::size_t n) {
  std::size_t count = 0, i = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  auto mask16 = [&](std::size_t at) -> std::uint64_t {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
  };
  for (; i + 64 <= n; i += 64) {
    const std::uint64_t m =
        mask16(i) | (mask16(i + 16) << 16) | (mask16(i + 32) << 32) | (mask16(i + 48) << 48);
    count += static_cast<std::size_t>(std::popcount(m));
  }
#endif
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu, kLFs = 0x0A0A0A0A0A0A0A0Au;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    const std::uint64_t x = w ^ kLFs;
    const std::uint64_t marks = ~(((x & kLow7) + kLow7) | x | kLow7) >> 7;  // 1 per LF byte
    count += static_cast<std::size_t>((marks * 0x0101010101010101u) >> 56);
  }
  for (; i < n; ++i) count += p[i] == '\n';
  return count;
}

}  // namespace

std::size_t countLines(std::string_view text, std::size_t limit) {
  if (text.empty() || limit == 0) return 0;
  if (!std::memchr(text.data(), '\r', text.size())) {
    // LF only: the LFs are counted a block at a time; the block where the limit is reached is
    // walked from line end to line end.
    constexpr std::size_t kBlock = 1 << 16;
    const char* p = text.data();
    const char* const end = p + text.size();
    std::size_t n = 0;
    while (p < end) {
      const std::size_t len = std::min<std::size_t>(static_cast<std::size_t>(end - p), kBlock);
      const std::size_t ends = countNewlines(p, len);
      if (n + ends >= limit) break;
      n += ends;
      p += len;
    }
    if (p == end) return std::min(n + (text.back() != '\n'), limit);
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
