// Prompt answers are typed by the user: any bytes must parse without crashing, and a real
// answer is never NaN or infinite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text/parse_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view s(reinterpret_cast<const char*>(data), size);
  (void)mw::leadingInt(s);
  if (auto x = mw::leadingReal(s); x && !std::isfinite(*x)) __builtin_trap();
  auto v = mw::leadingInts(s, 3);
  if (v.size() > 3) __builtin_trap();
  return 0;
}
