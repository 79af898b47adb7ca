/*
 * Throws the failures that end a command, each pairing an exit status with a message, and turns a
 * caught one into a stderr line, skipped when the message is empty, and that status.
 */
#include "cli/fail.h"

#include <cstdio>
#include <utility>

namespace mw::cli {

void failInput(std::string message) { throw Failure{kExitBadInput, std::move(message)}; }

void failInput(const Error& e) { failInput(e.text()); }

void failUsage(std::string message) { throw Failure{kExitBadUsage, std::move(message)}; }

void failInterrupted(std::string message) { throw Failure{kExitInterrupted, std::move(message)}; }

void failReported() { throw Failure{kExitBadInput, {}}; }

int reportFailure(const Failure& f) {
  std::fflush(stdout);
  if (!f.message.empty()) std::fprintf(stderr, "mwbench-cli: %s\n", f.message.c_str());
  return f.status;
}

}  // namespace mw::cli
