#include "cli/cli_commands.h"
namespace mw::cli {
void addCatalogCommands(CLI::App&) {}
}  // namespace mw::cli
