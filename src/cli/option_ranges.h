// Every option that stands for a value the program holds in a control is checked against that
// control's range (valueRanges, the rule the program and a workspace's values share): a value
// outside it is bad usage, as CLI11 reports ("--smooth: Value 1000000 not in range 1 to 51").
#pragma once

#include <CLI/CLI.hpp>

namespace mw::cli {

// Adds the range checks to the options of app's subcommands.
void checkOptionRanges(CLI::App& app);

}  // namespace mw::cli
