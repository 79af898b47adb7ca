/*
 * Recognises the encoding of a text from its first bytes and passes on only what can be read as
 * UTF-8 or ASCII. textStart makes the decision from at most four bytes, which is why firstBytesOf
 * reads no more than that from a file. textBody acts on the result: it drops a UTF-8 mark, or
 * fails with the name of the UTF-16 or UTF-32 form.
 */
#include "core/text/encoding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mw {

namespace {

bool is(std::string_view text, std::string_view start) {
  // substr stops at the end of the text, so a text shorter than the mark compares unequal.
  return text.substr(0, start.size()) == start;
}

const char* nameOf(TextStart s) {
  switch (s) {
    case TextStart::Utf16LE:
      return "UTF-16 text (little-endian)";
    case TextStart::Utf16BE:
      return "UTF-16 text (big-endian)";
    case TextStart::Utf32LE:
      return "UTF-32 text (little-endian)";
    case TextStart::Utf32BE:
      return "UTF-32 text (big-endian)";
    default:
      return "text";
  }
}

}  // namespace

TextStart textStart(std::string_view t) {
  using namespace std::string_view_literals;
  if (is(t, "\xEF\xBB\xBF"sv)) return TextStart::Utf8Mark;
  // Must come before the UTF-16 test: FF FE 00 00 also begins with FF FE.
  if (is(t, "\xFF\xFE\0\0"sv)) return TextStart::Utf32LE;
  if (is(t, "\0\0\xFE\xFF"sv)) return TextStart::Utf32BE;
  if (is(t, "\xFF\xFE"sv)) return TextStart::Utf16LE;
  if (is(t, "\xFE\xFF"sv)) return TextStart::Utf16BE;
  // Without a mark: the first two characters, if ASCII, leave these zero bytes.
  if (t.size() >= 4) {
    const auto z = [&](std::size_t i) { return t[i] == '\0'; };
    if (!z(0) && z(1) && z(2) && z(3)) return TextStart::Utf32LE;
    if (z(0) && z(1) && z(2) && !z(3)) return TextStart::Utf32BE;
    // "AB" as little-endian UTF-16 is 41 00 42 00, which matches here; "A" as little-endian UTF-32
    // is 41 00 00 00 and matched above.
    if (!z(0) && z(1) && !z(2) && z(3)) return TextStart::Utf16LE;
    if (z(0) && !z(1) && z(2) && !z(3)) return TextStart::Utf16BE;
  }
  return TextStart::Plain;
}

std::string firstBytesOf(const std::string& path) {
  char buf[4];
  // O_NONBLOCK: a named pipe is not opened for this (it would wait for a writer).
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  ssize_t n = 0;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = ::pread(fd, buf, sizeof buf, 0);
  ::close(fd);
  // An unreadable, empty or non-regular file gives an empty string, which textStart classes as
  // Plain.
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

Result<TextBody> textBody(std::string_view text) {
  const TextStart s = textStart(text);
  if (s == TextStart::Plain) return TextBody{text, false};
  if (s == TextStart::Utf8Mark) return TextBody{text.substr(3), true};
  return fail(ErrorKind::WrongFormat, std::string("is ") + nameOf(s) +
                                          ", which this program does not read: save it as "
                                          "UTF-8 or ASCII");
}

std::string byteOrderMarkNote(bool byteOrderMark) {
  return byteOrderMark ? "starts with a UTF-8 byte-order mark, which was skipped" : "";
}

}  // namespace mw
