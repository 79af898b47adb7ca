/*
 * Turns a text of one frequency a line into a vector, or into the first error met. The file reader
 * fetches the bytes, hands them to the text reader and has the path added to an error. The text
 * reader takes off a byte-order mark, splits the rest into lines and reads each line that is
 * neither blank nor a comment as a single number. Nothing is returned in part: one bad line
 * discards the values gathered before it.
 */
#include "core/series/frequency_list.h"

#include <cmath>
#include <string>

#include "core/series/series.h"
#include "core/text/encoding.h"
#include "core/text/file_bytes.h"
#include "core/text/lines.h"
#include "core/text/numbers.h"

namespace mw {

namespace {

// One whole blank-separated token holding a finite number: "12abc", "1,5", "4\0", "nan",
// "1e400" are no frequency.
constexpr NumberRules kFrequency{Blanks::SpaceTab, PlusSign::NotBeforeSign, OutOfRange::Reject,
                                 true, TokenEnd::Blank};

bool isLineBlank(char c) { return c == ' ' || c == '\t'; }

// The line as shown in a message: cut short, control bytes as '?', so that a binary file
// gives a readable sentence.
std::string shown(std::string_view line) {
  constexpr std::size_t kShown = 40;  // characters
  std::string out;
  for (std::size_t i = 0; i < line.size() && i < kShown; ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
  }
  if (line.size() > kShown) out += "...";
  return out;
}

Failed lineError(long number, const std::string& what) {
  return fail(ErrorKind::WrongFormat, "line " + std::to_string(number) + ": " + what);
}

}  // namespace

Result<std::vector<double>> readFrequencyList(std::string_view text, bool* byteOrderMark) {
  Result<TextBody> body = textBody(text);
  if (!body) return Failed(std::move(body.error()));
  // Written only once the body is accepted; when the text is refused here the caller's flag keeps
  // its former value.
  if (byteOrderMark) *byteOrderMark = body->byteOrderMark;
  std::vector<double> out;
  LineSplitter lines(body->text);
  std::string_view line;
  long number = 0;
  while (lines.next(line)) {
    // Counted before blank and comment lines are skipped, so the number in an error matches the
    // line's place in the text.
    ++number;
    if (number > kMaxFrequencyListLines)
      return lineError(number, "more than " + std::to_string(kMaxFrequencyListLines) +
                                   " lines; this is no list of frequencies");
    std::size_t b = 0;
    while (b < line.size() && isLineBlank(line[b])) ++b;
    if (b == line.size() || line[b] == '#') continue;
    const char* p = line.data() + b;
    const char* end = line.data() + line.size();
    double f = 0.0;
    bool whole = readNumber<kFrequency>(p, end, f);
    while (whole && p < end && isLineBlank(*p)) ++p;
    // Text left after the number and its blanks refuses the line: "100 200" stops at the 2 and
    // "100 # note" at the #, so a comment needs a line of its own.
    if (!whole || p != end)
      return lineError(number, "\"" + shown(line.substr(b)) +
                                   "\" is not one frequency in MHz (one number a line)");
    if (!(f > 0.0))
      return lineError(number, "the frequency " + shown(line.substr(b)) + " MHz is not positive");
    // Tested before the push, so a list of exactly the limit passes and the next frequency is
    // refused.
    if (out.size() == static_cast<std::size_t>(kMaxSeriesMembers))
      return lineError(number, "more than " + std::to_string(kMaxSeriesMembers) +
                                   " frequencies; a series holds at most " +
                                   std::to_string(kMaxSeriesMembers) + " members");
    out.push_back(f);
  }
  if (out.empty()) return fail(ErrorKind::WrongFormat, "holds no frequency (one MHz value a line)");
  return out;
}

Result<std::vector<double>> readFrequencyListFile(const std::string& path, bool* byteOrderMark) {
  // A stream is read no further than the line limit, so `< /dev/zero` or an endless pipe ends.
  Result<FileBytes> bytes = readFileBytes(path, {kMaxFrequencyListLines});
  if (!bytes) return Failed(std::move(bytes.error()));
  return inFile(readFrequencyList(bytes->view(), byteOrderMark), path);
}

}  // namespace mw
