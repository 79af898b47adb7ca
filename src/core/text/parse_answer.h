// Numbers typed into prompts: what is read from the start of an answer.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace mw {

// The integer at the start of s (leading blanks allowed, like scanf "%d"); nothing when
// the answer does not start with one or it does not fit an int.
std::optional<int> leadingInt(std::string_view s);
// The real number at the start of s (like scanf "%lf"); nothing otherwise or when not finite.
std::optional<double> leadingReal(std::string_view s);
// Up to `max` integers separated by blanks, tabs or commas, read from the start of s; stops
// at the first token that is not an integer.
std::vector<int> leadingInts(std::string_view s, int max);

}  // namespace mw
