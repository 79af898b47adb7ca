#include "core/text/lines.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mw {

// With SSE2 (every x86-64) 16 bytes are compared per step: each LF adds 1 to its byte's
// counter (the compare gives -1 there), and the counters are summed before they could pass
// 255. The eight-byte word below stays for other processors and for the tail: a byte of
// x = w ^ LFs is zero exactly where w holds an LF, and the exact zero-byte test (no carries
// between bytes) marks those.
LineEnds countLineEnds(const char* p, std::size_t n) {
  LineEnds e;
  std::size_t i = 0;
#if defined(__SSE2__) && defined(__x86_64__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  __m128i anyCr = _mm_setzero_si128();
  while (i + 16 <= n) {
    __m128i counters = _mm_setzero_si128();
    const std::size_t stop = std::min(n - 15, i + 255 * 16);
    for (; i < stop; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(v, lf));
      anyCr = _mm_or_si128(anyCr, _mm_cmpeq_epi8(v, cr));
    }
    const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    e.lf += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
            static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
  }
  e.cr = _mm_movemask_epi8(anyCr) != 0;
#endif
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  auto marksOf = [](std::uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7) >> 7; };
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    e.lf +=
        static_cast<std::size_t>((marksOf(w ^ 0x0A0A0A0A0A0A0A0Au) * 0x0101010101010101u) >> 56);
    e.cr |= marksOf(w ^ 0x0D0D0D0D0D0D0D0Du) != 0;
  }
  for (; i < n; ++i) {
    e.lf += p[i] == '\n';
    e.cr |= p[i] == '\r';
  }
  return e;
}

std::size_t countLines(std::string_view text, std::size_t limit) {
  if (text.empty() || limit == 0) return 0;
  // LF only: the LFs are counted a block at a time, and the block where the limit is reached
  // walked from line end to line end. A CR anywhere up to there hands the text to the
  // splitter, which knows CR and CRLF line ends.
  constexpr std::size_t kBlock = 1 << 16;
  const char* p = text.data();
  const char* const end = p + text.size();
  std::size_t n = 0;
  bool cr = false;
  while (p < end) {
    const std::size_t len = std::min<std::size_t>(static_cast<std::size_t>(end - p), kBlock);
    const LineEnds ends = countLineEnds(p, len);
    if (ends.cr) {
      cr = true;
      break;
    }
    if (n + ends.lf >= limit) break;
    n += ends.lf;
    p += len;
  }
  if (!cr) {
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
  n = 0;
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
