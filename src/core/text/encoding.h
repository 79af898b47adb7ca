// How a text file begins: plain bytes (ASCII or UTF-8), UTF-8 behind a byte-order mark (which
// an editor on another system may put there), or text of two or four bytes a character, which
// no reader here takes. Every reader skips the mark and says so, and names a wide text for what
// it is instead of reporting its NUL-laced lines as unreadable.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace mw {

enum class TextStart { Plain, Utf8Mark, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// From the text's first bytes (four are enough): a byte-order mark, or without one the zero
// bytes that ASCII characters in UTF-16 or UTF-32 carry.
TextStart textStart(std::string_view text);

// The first four bytes of the regular file at path (fewer for a shorter one; none for anything
// else), for textStart before a file is read in blocks.
std::string firstBytesOf(const std::string& path);

// The text past its byte-order mark, and whether there was one. A wide text fails
// (WrongFormat): "is UTF-16 text (little-endian), which this program does not read: save it
// as UTF-8 or ASCII"; the caller adds the path.
struct TextBody {
  std::string_view text;
  bool byteOrderMark = false;
};
Result<TextBody> textBody(std::string_view text);

// The note a read with a byte-order mark gives (without the path); "" without one.
std::string byteOrderMarkNote(bool byteOrderMark);

}  // namespace mw
