// Line-list and assignment files are read back from disk, where anything may have been put:
// any bytes must read without a crash; a line list gives only finite numbers and never more
// entries and skipped lines than the text has lines; assignment rows hold no line end, and
// written out again one per line they read back unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/lines/assignments.h"
#include "core/lines/line_list.h"
#include "core/text/lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t lines = mw::countLines(text, text.size() + 1);

  const mw::LineListRead list = mw::readLineList(text);
  if (list.skipped < 0 || list.entries.size() + static_cast<std::size_t>(list.skipped) > lines)
    __builtin_trap();
  for (const mw::LineListEntry& e : list.entries)
    if (!std::isfinite(e.frequency) || !std::isfinite(e.amplitude)) __builtin_trap();

  const std::vector<std::string> rows = mw::readAssignmentRows(text);
  if (rows.size() > lines) __builtin_trap();
  std::string again;
  for (const std::string& row : rows) {
    if (row.find_first_of("\r\n") != std::string::npos) __builtin_trap();
    again += row;
    again += '\n';
  }
  if (mw::readAssignmentRows(again) != rows) __builtin_trap();
  return 0;
}
