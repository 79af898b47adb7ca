/*
 * Lays out a label as a 59-character name field and then the numbers, so a rebuild can recover the
 * name by position.
 */
#include "core/catalog/slot_label.h"

#include <algorithm>
#include <cstdio>

namespace mw {

namespace {

constexpr std::size_t kNameWidth = 59;

std::string fmt3(double v) {
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%.3f", v);
  // 1e300 needs over 300 characters, so longer results are printed again at their exact size.
  if (n >= 0 && static_cast<std::size_t>(n) < sizeof buf) return std::string(buf, n);
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(s.data(), s.size(), "%.3f", v);
  s.resize(static_cast<std::size_t>(n));
  return s;
}

}  // namespace

std::string catalogRingLabel(std::string_view name, double fine, int coarse, double lw,
                             double shift) {
  std::string s;
  // Keeps the end of a long name (70 characters lose the first 11), so the unsigned padding count
  // below cannot wrap.
  if (name.size() > kNameWidth) name = name.substr(name.size() - kNameWidth);
  s.append(name);
  s.append(kNameWidth - name.size(), ' ');
  s += "    ";
  s += fmt3(fine);
  s += "e+";
  s += std::to_string(coarse);
  s += "  ";
  s += fmt3(lw);
  s += "  ";
  s += fmt3(shift);
  return s;
}

std::string rebuildRingLabel(std::string_view currentLabel, double fine, int coarse, double lw,
                             double shift) {
  // The field keeps its padding, so repeated rebuilds leave it unchanged.
  return catalogRingLabel(currentLabel.substr(0, std::min(kNameWidth, currentLabel.size())), fine,
                          coarse, lw, shift);
}

}  // namespace mw
