/*
 * Turns a saved workspace into the inputs and settings of a command. openWorkspace does the
 * reading, through a job that can be stopped, then clamps the values, prints the notes and caches
 * the result for the process. The later helpers take that clamped Workspace and derive one answer
 * each. A data file that is absent ends in failInput, while a catalog that is absent is just
 * skipped.
 */
#include "cli/workspace_input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "cli/fail.h"
#include "cli/long_job.h"
#include "core/lines/noise_threshold.h"
#include "core/spectrum/conditioning.h"
#include "core/workspace/value_ranges.h"

namespace mw::cli {

void addWorkspaceOption(CLI::App* cmd, std::string& path) {
  cmd->add_option("--workspace", path,
                  "Workspace file (.mwb): its data file, catalogs and view settings stand in "
                  "for the options not given");
}

Result<WorkspaceRead> readWorkspaceAsLongJob(const std::string& path) {
  LongJob job("reading " + readName(path));
  job.show("reading " + readName(path) + " (Ctrl+C stops)");
  Result<WorkspaceRead> r = readWorkspace(path, &job.stopFlag());
  job.finish();
  // Only a stopped read is handled here, after the job has finished; any other error goes back to
  // the caller in r.
  if (!r && r.error().kind == ErrorKind::Stopped)
    failInterrupted("reading " + readName(path) + " stopped by Ctrl+C; nothing written");
  return r;
}

const Workspace* openWorkspace(const std::string& path) {
  if (path.empty()) return nullptr;
  // Map nodes do not move when others are inserted, so a returned pointer stays valid for later
  // calls. The key is the path as typed, so two spellings of one file are read separately.
  static std::map<std::string, Workspace> opened;
  if (auto it = opened.find(path); it != opened.end()) return &it->second;
  Result<WorkspaceRead> r = readWorkspaceAsLongJob(path);
  if (!r) failInput(r.error());
  // The values as the program's controls would hold them, with the program's notes.
  clampToControls(r->workspace, r->notes);
  // Printed after clamping, which may add notes of its own; a cached workspace returns earlier, so
  // its notes appear once.
  for (const std::string& n : r->notes)
    std::fprintf(stderr, "mwbench-cli: note: %s: %s\n", path.c_str(), n.c_str());
  return &opened.emplace(path, std::move(r->workspace)).first->second;
}

std::vector<InputFile> withWorkspace(const std::vector<std::string>& files,
                                     const std::string& workspacePath, bool readOnly) {
  std::vector<InputFile> out;
  for (const std::string& f : files) out.push_back({f, {}});
  if (const Workspace* w = openWorkspace(workspacePath)) {
    out.push_back({workspacePath, "the workspace"});
    for (InputFile& f : filesNamed(*w, workspacePath, readOnly)) out.push_back(std::move(f));
  }
  return out;
}

bool given(const CLI::App* cmd, const std::string& name) {
  // An option the subcommand does not define gives null here and counts as not given.
  const CLI::Option* o = cmd->get_option_no_throw(name);
  return o != nullptr && o->count() > 0;
}

std::string workspaceDataFile(const Workspace& w, const std::string& workspacePath) {
  const FileRef& f = w.data.file;
  if (f.found == FileFound::None) failInput(workspacePath + ": the workspace names no data file");
  if (f.found == FileFound::Missing)
    failInput(workspacePath + ": the data file " + f.resolved + " " + notAFileText(f.resolved));
  return f.resolved;
}

int workspaceScan(const Workspace& w) { return std::max(1, w.data.scan); }

std::vector<WorkspaceCatalog> workspaceCatalogs(const Workspace& w) {
  std::vector<WorkspaceCatalog> out;
  for (int k = 0; k < kWorkspaceSlots; ++k) {
    const CatalogSlotSetup& s = w.catalogs[k];
    // Skipped slots leave no gap in the result, so out[0] may hold slot 3; use the stored slot
    // number, not the position.
    if (!s.shown || (s.file.found != FileFound::AtPath && s.file.found != FileFound::Relative))
      continue;
    out.push_back({k, s.file.resolved, s.format, s.shift,
                   s.fineIntensity * std::pow(10.0, s.coarseExponent), s.lineWidth});
  }
  return out;
}

double workspaceThreshold(const Workspace& w, std::span<const double> x,
                          std::span<const double> processed) {
  const ViewSettings& v = w.viewSettings;
  if (!v.autoThreshold || processed.empty() || x.size() != processed.size()) return v.threshold;
  const IndexRange r = visibleIndices(x, xLayoutOf(x), w.view.range.xlo, w.view.range.xhi);
  if (r.empty()) return v.threshold;
  // i1 is inclusive, hence the + 1: indices 10 to 19 span 10 points.
  const double t = noiseThreshold(
      processed.subspan(static_cast<std::size_t>(r.i0), static_cast<std::size_t>(r.i1 - r.i0 + 1)),
      v.polarity == PeakPolarity::Valleys);
  // The threshold control keeps 3 decimals within the view's y range, limits rounded the same
  // way; the program searches with the value it holds. Rounded as the control rounds: through
  // its decimal text.
  const auto round3 = [](double v) {
    // Even the largest double needs only about 315 characters in this format.
    char text[400];
    std::snprintf(text, sizeof text, "%.3f", v);
    return std::strtod(text, nullptr);
  };
  // The y limits may be stored in either order, and std::clamp needs lo <= hi. With limits 0.1 and
  // 0, a t of 0.1236 rounds to 0.124 and is clamped to 0.1.
  const double lo = round3(std::min(w.view.range.ylo, w.view.range.yhi));
  const double hi = round3(std::max(w.view.range.ylo, w.view.range.yhi));
  return std::clamp(round3(t), lo, hi);
}

}  // namespace mw::cli
