// Numbers read from text: one primitive for "skip blanks, optional sign, std::from_chars,
// what to do when the value is out of range, what may follow the number". std::from_chars ignores
// the process locale (the GUI runs under the user's locale, where strtod may expect a comma). Each
// reader states its rules once, as a constant, so every number of a format is read the same way.
#pragma once

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace mw {

enum class Blanks {
  None,           // the number starts right here
  SpaceTab,       // ' ' and '\t'
  SpaceTabLine,   // ' ', '\t', '\n', '\r'
  AnySpace,       // ' ', '\t', '\n', '\r', '\v', '\f'
  SpaceTabComma,  // ' ', '\t', ','
};

enum class PlusSign {
  Any,            // one '+' is skipped, whatever follows
  NotBeforeSign,  // one '+' is skipped; "+-" and "++" are no number
  BeforeDigit,    // a '+' is skipped only before a digit or '.'
};

enum class OutOfRange {
  Reject,    // a value beyond the type's range is no number
  Saturate,  // as scanf: reals overflow to +-inf and underflow to a signed zero; integers clamp
};

// What may stand right after the number. A number of a file is a whole token: "4\0 2",
// "1.5D3", "0x1A" or "12abc" hold no number, rather than the 4, 1.5, 0 or 12 they start with.
enum class TokenEnd {
  Anything,            // the caller looks at what follows (prompt answers)
  Blank,               // the end of the text or one of the rules' blanks
  Separator,           // the end of the text, ' ', '\t', ',' or ';' (two-column points)
  SeparatorOrLineEnd,  // as Separator, or '\n' or '\r' (a point read within a whole file)
  TextEnd,             // the end of the text only (a fixed-column field with its blanks removed)
};

struct NumberRules {
  Blanks blanks = Blanks::None;
  PlusSign plus = PlusSign::Any;
  OutOfRange range = OutOfRange::Reject;
  bool finiteOnly = false;  // reals: "nan" and "inf" are no number
  TokenEnd tokenEnd = TokenEnd::Anything;
};

inline bool isBlank(char c, Blanks b) {
  switch (b) {
    case Blanks::None:
      return false;
    case Blanks::SpaceTab:
      return c == ' ' || c == '\t';
    case Blanks::SpaceTabLine:
      return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    case Blanks::AnySpace:
      return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    case Blanks::SpaceTabComma:
      return c == ' ' || c == '\t' || c == ',';
  }
  return false;
}

inline bool isSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; }

// The value an out-of-range real text stands for, decided from the text [b, e): a negative
// exponent, or an all-zero integer part without an exponent, underflows; anything else
// overflows.
template <class T>
T saturatedReal(const char* b, const char* e) {
  bool neg = false;
  if (b < e && (*b == '-' || *b == '+')) neg = (*b++ == '-');
  bool intNonZero = false;
  const char* q = b;
  for (; q < e && *q >= '0' && *q <= '9'; ++q)
    if (*q != '0') intNonZero = true;
  bool expNeg = false, hasExp = false;
  for (const char* r = q; r < e; ++r) {
    if (*r == 'e' || *r == 'E') {
      hasExp = true;
      expNeg = r + 1 < e && r[1] == '-';
      break;
    }
  }
  const bool underflow = hasExp ? expNeg : !intNonZero;
  const T v = underflow ? T(0) : std::numeric_limits<T>::infinity();
  return neg ? -v : v;
}

