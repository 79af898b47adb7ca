// `--workspace W.mwb` on the subcommands that read a scan or catalogs: the workspace's data
// file, catalogs and view settings stand in for the options not given on the command line;
// an option given explicitly wins. The workspace is only read: it names files to open, and
// nothing else (no command is run, nothing is written but the command's own -o).
#pragma once

#include <CLI/CLI.hpp>
#include <span>
#include <string>
#include <vector>

#include "core/workspace/workspace.h"

namespace mw::cli {

// Adds `--workspace W.mwb` to cmd.
void addWorkspaceOption(CLI::App* cmd, std::string& path);

// readWorkspace of path as a long job: a pipe given as the workspace may deliver for ever, and
// Ctrl+C stops its read (exit 130, nothing written). Other failures are returned.
Result<WorkspaceRead> readWorkspaceAsLongJob(const std::string& path);

// The workspace at path, or null for "" (no --workspace). Its notes (files found elsewhere,
// changed, missing; values clamped) go to stderr as notes; an unreadable workspace fails the
// command (bad input naming it). Read once per process.
const Workspace* openWorkspace(const std::string& path);

// The inputs of a command: the files it was given, and with a workspace (path not "") the
// workspace itself and every file it names, so that -o cannot name any of them. `readOnly`
// leaves out the line-list and assignment files the workspace names as where the program
// writes (an output that appends assignment rows may go there).
std::vector<InputFile> withWorkspace(const std::vector<std::string>& files,
                                     const std::string& workspacePath, bool readOnly = false);

// Whether the option (by any of its names, "--scan") was given on the command line.
bool given(const CLI::App* cmd, const std::string& name);

// The data file to open: bad input when the workspace names none or its file is missing.
std::string workspaceDataFile(const Workspace& w, const std::string& workspacePath);
// The scan number the readers take (a two-column file's 0 is scan 1).
int workspaceScan(const Workspace& w);

// The scan options every subcommand that reads a scan shares (FILE, --scan, --column,
// --deriv, --smooth, --maxlines), taken from the workspace where not given.
template <class Options>
void fillScanOptions(const CLI::App* cmd, const Workspace& w, Options& o) {
  if (!given(cmd, "FILE")) o.file = workspaceDataFile(w, o.workspace);
  if (!given(cmd, "--scan")) o.scan = workspaceScan(w);
  if (!given(cmd, "--column")) o.column = w.data.column;
  if (!given(cmd, "--deriv")) o.deriv = w.viewSettings.conditioning.derivative;
  if (!given(cmd, "--smooth")) o.smooth = w.viewSettings.conditioning.smoothing;
  if (!given(cmd, "--maxlines")) o.maxlines = w.data.lineLimit;
}

// One catalog slot of a workspace that has a file to read and is shown.
struct WorkspaceCatalog {
  int slot = 0;  // 0..9
  std::string path;
  CatalogFormat format = CatalogFormat::Catalog;
  double shift = 0.0;      // MHz
  double scale = 1.0;      // fine * 10^coarse
  double lineWidth = 0.5;  // MHz
};
// The shown slots with a file, in slot order; a missing file was noted and its slot is left
// out, as the program leaves it empty.
std::vector<WorkspaceCatalog> workspaceCatalogs(const Workspace& w);

// The peak threshold the program uses for the workspace's view: the saved value, or with the
// automatic threshold the noise rule over the points in view, as the threshold control holds
// it (3 decimals, within the view's y range).
double workspaceThreshold(const Workspace& w, std::span<const double> x,
                          std::span<const double> processed);

}  // namespace mw::cli
