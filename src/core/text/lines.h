// Lines of a text held in memory. A line ends at LF, CRLF or a lone CR (files from old Macs),
// mixed freely; the last line needs no line end. Lines of any length are whole lines. The
// splitter remembers the next LF it has found and how far it has looked for a CR, so every
// byte is searched at most once per kind (memchr) and a file of one line end kind pays little
// for the other. CRs are looked for a stretch at a time: taking only the first line of a
// 60 MB file must not search all of it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace mw {

class LineSplitter {
 public:
  explicit LineSplitter(std::string_view text)
      : p_(text.data()), end_(text.data() + text.size()), crSeen_(p_) {}

  bool atEnd() const { return p_ >= end_; }
  // First byte not yet split off (start of the next line).
  const char* position() const { return p_; }
  const char* end() const { return end_; }
  std::string_view rest() const { return {p_, static_cast<std::size_t>(end_ - p_)}; }
  // Continues from q (the start of a line inside the text), forward or back.
  void seek(const char* q) {
    if (q < p_) {  // the line ends found lie past lines now ahead
      nl_ = cr_ = nullptr;
      crSeen_ = q;
    }
    p_ = q;
  }

  // The next line without its line end; false at the end of the text.
  bool next(std::string_view& line) {
    if (p_ >= end_) return false;
    if (!nl_ || nl_ < p_) nl_ = find(p_, end_, '\n');
    if (cr_ && cr_ < p_) cr_ = nullptr;
    if (!cr_ && crSeen_ <= nl_ && crSeen_ < end_) {
      // Whether a CR comes before that LF: look on from where the last look ended, at least a
      // stretch ahead.
      const char* from = std::max(p_, crSeen_);
      const char* to = end_ - from > kCrStretch ? from + kCrStretch : end_;
      if (nl_ < end_ && to <= nl_) to = nl_ + 1;
      const char* hit = find(from, to, '\r');
      cr_ = hit < to ? hit : nullptr;
      crSeen_ = cr_ ? cr_ + 1 : to;
    }
    if (cr_ && cr_ < nl_) {
      line = std::string_view(p_, static_cast<std::size_t>(cr_ - p_));
      p_ = (cr_ + 1 < end_ && cr_[1] == '\n') ? cr_ + 2 : cr_ + 1;
    } else {
      line = std::string_view(p_, static_cast<std::size_t>(nl_ - p_));
      p_ = nl_ < end_ ? nl_ + 1 : end_;
    }
    return true;
  }

 private:
  static constexpr std::ptrdiff_t kCrStretch = 1 << 16;  // bytes

  // First c in [from, to), or to.
  static const char* find(const char* from, const char* to, char c) {
    const void* hit = std::memchr(from, c, static_cast<std::size_t>(to - from));
    return hit ? static_cast<const char*>(hit) : to;
  }

  const char* p_;
  const char* end_;
  const char* nl_ = nullptr;  // next '\n' at or after p_ (end_ when none); null: not searched
  const char* cr_ = nullptr;  // next '\r' at or after p_ when found; null: none before crSeen_
  const char* crSeen_;        // bytes before this were looked at for a CR (from p_ on)
};

// First byte of the line after the one holding q (end when that is the last line), with the
// line ends the splitter knows: LF, CRLF or a lone CR.
inline const char* afterLineEnd(const char* q, const char* end) {
  while (q < end && *q != '\n' && *q != '\r') ++q;
  if (q == end) return end;
  return (*q == '\r' && q + 1 < end && q[1] == '\n') ? q + 2 : q + 1;
}

// The line ends among n bytes: how many LFs, and whether any CR (which a count of LFs alone
// cannot take).
struct LineEnds {
  std::size_t lf = 0;
  bool cr = false;
};
LineEnds countLineEnds(const char* p, std::size_t n);

// Number of lines the splitter gives for text, at most limit.
std::size_t countLines(std::string_view text, std::size_t limit);

// Start of the line holding text[pos]: just after the last LF or CR before pos.
std::size_t lineStartBefore(std::string_view text, std::size_t pos);

// True when the line holds nothing but blanks (space, tab, form feed, vertical tab).
bool isBlankLine(std::string_view line);

}  // namespace mw
