/*
 * Appends a finished text through writeOutput; a short fwrite counts as failure, and an empty text
 * succeeds unwritten.
 */
#include "core/lines/append_text.h"

#include <cstdio>

#include "core/text/output_file.h"

namespace mw {

Result<Written> appendTextToFile(const std::string& path, std::string_view text) {
  return writeOutput(path, WriteMode::Append, [text](std::FILE* f) {
    return text.empty() || std::fwrite(text.data(), 1, text.size(), f) == text.size();
  });
}

}  // namespace mw
