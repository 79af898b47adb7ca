// The one way mwbench-cli fails: a command throws a Failure, main prints its message on
// stderr as "mwbench-cli: MESSAGE" and exits with its status (1 bad input, 2 bad usage, 130
// stopped by Ctrl+C).
#pragma once

#include <string>

#include "core/result.h"

namespace mw::cli {

inline constexpr int kExitBadInput = 1;  // a file that cannot be read, written or understood
// Options that make no sense (CLI11 errors too), among them an output (-o, or standard output
// redirected onto a file) that is one of the command's inputs.
inline constexpr int kExitBadUsage = 2;
inline constexpr int kExitInterrupted = 130;  // stopped by Ctrl+C (128 + SIGINT, as shells say)

struct Failure {
  int status = kExitBadInput;
  std::string message;  // empty: the messages are already on stderr
};

// Bad input: message names the file ("PATH: what is wrong").
[[noreturn]] void failInput(std::string message);
// Bad input described by a core error (its text names the file).
[[noreturn]] void failInput(const Error& e);
// Bad usage: message names the option.
[[noreturn]] void failUsage(std::string message);
// A job stopped by Ctrl+C: message says what was (not) written.
[[noreturn]] void failInterrupted(std::string message);
// Bad input whose messages were already written.
[[noreturn]] void failReported();

// Prints the failure (stdout flushed first, so the message follows what was written) and
// returns the exit status.
int reportFailure(const Failure& f);

}  // namespace mw::cli
