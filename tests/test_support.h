// Shared helpers of the tests: fixture paths and temporary files.
#pragma once

#include <string>

namespace mw::test {

// The source tree, the built CLI and the built program.
std::string sourceDir();
std::string cliPath();
std::string exePath();
// A fixture under tests/fixtures/.
std::string fixture(const std::string& name);
// The real files written by other programs, kept in the source tree (tests/data/real/).
std::string realTestdata();
// The file's contents.
std::string slurp(const std::string& path);
// A fresh temporary directory, removed at process exit is not promised.
std::string tempDir();
// Writes text to a file in tempDir() and returns its path.
std::string writeTemp(const std::string& name, const std::string& text);
// Runs a command line through the shell; returns its exit status and puts stdout into out.
int run(const std::string& cmd, std::string& out);

}  // namespace mw::test
