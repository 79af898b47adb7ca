// Writing a text to the end of a file, whole or not at all: the writers of line lists and
// assignment files build their text first and hand it over here.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"
#include "core/text/output_file.h"  // Written

namespace mw {

// Appends `text` to the file at `path`, creating the file when it does not exist (an empty
// text then creates an empty file; an existing file is left as it was). On any failure the
// file is brought back to what it was before (an appended part is cut off again, a file this
// call created is removed) and the Error names the file: CannotOpen when it cannot be opened
// or created (a folder gives IsFolder), CannotWrite when the write or the close fails. On
// success: the size the file had and the bytes added (Written).
Result<Written> appendTextToFile(const std::string& path, std::string_view text);

}  // namespace mw
