// Prompt answers are typed by the user: any bytes must parse without crashing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text/parse_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view s(reinterpret_cast<const char*>(data), size);
  (void)mw::leadingInt(s);
  (void)mw::leadingReal(s);
  auto v = mw::leadingInts(s, 3);
  if (v.size() > 3) __builtin_trap();
  return 0;
}
