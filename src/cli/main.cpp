// mwbench-cli: a headless front end over the Qt-free core, for batch work and for tests.
#include <csignal>
#include <cstdio>
#include <new>
#include <string>

#include "cli/commands.h"
#include "cli/fail.h"
#include "cli/option_ranges.h"
#include "cli/output.h"
#include "core/text/write_guard.h"

namespace {

// An option of several values (`--range LO HI`) takes exactly as many as it expects: CLI11 lets
// an option of a container type also take the words after them, so `--range 1 2 FILE` would
// swallow FILE and fail ("At Most 2 required but received 3"). With its tail closed, options
// stand anywhere around the positionals, as every usage line ("[OPTIONS] [FILE]") says. An
// option of any number of values (`workspace new --catalog A B`) keeps taking them.
void closeOptionTails(CLI::App& app) {
  constexpr int kAnyNumber = CLI::detail::expected_max_vector_size / 16;
  for (CLI::Option* o : app.get_options())
    if (o->nonpositional() && o->get_items_expected_max() > 1 &&
        o->get_items_expected_max() < kAnyNumber)
      o->allow_extra_args(false);
  for (CLI::App* sub : app.get_subcommands({})) closeOptionTails(*sub);
}

int runCli(int argc, char** argv) {
  CLI::App app{"mwbench-cli: read, condition and export microwave spectra and catalogs"};
  app.require_subcommand(1);
  mw::cli::addDataCommands(app);
  mw::cli::addCatalogCommands(app);
  mw::cli::addLoomisWoodCommand(app);
  mw::cli::addLinesCommands(app);
  mw::cli::addCalcCommands(app);
  mw::cli::addFitCommand(app);
  mw::cli::addWorkspaceCommands(app);
  mw::cli::addSeriesCommand(app);
  // A first word that is neither an option nor a subcommand is named as such (CLI11 would say
  // only that a subcommand is required).
  if (argc > 1 && argv[1][0] != '-') {
    const std::string word = argv[1];
    bool known = false;
    std::string names;
    for (const CLI::App* sub : app.get_subcommands({})) {
      known |= sub->get_name() == word;
      names += (names.empty() ? "" : ", ") + sub->get_name();
    }
    if (!known) {
      std::fprintf(stderr,
                   "mwbench-cli: '%s' is not a subcommand (%s)\nRun with --help for more "
                   "information.\n",
                   word.c_str(), names.c_str());
      return mw::cli::kExitBadUsage;
    }
  }
  closeOptionTails(app);
  mw::cli::checkOptionRanges(app);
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

}  // namespace

int main(int argc, char** argv) {
  // A reader that closes the pipe early (`| head`) makes writes fail with EPIPE, which ends
  // the run quietly (exit 0), instead of a signal that would end it in the middle of a write.
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit (ulimit -f) makes a write fail with EFBIG, reported like a full disk and
  // rolled back, instead of a signal that would leave a partial temporary file behind.
  std::signal(SIGXFSZ, SIG_IGN);
  // Ctrl+C during a write undoes it and ends the run as every stopped job does (exit 130,
  // saying what was left), rather than by the signal; TERM and HUP end it by the signal, once
  // the write is undone.
  mw::setInterruptDuringWrite(mw::InterruptDuringWrite::FailsTheWrite);
  return mw::cli::finishStandardOutput(runCli(argc, argv));
}
