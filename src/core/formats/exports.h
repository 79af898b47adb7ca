// Spectrum export files: the two-column listing and the one-record multi-scan form
// ("Kelvra format") that the multi-scan reader reads back as one scan with one column.
// Pure writers: the caller chooses the file, opens it for appending and passes the date and
// time strings, so the output is the same on every machine for the same input.
#pragma once

#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/result.h"
#include "core/text/output_file.h"  // Written

namespace mw {

// The texts are written to an open stream in pieces (a scan of millions of points is not
// built in memory first). False when a write fails.

// How the y values are written. The formats were made for scans of whole counts, which one
// decimal writes exactly; a spectrum that one decimal would change (amplitudes of about 0.01,
// a simulation, a calculator result) has each y written in the shortest text that reads back
// to the same double instead, so the export keeps the spectrum. x keeps its four decimals and
// the layout stays, so every reader of the formats still reads them.
enum class YText { OneDecimal, Shortest };
// OneDecimal when every value written with one decimal reads back as exactly that value.
YText yTextFor(std::span<const double> y);
// What the status line and the CLI say when y was written in the shortest exact form; empty
// for one decimal.
std::string yTextNote(YText t);

// One line per point: x with four decimals, four blanks, y (one decimal, or the shortest exact
// form, as yTextFor(y) says), '\n'; x = x0 + i*dx (MHz). No header line.
bool writeTwoColumnListing(std::FILE* f, double x0, double dx, std::span<const double> y);
// The same with the x values given (a scan whose points are not on an even grid): one line
// per point of the shorter of x and y.
bool writeTwoColumnListing(std::FILE* f, std::span<const double> x, std::span<const double> y);

// One multi-scan record: "DATE <date> TIME <time> ", the header line "math result", the
// parameter line "<start %.4f> <step %.6f> <count> 1 1 START", then the values (one decimal,
// or the shortest exact form, as yTextFor(values) says), each followed by one blank, ten to a
// line.
bool writeKelvraRecord(std::FILE* f, std::string_view date, std::string_view time, double start,
                       double step, std::span<const double> values);

// ---- Export files -----------------------------------------------------------------------------
// An export is appended to the file at `path`, which is created when it does not exist, through
// the one output writer (writeOutput, WriteMode::Append): written whole or not at all, a
// named pipe without a reader refused at once, standard output for "" or "-". Each says where
// the new part starts and how many bytes it holds (Written).

// What an export did: the writer's account (where the new part starts, its bytes) and how y
// was written.
struct Exported {
  Written written;
  YText yText = YText::OneDecimal;
};

// Runs `write` on the file opened for appending; `write` returns false when a write failed.
Result<Written> appendToFile(const std::string& path, const std::function<bool(std::FILE*)>& write);

// A two-column listing on the grid x0 + i*dx (MHz). Each export says what the
// writer did and how it wrote y.
Result<Exported> exportTwoColumn(const std::string& path, double x0, double dx,
                                 std::span<const double> y);
// A two-column listing with the scan's own x values (MHz).
Result<Exported> exportTwoColumn(const std::string& path, std::span<const double> x,
                                 std::span<const double> y);
// One Kelvra-format record.
Result<Exported> exportKelvra(const std::string& path, std::string_view date, std::string_view time,
                              double start, double step, std::span<const double> values);

// The local date and time as the Kelvra record's first line shows them: "MM/DD/YYYY" and
// "HH:MM:SS".
struct DateTimeText {
  std::string date, time;
};
DateTimeText currentDateTime();

}  // namespace mw
