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
#include "core/text/encoding.h"
#include "core/text/lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t lines = mw::countLines(text, text.size() + 1);

  const mw::Result<mw::LineListRead> read = mw::readLineList(text);
  if (read) {
    if (read->skipped < 0 || read->entries.size() + static_cast<std::size_t>(read->skipped) > lines)
      __builtin_trap();
    for (const mw::LineListEntry& e : read->entries)
      if (!std::isfinite(e.frequency) || !std::isfinite(e.amplitude)) __builtin_trap();
  } else {
    // Only a text of two or four bytes a character is refused, by name.
    const mw::TextStart start = mw::textStart(text);
    if (read.error().kind != mw::ErrorKind::WrongFormat || start == mw::TextStart::Plain ||
        start == mw::TextStart::Utf8Mark || read.error().message.empty())
      __builtin_trap();
  }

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
