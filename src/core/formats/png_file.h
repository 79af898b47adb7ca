// Pictures as PNG files, written for speed rather than size: the window's screenshot and the
// Loomis-Wood diagram are made again whenever they are wanted. Each row is filtered against
// the row above (flat areas and vertical edges become runs of zeros) and compressed at zlib's
// fastest level looking for runs only: about twice the speed of the library defaults, at
// about the same size for such pictures.
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"
#include "core/text/output_file.h"  // Written

namespace mw {

// 0x??RRGGBB pixels (the top byte is not written), `stride` pixels from the start of one row
// to the next, as an 8-bit RGB PNG file at path, through the one output writer (writeOutput,
// WriteMode::Replace): a file there is replaced only once the whole picture is written, "-" is
// standard output, a named pipe without a reader is refused. Errors name the file: CannotOpen
// when it cannot be created, CannotWrite when writing fails (the old file stays whole),
// BadArgument for a picture without pixels.
Result<Written> writePngFile(const std::string& path, const std::uint32_t* pixels, long width,
                          long height, long stride);

}  // namespace mw
