// mwbench-cli: a headless front end over the Qt-free core, for batch work and for tests.
#include <iostream>

#include "cli/commands.h"

int main(int argc, char** argv) {
  CLI::App app{"mwbench-cli: read, condition and export microwave spectra and catalogs"};
  app.require_subcommand(1);
  mw::cli::addDataCommands(app);
  mw::cli::addCatalogCommands(app);
  mw::cli::addLoomisWoodCommand(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  return 0;
}
