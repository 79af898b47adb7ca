#include "core/text/parse_answer.h"

#include <charconv>
#include <cmath>

namespace mw {
namespace {

std::string_view skipBlanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  return s.substr(i);
}

}  // namespace

std::optional<int> leadingInt(std::string_view s) {
  s = skipBlanks(s);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc()) return std::nullopt;
  return v;
}

std::optional<double> leadingReal(std::string_view s) {
  s = skipBlanks(s);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::vector<int> leadingInts(std::string_view s, int max) {
  std::vector<int> out;
  while (static_cast<int>(out.size()) < max) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == ',')) ++i;
    s.remove_prefix(i);
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc()) break;
    out.push_back(v);
    s.remove_prefix(static_cast<std::size_t>(p - s.data()));
  }
  return out;
}

}  // namespace mw
