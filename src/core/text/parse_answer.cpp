#include "core/text/parse_answer.h"

#include "core/text/numbers.h"

namespace mw {
namespace {

// Answers typed into prompts: blanks and line ends before the number, a '+' allowed, a
// value beyond the type's range is no answer.
constexpr NumberRules kAnswer{Blanks::SpaceTabLine, PlusSign::Any, OutOfRange::Reject, true};
constexpr NumberRules kListItem{Blanks::SpaceTabComma, PlusSign::Any, OutOfRange::Reject, true};

}  // namespace

std::optional<int> leadingInt(std::string_view s) {
  int v = 0;
  if (!readNumber<kAnswer>(s, v)) return std::nullopt;
  return v;
}

std::optional<double> leadingReal(std::string_view s) {
  double v = 0;
  if (!readNumber<kAnswer>(s, v)) return std::nullopt;
  return v;
}

std::vector<int> leadingInts(std::string_view s, int max) {
  std::vector<int> out;
  const char* p = s.data();
  const char* end = p + s.size();
  int v = 0;
  while (static_cast<int>(out.size()) < max && readNumber<kListItem>(p, end, v)) out.push_back(v);
  return out;
}

}  // namespace mw
