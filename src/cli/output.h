// How mwbench-cli prints numbers and machine-readable results: numbers in the shortest form
// that reads back to the same double, and `--json` documents written by nlohmann/json.
#pragma once

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <string>

namespace mw::cli {

// Keys keep the order they were added in, so a document reads like the text output.
using Json = nlohmann::ordered_json;

// The shortest decimal text that parses back to exactly v ("0.1", "1e-05", "3000000").
// Non-finite values, which no reader of ours produces, print as "nan", "inf" or "-inf".
std::string shortest(double v);

// Adds the `--json` flag to a subcommand.
void addJsonFlag(CLI::App* cmd, bool& json);

// Writes one JSON document and a line end on standard output. nlohmann/json already writes
// doubles in their shortest round-trip form; NaN would become null.
void printJson(const Json& doc);

}  // namespace mw::cli
