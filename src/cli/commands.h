// Subcommands of mwbench-cli; each lives in its own file and adds itself to the app.
#pragma once

#include <CLI/CLI.hpp>

namespace mw::cli {

// `info` and `export` over the spectrum data readers.
void addDataCommands(CLI::App& app);
// `catalog` and `simulate` over the catalog readers and the simulation.
void addCatalogCommands(CLI::App& app);
// `loomis-wood`: a scan's Loomis-Wood diagram as a PNG file.
void addLoomisWoodCommand(CLI::App& app);
// `peaks` and `assign`: the peak finder and the assignment rows.
void addLinesCommands(CLI::App& app);
// `calc` and `fft-filter`: the spectrum calculator and the FFT filter.
void addCalcCommands(CLI::App& app);
// `fit`: the baseline and line fits of a range of a scan.
void addFitCommand(CLI::App& app);
// `workspace new` and `workspace show`: workspace files from options, and printed.
void addWorkspaceCommands(CLI::App& app);
// `series`: the members of a series of catalog lines measured in a scan, row by row.
void addSeriesCommand(CLI::App& app);

}  // namespace mw::cli
