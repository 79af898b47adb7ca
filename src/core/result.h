// One result shape for everything in the core that can fail: a value, or an Error naming the
// file and saying what is wrong in a sentence the user can act on.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#if __has_include(<expected>)
#include <expected>
#endif

namespace mw {

enum class ErrorKind {
  CannotOpen,     // the file cannot be opened
  CannotRead,     // a read failed part-way
  CannotWrite,    // a write failed part-way (the writer takes back what it wrote)
  ReaderGone,     // the reader of a pipe closed it before everything was written
  OutputIsInput,  // an output file that is also an input of the same command
  IsFolder,       // the path names a folder
  NotAFile,       // the path names a named pipe, a device or a socket
  TooLarge,       // the result would pass a size limit (simulation grid points)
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
  NotFinite,      // fit: the model or its Jacobian gave NaN or inf; calculator: a result that
                  // is not a finite number
  SolverFailed,   // fit: the solver failed for another reason
  Stopped,        // a long read stopped on request (its progress said so) before it ended
  NewerVersion,   // a file written by a newer program in a form this one cannot read
};

struct Error {
  ErrorKind kind = ErrorKind::CannotRead;
  std::string path;     // the file concerned; empty when the caller has not named it yet
  std::string message;  // one sentence, without the path
  int scansFound = 0;   // EndOfFile: complete scans seen before the end

  // "PATH: message", or the message alone while no path is known.
  std::string text() const { return path.empty() ? message : path + ": " + message; }
};

#if defined(__cpp_lib_expected)
template <class T>
using Result = std::expected<T, Error>;
using Failed = std::unexpected<Error>;
#else
// A compiler whose standard library leaves std::expected out (clang 14 over libstdc++ 12, the
// fuzzing build) gets the same interface, reduced to what this program uses.
class Failed {
 public:
  explicit Failed(Error e) : e_(std::move(e)) {}
  Error& error() & { return e_; }
  const Error& error() const& { return e_; }
  Error&& error() && { return std::move(e_); }

 private:
  Error e_;
};

template <class T>
class Result {
 public:
  Result() = default;
  Result(const T& v) : v_(std::in_place_index<0>, v) {}
  Result(T&& v) : v_(std::in_place_index<0>, std::move(v)) {}
  Result(Failed f) : v_(std::in_place_index<1>, std::move(f).error()) {}
  bool has_value() const { return v_.index() == 0; }
  explicit operator bool() const { return has_value(); }
  T& operator*() & { return std::get<0>(v_); }
  const T& operator*() const& { return std::get<0>(v_); }
  T&& operator*() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  Error& error() & { return std::get<1>(v_); }
  const Error& error() const& { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

template <>
class Result<void> {
 public:
  Result() = default;
  Result(Failed f) : e_(std::move(f).error()), failed_(true) {}
  bool has_value() const { return !failed_; }
  explicit operator bool() const { return has_value(); }
  Error& error() & { return e_; }
  const Error& error() const& { return e_; }

 private:
  Error e_;
  bool failed_ = false;
};
#endif

inline Failed fail(ErrorKind kind, std::string message, std::string path = {}) {
  return Failed(Error{kind, std::move(path), std::move(message), 0});
}

// The same result with its error (if any) naming path: readers work on bytes and do not know
// the file they came from.
template <class T>
Result<T> inFile(Result<T>&& r, std::string_view path) {
  if (!r) r.error().path.assign(path);
  return std::move(r);
}

}  // namespace mw
