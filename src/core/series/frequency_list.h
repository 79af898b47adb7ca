// A series given as a list of frequencies rather than by quantum numbers: a text of one
// frequency in MHz a line, typed by hand, pasted into the Series dock or saved from another
// program. Read as strictly as the other input files: a line holds one whole number or
// nothing, so a typo is named rather than read as the number it starts with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace mw {

// More lines than any list of series members needs (a series holds at most 500): a longer
// text is no such list and is refused at this line, not read to its end.
inline constexpr long kMaxFrequencyListLines = 100000;

// The frequencies (MHz) of text in the order given, one row each. Lines end at LF, CRLF or a
// lone CR; a UTF-8 byte-order mark is skipped; blank lines and lines whose first non-blank
// character is '#' are skipped. Every other line holds one finite, positive number with blanks
// (spaces, tabs) around it, read as the data files' numbers (a '.' decimal point, an
// exponent). Errors (WrongFormat, naming "line N"): a line that is not one such number, more
// than kMaxSeriesMembers frequencies, more than kMaxFrequencyListLines lines, no frequency at
// all, wide (UTF-16/32) text. The caller names the file (inFile). *byteOrderMark (when given)
// says whether a mark was skipped, for the reader's note.
Result<std::vector<double>> readFrequencyList(std::string_view text, bool* byteOrderMark = nullptr);

// The same for the file at path ("-": standard input), its errors naming the file.
Result<std::vector<double>> readFrequencyListFile(const std::string& path,
                                                  bool* byteOrderMark = nullptr);

}  // namespace mw
