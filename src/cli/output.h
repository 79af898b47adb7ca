// How mwbench-cli prints numbers and machine-readable results: numbers in the shortest form
// that reads back to the same double, and `--json` documents written by nlohmann/json.
#pragma once

#include <CLI/CLI.hpp>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/text/output_file.h"

namespace mw::cli {

// Keys keep the order they were added in, so a document reads like the text output.
using Json = nlohmann::ordered_json;

// The shortest decimal text that parses back to exactly v ("0.1", "1e-05", "3000000").
// Non-finite values, which no reader of ours produces, print as "nan", "inf" or "-inf".
std::string shortest(double v);

// Adds the `--json` flag to a subcommand.
void addJsonFlag(CLI::App* cmd, bool& json);

// Writes one JSON document and a line end on standard output. nlohmann/json already writes
// doubles in their shortest round-trip form; NaN would become null. Text that is not UTF-8
// (a Latin-1 header line) is written with U+FFFD for each bad byte.
void printJson(const Json& doc);

// The elements of a large array of a document, given one at a time to `emit` as they are
// produced, so the whole array is never held as a tree.
using JsonEmit = std::function<void(const Json&)>;
using JsonElements = std::function<void(const JsonEmit& emit)>;

// The stand-in for the k-th streamed array of a document (see printJsonStreamed).
Json streamedArray(std::size_t k);

// printJson of doc with each streamedArray(k) in it replaced by the array arrays[k] gives,
// written element by element: the same bytes as printJson of the whole tree.
void printJsonStreamed(const Json& doc, const std::vector<JsonElements>& arrays);

// Writes an output through the core's one writer (see writeOutput): bad input naming the file
// when it fails; a reader that closed the pipe early ends the run quietly (exit 0: it took what
// it wanted, as `head` does).
void writeOutputOrFail(const std::string& path, WriteMode mode, const WriteBody& write);
// The same for a write already done (the core's export writers). A write stopped by Ctrl+C
// (undone) is an interrupted job: exit 130.
void failUnlessWritten(const Result<Written>& written);

// Bad usage (exit 2: the options make no sense) when the output (-o, or standard output
// redirected onto a file) is one of the inputs, naming both; checked before anything is
// written. With --workspace the inputs include the workspace and every file it names
// (withWorkspace, workspace_input.h).
void refuseOutputOverInputs(const std::string& output, const std::vector<InputFile>& inputs);
void refuseOutputOverInputs(const std::string& output, std::initializer_list<std::string> inputs);
void refuseOutputOverInputs(const std::string& output, const std::vector<std::string>& inputs);

// The end of every run: standard output flushed and checked. A failed write (a full disk,
// /dev/full) is bad input with the system's reason; a reader that closed the pipe is a quiet
// end. Returns the exit status to use given the one the run ended with.
int finishStandardOutput(int status);

}  // namespace mw::cli
