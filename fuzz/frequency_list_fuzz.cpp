// A list of series frequencies is typed or pasted by hand: any bytes must read without a crash,
// and what reads gives only finite, positive frequencies, no more than a series holds and no
// more than the text has lines; written out again one per line, they read back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/series/frequency_list.h"
#include "core/series/series.h"
#include "core/text/lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const mw::Result<std::vector<double>> list = mw::readFrequencyList(text);
  if (!list) return 0;
  if (list->empty() || list->size() > static_cast<std::size_t>(mw::kMaxSeriesMembers) ||
      list->size() > mw::countLines(text, text.size() + 1))
    __builtin_trap();
  std::string again;
  for (double f : *list) {
    if (!std::isfinite(f) || !(f > 0.0)) __builtin_trap();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g\n", f);
    again += buf;
  }
  const mw::Result<std::vector<double>> back = mw::readFrequencyList(again);
  if (!back || *back != *list) __builtin_trap();
  return 0;
}
