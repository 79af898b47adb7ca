// mwbench-cli: a headless front end over the Qt-free core, for batch work and for tests.
#include <new>

#include "cli/commands.h"
#include "cli/fail.h"

int main(int argc, char** argv) {
  CLI::App app{"mwbench-cli: read, condition and export microwave spectra and catalogs"};
  app.require_subcommand(1);
  mw::cli::addDataCommands(app);
  mw::cli::addCatalogCommands(app);
  mw::cli::addLoomisWoodCommand(app);
  mw::cli::addLinesCommands(app);
  mw::cli::addCalcCommands(app);
  mw::cli::addFitCommand(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help and the like
  } catch (const CLI::ParseError& e) {
    app.exit(e);  // prints CLI11's message
    return mw::cli::kExitBadUsage;
  } catch (const mw::cli::Failure& f) {
    return mw::cli::reportFailure(f);
  } catch (const std::bad_alloc&) {
    return mw::cli::reportFailure({mw::cli::kExitBadInput, "out of memory"});
  }
  return 0;
}