// Digits read eight bytes at a time: how many of the 8 bytes at s (little-endian word w)
// are leading ASCII digits, and their value. A byte is a digit when its high nibble is 3 and
// adding 6 keeps it so; a carry out of that addition starts only at a byte >= 0xFA, which is
// no digit, and reaches only bytes after it, which are not looked at.
struct DigitRun {
  int count;            // 0..8
  std::uint64_t value;  // of those digits
};
inline DigitRun leadingDigits8(const char* s) {
  std::uint64_t w;
  std::memcpy(&w, s, 8);
  if constexpr (std::endian::native != std::endian::little) w = __builtin_bswap64(w);
  constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0u, kThrees = 0x3030303030303030u;
  const std::uint64_t notDigit =
      ((w & kHigh) ^ kThrees) | (((w + 0x0606060606060606u) & kHigh) ^ kThrees);
  const int count = notDigit ? std::countr_zero(notDigit) / 8 : 8;
  if (count == 0) return {0, 0};
  // The digits moved to the top: the bytes below become leading zeros. Then pairs, fours and
  // the eight are combined by multiplication (the usual eight-digit conversion).
  std::uint64_t d = (w & 0x0F0F0F0F0F0F0F0Fu) << (8 * (8 - count));
  d = d * 10 + (d >> 8);
  d = (((d & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
       (((d >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
      32;
  return {count, d};
}

// Appends the digits at q to m (as more decimal digits of one integer), moving q past them;
// returns how many there were. Uses eight-byte reads only within [q, end).
inline std::int64_t appendDigits(const char*& q, const char* end, std::uint64_t& m) {
  static constexpr std::uint64_t kTens[] = {1,      10,      100,      1000,     10000,
                                            100000, 1000000, 10000000, 100000000};
  std::int64_t n = 0;
  while (end - q >= 8) {
    const DigitRun run = leadingDigits8(q);
    m = m * kTens[run.count] + run.value;  // wraps past 19 digits; the caller rejects those
    q += run.count;
    n += run.count;
    if (run.count < 8) return n;
  }
  for (; q < end && static_cast<unsigned>(*q - '0') < 10; ++q, ++n)
    m = m * 10 + static_cast<unsigned>(*q - '0');
  return n;
}

// Powers of ten exact in T, for the plain decimals below.
template <class T>
inline constexpr T kExactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common plain decimal ("-1234.5678", no exponent) read exactly as std::from_chars reads
// it, faster: when the digits, read as one integer m, and the power of ten p of the fraction
// are both exact in T (m <= 2^53 and p <= 22 for double, 2^24 and 10 for float), m / 10^p is a
// single correctly rounded division, the value from_chars gives (IEEE arithmetic, as
// Clinger's fast path). Anything else (an exponent, more digits, no digit) returns false and
// is left to from_chars. On success `next` is the first byte after the number.
template <class T>
[[gnu::always_inline]] inline bool readPlainDecimal(const char* s, const char* end, T& out,
                                                    const char*& next) {
  constexpr bool isDouble = std::is_same_v<T, double>;
  constexpr std::uint64_t kMaxMantissa = isDouble ? (std::uint64_t{1} << 53) : (1u << 24);
  constexpr int kMaxPower = isDouble ? 22 : 10;
  static constexpr std::uint64_t kTens[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
  const char* q = s;
  const bool negative = q < end && *q == '-';
  if (negative) ++q;
  // Most data values have fewer than eight digits before and after the point: with 17 bytes
  // to look at, each part is one eight-byte read, and for a double no limit can be passed
  // (m < 10^14, p <= 7). Longer numbers, and numbers near the end of the text, take the loop.
  if (end - q >= 17) {
    const DigitRun whole = leadingDigits8(q);
    if (whole.count < 8) {
      const char* r = q + whole.count;
      std::uint64_t m = whole.value;
      int fraction = 0;
      bool shortParts = true;
      if (*r == '.') {
        const DigitRun part = leadingDigits8(r + 1);
        shortParts = part.count < 8;
        m = m * kTens[part.count & 7] + part.value;
        fraction = part.count;
        r += 1 + part.count;
      }
      if (shortParts) {
        if (whole.count + fraction == 0) return false;  // no digit: "-", ".", "-."
        if (*r == 'e' || *r == 'E') return false;       // an exponent may follow
        if constexpr (!isDouble) {
          if (m > kMaxMantissa || fraction > kMaxPower) return false;
        }
        const T v = static_cast<T>(m) / kExactTens<T>[fraction];
        // The sign goes on as a bit ("-0" is -0.0), without a branch on a sign that data
        // values often change from line to line.
        using Bits = std::conditional_t<isDouble, std::uint64_t, std::uint32_t>;
        out = std::bit_cast<T>(std::bit_cast<Bits>(v) ^
                               (static_cast<Bits>(negative) << (8 * sizeof(T) - 1)));
        next = r;
        return true;
      }
    }
  }
  std::uint64_t m = 0;
  std::int64_t digits = appendDigits(q, end, m);
  std::int64_t fraction = 0;
  if (q < end && *q == '.') {
    ++q;
    fraction = appendDigits(q, end, m);
    digits += fraction;
  }
  // Up to 18 digits m cannot have wrapped.
  if (digits == 0 || digits > 18 || m > kMaxMantissa || fraction > kMaxPower) return false;
  if (q < end && (*q == 'e' || *q == 'E')) return false;  // an exponent may follow
  const T v = static_cast<T>(m) / kExactTens<T>[fraction];
  out = negative ? -v : v;
  next = q;
  return true;
}

// Reads the number at p under rules R: on success stores it in out, moves p past it and
// returns true; otherwise leaves p and out alone. What follows the number is checked as
// R.tokenEnd says and left for the caller.
template <NumberRules R, class T>
[[gnu::always_inline]] inline bool readNumber(const char*& p, const char* end, T& out) {
  const char* b = p;
  while (b < end && isBlank(*b, R.blanks)) ++b;
  const char* s = b;
  if (s < end && *s == '+') {
    if constexpr (R.plus == PlusSign::BeforeDigit) {
      if (end - s > 1 && (s[1] == '.' || (s[1] >= '0' && s[1] <= '9'))) ++s;
    } else {
      ++s;
      if (R.plus == PlusSign::NotBeforeSign && s < end && (*s == '-' || *s == '+')) return false;
    }
  }
  T v{};
  const char* next = s;
  // A plain decimal is always finite and within range: only other texts are checked for that
  // (which also keeps the common path free of a branch on the division's result).
  bool plain = false;
  if constexpr (std::is_floating_point_v<T>) plain = readPlainDecimal(s, end, v, next);
  if (!plain) {
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
      r = std::from_chars(s, end, v, std::chars_format::general);
    else
      r = std::from_chars(s, end, v);
    if (r.ec == std::errc::invalid_argument) return false;
    if (r.ec == std::errc::result_out_of_range) {
      if constexpr (R.range == OutOfRange::Reject) {
        return false;
      } else if constexpr (std::is_floating_point_v<T>) {
        v = saturatedReal<T>(b, r.ptr);
      } else {
        v = (s < end && *s == '-') ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
      }
    }
    if constexpr (std::is_floating_point_v<T> && R.finiteOnly) {
      if (!std::isfinite(v)) return false;
    }
    next = r.ptr;
  }
  if constexpr (R.tokenEnd != TokenEnd::Anything) {
    if (next < end) {
      const char c = *next;
      if constexpr (R.tokenEnd == TokenEnd::TextEnd) return false;
      if constexpr (R.tokenEnd == TokenEnd::Blank) {
        if (!isBlank(c, R.blanks)) return false;
      }
      if constexpr (R.tokenEnd == TokenEnd::Separator) {
        if (!isSeparator(c)) return false;
      }
      if constexpr (R.tokenEnd == TokenEnd::SeparatorOrLineEnd) {
        if (!isSeparator(c) && c != '\n' && c != '\r') return false;
      }
    }
  }
  out = v;
  p = next;
  return true;
}

// A number at the start of s under rules R.
template <NumberRules R, class T>
inline bool readNumber(std::string_view s, T& out) {
  const char* p = s.data();
  return readNumber<R>(p, s.data() + s.size(), out);
}

}  // namespace mw
