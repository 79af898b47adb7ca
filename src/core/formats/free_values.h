// Pieces shared by the multi-scan and scaled readers: the numbers of a parameter line or
// heading, the free-format values of a scan, and the errors both readers give.
#pragma once

#include <string>
#include <string_view>

#include "core/formats/scan.h"
#include "core/result.h"
#include "core/text/chunks.h"
#include "core/text/numbers.h"

namespace mw {

// Values of data files: blanks of any kind before them, '+' but not "+-", a whole
// blank-separated token, finite and within the range of a double ("nan", "inf", "1e400",
// "1.5D3" and "4\0" are no values).
inline constexpr NumberRules kDataNumber{Blanks::AnySpace, PlusSign::NotBeforeSign,
                                         OutOfRange::Reject, true, TokenEnd::Blank};

// The integer of the next blank-separated token, which may carry a fraction (so "4000.0"
// gives 4000); p moves past the whole token. False when the token is anything else.
bool readIntToken(const char*& p, const char* end, long long& out);
// The real the next blank-separated token holds (kDataNumber); p moves past it.
bool readRealToken(const char*& p, const char* end, double& out);

int clampToInt(long long v);

// Reads npts points of ncols free-format values (point 0's columns 1..ncols, then point 1,
// ...) from [p, end) into s.xy (blocks 1..ncols), each times scale, and fills block 0 with
// s.start + i*s.step. Line breaks carry no meaning; values are read with single precision.
// If the values run out (or a token is no value), the scan keeps the complete points read
// (at least one; values of that first point that could not be read stay 0). A value beyond
// single precision keeps its double value rather than turning infinite or zero.
// A scan that would hold more than kMaxReadPoints points fails with TooLarge (scansFound =
// number) before anything is allocated. A large scan is parsed in pieces on every core
// (policy: how the text is cut; the result does not depend on it).
Result<void> readFreeValues(const char* p, const char* end, long long npts, int ncols, double scale,
                            Scan& s, int number, const ChunkPolicy& policy = {});

// A heading whose step, or whose x values start + i*step, pass the range of a double (a
// start of 1e308 in steps of 1e308): BadHeading for scan number, with scansFound = number.
// Nothing when every x value of s is finite.
Result<void> checkFiniteX(const Scan& s, int number);

// "end of file reached after N scans", with scansFound = N.
Failed endOfFile(int found);
// A wanted scan number below 1.
Failed badScanNumber(int wanted);

}  // namespace mw
