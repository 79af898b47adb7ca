// Fixed-column fields of a record line: every field is taken by its columns, so a short line
// simply has empty (unreadable) fields and a long one never spills into the next record.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "core/text/numbers.h"

namespace mw {

// Columns first..last (0-based, inclusive) of a line; empty when the line is shorter.
inline std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
  if (first >= line.size()) return {};
  return line.substr(first, std::min(last + 1, line.size()) - first);
}

// The number a whole field holds once the blanks (spaces, tabs) around it are removed:
// "3.705026 2." or "12abc" in a field is no number, nor is an empty field. NUL and other
// control bytes are no blanks. Only finite values in range count as read ("nan", "inf" and
// out-of-range exponents do not).
inline constexpr NumberRules kFieldNumber{Blanks::None, PlusSign::BeforeDigit, OutOfRange::Reject,
                                          true, TokenEnd::TextEnd};

inline std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

template <class T>
inline bool readField(std::string_view field, T& v) {
  return readNumber<kFieldNumber>(trimBlanks(field), v);
}

// The field's number, or 0 when it holds none.
inline double realFieldOr0(std::string_view field) {
  double v = 0.0;
  return readField(field, v) ? v : 0.0;
}
inline int intFieldOr0(std::string_view field) {
  int v = 0;
  return readField(field, v) ? v : 0;
}

// A field that holds its number or nothing at all: a blank field (a record cut short, or a
// column its writer left empty) gives 0 and true; a field holding anything but one number
// gives false, so a line of another file is not taken for a record by its first field alone.
template <class T>
inline bool readFieldOrBlank(std::string_view field, T& v) {
  field = trimBlanks(field);
  if (field.empty()) {
    v = T(0);
    return true;
  }
  return readNumber<kFieldNumber>(field, v);
}

// n characters of the line from column first into out, blanks where the line is short;
// control bytes become blanks so the text never ends early in a table.
inline void copyColumns(std::string_view line, std::size_t first, std::size_t n, char* out) {
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t c = first + k;
    char ch = c < line.size() ? line[c] : ' ';
    if (static_cast<unsigned char>(ch) < 0x20) ch = ' ';
    out[k] = ch;
  }
}

}  // namespace mw
