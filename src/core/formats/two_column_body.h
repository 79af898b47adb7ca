// What the two readers of a two-column file share (the text held in memory, and a file read
// in blocks): the line limit, the parse of whole lines into the scan's arrays, and the
// assembly of the scan from stretches of the body whose lines were counted first.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/formats/scan.h"
#include "core/result.h"

namespace mw::two_column {

// Lines considered at most, header included, for a line limit of maxlines; one more is
// counted to tell a file beyond the limit from one that fits.
long lineLimit(int maxlines);

// The failure for a file that gives no line to read: empty, or a line limit below 1.
Failed noLineRead(bool empty, int maxlines);

// A stretch of whole lines of the body (the lines after line 1).
struct Piece {
  long counted = 0;        // lines in it, counted up to one past the line limit
  long lines = 0;          // of those, the lines within the line limit
  long first = 0;          // index in x and y of its first possible point
  long read = 0;           // lines parsed so far
  long points = 0;         // points it gave
  long skipped = 0;        // lines that are no point, nor blank, nor a comment
  long firstSkipped = -1;  // index in the stretch of the first of them
  const char* why = "";    // why that line is no point
};

// What parseLines read.
struct Parsed {
  long lines = 0;
  long points = 0;
  long skipped = 0;
  long firstSkipped = -1;  // index among the lines read
  const char* why = "";
};

// The points of at most `budget` lines of text (whole lines; the last may lack its line end)
// into x and y from index `at`.
Parsed parseLines(std::string_view text, long budget, double* x, double* y, long at);

// Adds what parseLines read (the piece's next lines) to the piece.
void addParsed(Piece& p, const Parsed& r);

// The scan from line 1 (`header`, without its line end) and the counted pieces of the body:
// the line limit applied, the arrays sized once, parse(i, x, y) run for every piece within
// the limit (on up to `threads` threads, w the worker running it; it fills pieces[i] through
// parseLines/addParsed and returns false when the file changed under it), the gaps skipped lines
// left closed. Nothing when a parse returned false.
std::optional<Result<ScanRead>> assemble(
    std::string_view header, int maxlines, std::vector<Piece>& pieces, unsigned threads,
    const std::function<bool(std::size_t i, std::size_t w, double*, double*)>& parse);

}  // namespace mw::two_column
