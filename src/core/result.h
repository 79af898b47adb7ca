// One result shape for everything in the core that can fail: a value, or an Error naming the
// file and saying what is wrong in a sentence the user can act on.
#pragma once

#include <expected>
#include <string>
#include <utility>

namespace mw {

enum class ErrorKind {
  CannotOpen,     // the file cannot be opened
  CannotRead,     // a read failed part-way
  IsFolder,       // the path names a folder
  NoPoints,       // a data file without a single readable point
  EndOfFile,      // the file ends before the wanted scan is complete (see scansFound)
  BadScanNumber,  // a wanted scan below 1
  BadHeading,     // a parameter line or heading that does not hold its numbers
  WrongFormat,    // a file of a format this operation does not take
  NoRecords,      // a catalog without a single readable line
  BadCount,       // analysis: n < 0 (or n < 1 where an element is needed)
  NullArray,      // analysis: a null array with n > 0
  BadArgument,    // analysis: an argument out of its range
  OutOfMemory,    // analysis: a transform could not get its plan or buffers
  TooFewPoints,   // fit: fewer data points than coefficients
  BadCoefCount,   // fit: no coefficient to fit
  NotFinite,      // fit: the model or its Jacobian gave NaN or inf
  SolverFailed,   // fit: the solver failed for another reason
};

struct Error {
  ErrorKind kind = ErrorKind::CannotRead;
  std::string path;     // the file concerned; empty when the caller has not named it yet
  std::string message;  // one sentence, without the path
  int scansFound = 0;   // EndOfFile: complete scans seen before the end

  // "PATH: message", or the message alone while no path is known.
  std::string text() const { return path.empty() ? message : path + ": " + message; }
};

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(ErrorKind kind, std::string message, std::string path = {}) {
  return std::unexpected(Error{kind, std::move(path), std::move(message), 0});
}

// The same result with its error (if any) naming path: readers work on bytes and do not know
// the file they came from.
template <class T>
Result<T> inFile(Result<T>&& r, std::string_view path) {
  if (!r) r.error().path.assign(path);
  return std::move(r);
}

}  // namespace mw
