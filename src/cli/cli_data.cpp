#include "cli/cli_commands.h"
namespace mw::cli {
void addDataCommands(CLI::App&) {}
}  // namespace mw::cli
