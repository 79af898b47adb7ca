// `peaks` and `assign`: the peak finder over a scan's conditioned column, and the assignment
// rows pairing the peaks found with the catalog lines in view, as the line-list panels make
// them.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/catalog_read.h"
#include "cli/commands.h"
#include "cli/fail.h"
#include "cli/finite.h"
#include "cli/long_job.h"
#include "cli/notes.h"
#include "cli/output.h"
#include "cli/plotted_column.h"
#include "cli/workspace_input.h"
#include "core/formats/read_catalog.h"
#include "core/lines/assignments.h"
#include "core/lines/catalog_candidates.h"
#include "core/lines/noise_threshold.h"
#include "core/lines/peak_finder.h"
#include "core/text/file_bytes.h"

namespace mw::cli {

namespace {

// Both commands share one path: typed options are completed from the workspace by applyWorkspace,
// then runPeakSearch checks them, reads and conditions the column, settles range and threshold,
// and returns a PeakRun. `peaks` prints that run. `assign` loads its catalogs first, runs the same
// search, gathers the catalog lines inside the same search range and pairs them with the peaks.
// applyWorkspace has to run before runPeakSearch, because it may supply the file, the range and
// the threshold rule. Bad options end in failUsage and bad data in failInput, before any result is
// printed.
constexpr int kMaxSlots = 10;

// The initial values apply when neither the command line nor a workspace gives one, and the help
// texts in addPeakOptions quote several of them, so the two change together.
struct PeakOptions {
  std::string file;
  int scan = 1;
  int column = 1;
  int deriv = 0;
  int smooth = 1;
  int width = 5;
  double threshold = NAN;  // NaN: noiseThreshold of the processed spectrum
  bool valleys = false;
  // Empty stands for the whole scan; otherwise it holds exactly LO and HI, which checkPeakOptions
  // enforces.
  std::vector<double> range;
  int maxlines = 3000000;
  bool json = false;
  std::string workspace;  // --workspace
  // The workspace whose threshold rule stands in for --threshold (null: the noise rule over
  // the whole processed spectrum, or --threshold).
  const Workspace* thresholdFrom = nullptr;
};

struct AssignOptions {
  std::vector<std::string> catalogs;
  double error = 0.1;
  double minIntensity = -7.0;
  double partitionSum = 1.0;
};

// The workspace's data file and view settings for the options not given; FILE is needed
// without one.
void applyWorkspace(const CLI::App* cmd, PeakOptions& o) {
  // Null is taken as no workspace in use, and then FILE is the only possible source of data.
  const Workspace* w = openWorkspace(o.workspace);
  if (w == nullptr) {
    if (o.file.empty()) failUsage("FILE is required (or --workspace W.mwb)");
    return;
  }
  const ViewSettings& v = w->viewSettings;
  fillScanOptions(cmd, *w, o);
  // The test is whether the option was typed, not whether its value differs from the default: a
  // typed --width 5 still wins over a workspace width of 9.
  if (!given(cmd, "--width")) o.width = v.peakWidth;
  if (!given(cmd, "--valley")) o.valleys = v.polarity == PeakPolarity::Valleys;
  // A workspace with no view shows the whole scan: no range.
  if (!given(cmd, "--range") && w->viewSaved) {
    // The negated comparison also catches NaN limits. Refusing here names the workspace field;
    // left to checkPeakOptions, the same range would be blamed on a --range nobody typed.
    if (!(w->view.range.xlo < w->view.range.xhi))
      failInput(o.workspace + ": `view.x_range` is empty (LO is not below HI)");
    o.range = {w->view.range.xlo, w->view.range.xhi};
  }
  // The rule is kept as a pointer because it needs the processed spectrum, which is not read yet.
  // The workspace is not owned here and must stay alive until runPeakSearch has used it.
  if (!given(cmd, "--threshold")) o.thresholdFrom = w;
}

void addPeakOptions(CLI::App* cmd, PeakOptions& o) {
  // FILE is not marked as required, since a workspace can name it; applyWorkspace reports it
  // missing when neither does.
  cmd->add_option("FILE", o.file, "Data file (as for `info`; or the workspace's)");
  cmd->add_option("--scan", o.scan, "Scan number, from 1 (default 1)")
      ->check(CLI::Range(1, 2147483647));
  cmd->add_option("--column", o.column, "Y column, from 1 (default 1)")->check(CLI::Range(1, 9));
  cmd->add_option("--deriv", o.deriv, "Second-difference distance D in points (default 0 = off)")
      ->check(CLI::Range(0, 100));
  cmd->add_option("--smooth", o.smooth, "Moving-average width S in points (default 1 = off)")
      ->check(CLI::Range(1, 51));
  cmd->add_option("--width", o.width,
                  "Points the peak finder fits to decide an extremum (default 5)")
      ->check(CLI::Range(3, 99));
  cmd->add_option("--threshold", o.threshold,
                  "Detection threshold in units of the processed spectrum (default: median + "
                  "5 robust standard deviations of the processed spectrum; median - 5 for "
                  "--valley)")
      ->check(kFiniteNumber);
  // Both names belong to one option, with --peak storing false. Typing --peak therefore counts as
  // --valley given and overrides a workspace set to valleys.
  cmd->add_flag("--valley,!--peak", o.valleys,
                "Find valleys below the threshold instead of peaks (--peak: peaks, as without)");
  cmd->add_option("--range", o.range, "Visible range LO HI, MHz (default: the whole scan)")
      ->expected(2)
      ->check(kFiniteNumber);
  cmd->add_option("--maxlines,--max-lines", o.maxlines,
                  "Most lines read from a two-column file, header included (default 3000000)");
  addJsonFlag(cmd, o.json);
  addWorkspaceOption(cmd, o.workspace);
}

// Values taken from a workspace never pass the parser's checks, so the rules are tested here on
// the merged options, whatever their source.
void checkPeakOptions(const PeakOptions& o) {
  // The parser's range test cannot express oddness: 6 lies within 3 to 99 but 6 % 2 is 0, so it is
  // refused here.
  if (o.width % 2 == 0) failUsage("--width must be an odd number of points (3 to 99)");
  // NaN has to pass, as it marks a threshold that was not given; only the infinities are refused.
  if (!std::isnan(o.threshold) && !std::isfinite(o.threshold))
    failUsage("--threshold must be a finite number");
  if (!o.range.empty()) {
    if (o.range.size() != 2) failUsage("--range needs two frequencies LO HI (MHz)");
    if (!std::isfinite(o.range[0]) || !std::isfinite(o.range[1]))
      failUsage("--range: frequencies must be finite numbers");
    // Equal limits are refused too, since no frequency lies strictly between LO and HI when they
    // are the same.
    if (!(o.range[0] < o.range[1])) failUsage("--range: LO must be below HI");
  }
  if (o.maxlines < 1) failUsage("--maxlines must be at least 1");
}

// The two pairs of limits differ only when no range was given. Searches and catalog selection use
// low and high; the report uses shownLow and shownHigh.
struct PeakRun {
  PlottedColumn column;
  PeakStore store;
  PeakSearchOutcome outcome;
  double threshold = 0.0;
  double low = 0.0, high = 0.0;            // the search range (strict)
  double shownLow = 0.0, shownHigh = 0.0;  // as reported: --range, or the scan's ends
};

PeakRun runPeakSearch(const PeakOptions& o) {
  checkPeakOptions(o);
  PeakRun r;
  r.column = readPlottedColumn(o.file, o.scan, o.column, o.deriv, o.smooth, o.maxlines);
  const Scan& s = r.column.read.scan;
  const auto n = static_cast<std::size_t>(s.pointCount);
  // The first pointCount entries of xy are the frequencies. The span only views them, so it is
  // valid as long as r.column is left in place.
  const std::span<const double> x(s.xy.data(), n);
  if (o.range.size() == 2) {
    r.low = r.shownLow = o.range[0];
    r.high = r.shownHigh = o.range[1];
  } else {
    // The whole scan, both ends included: the search range is strict, so open it by a
    // hair beyond the first and last point (a scan may run downwards).
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    r.shownLow = *lo;
    r.shownHigh = *hi;
    // One representable step outward is enough: for a scan from 100 to 200 MHz both end points
    // pass the strict test, while the shown limits stay 100 and 200.
    r.low = std::nextafter(*lo, -INFINITY);
    r.high = std::nextafter(*hi, INFINITY);
  }
  // The workspace rule comes first without hiding a typed value, because applyWorkspace sets it
  // only when --threshold is absent. The noise rule is given the whole processed column, so
  // narrowing --range does not move the threshold.
  if (o.thresholdFrom != nullptr)
    r.threshold = workspaceThreshold(*o.thresholdFrom, x, r.column.values);
  else
    r.threshold =
        std::isnan(o.threshold) ? noiseThreshold(r.column.values, o.valleys) : o.threshold;
  // The peaks arrive in r.store through the last argument; the returned value carries only the
  // outcome or the error.
  auto found =
      findPeaks(x, r.column.values, {o.width, r.threshold, o.valleys}, r.low, r.high, r.store);
  if (!found) failInput(o.file + ": " + found.error().message);
  r.outcome = *found;
  return r;
}

void printPeaks(const PeakOptions& o, const PeakRun& r) {
  if (o.json) {
    Json doc;
    doc["file"] = o.file;
    doc["scan"] = r.column.read.scan.scanNumber;
    doc["column"] = o.column;
    doc["threshold"] = r.threshold;
    doc["polarity"] = o.valleys ? "valleys" : "peaks";
    doc["range"] = {r.shownLow, r.shownHigh};
    doc["detector_called"] = r.outcome.detectorCalled;
    doc["detected"] = r.outcome.detected;
    addScanRead(doc, o.file, r.column.read, o.maxlines);
    // This holds the place of the array that the first emitter below fills, so its index must
    // match the emitter's position in the list. Peaks are then written one by one instead of being
    // built up in doc.
    doc["peaks"] = streamedArray(0);
    printJsonStreamed(
        doc, {[&r](const JsonEmit& emit) {
          for (std::size_t i = 0; i < r.store.size(); ++i)
            emit({{"frequency", r.store.frequency(i)}, {"amplitude", r.store.amplitude(i)}});
        }});
    return;
  }
  // As the measured-line list shows them: frequency with 4 decimals, amplitude with 3.
  for (std::size_t i = 0; i < r.store.size(); ++i)
    std::printf("%.4f    %.3f\n", r.store.frequency(i), r.store.amplitude(i));
}

// Owns the lines of one catalog. The slot number travels with it, so later steps do not depend on
// its position in the vector.
struct LoadedCatalog {
  std::string path;
  CatalogLines lines;
  bool tagless = false;
  double shift = 0.0;  // MHz
  int slot = 0;
};

// The catalogs to read: CAT (slots 0, 1, ... unshifted, format from the name), or the
// workspace's shown slots with their shifts and formats.
std::vector<WorkspaceCatalog> catalogsToRead(const AssignOptions& a, const Workspace* w) {
  std::vector<WorkspaceCatalog> out;
  // Typed catalogs replace the workspace's slots entirely; the two are never merged. Two names
  // give slots 0 and 1. With neither source the loop adds nothing, and runAssign refuses the empty
  // list.
  if (!a.catalogs.empty() || w == nullptr) {
    for (std::size_t k = 0; k < a.catalogs.size(); ++k)
      out.push_back({static_cast<int>(k), a.catalogs[k], catalogFormatFromPath(a.catalogs[k])});
    return out;
  }
  return workspaceCatalogs(*w);
}

std::vector<LoadedCatalog> loadCatalogs(const std::vector<WorkspaceCatalog>& wanted,
                                        double partitionSum, int maxlines) {
  // Counted before any catalog is opened. The message spells out the value of kMaxSlots, so both
  // change together.
  if (wanted.size() > kMaxSlots) failUsage("at most 10 catalogs can be open at once");
  std::vector<LoadedCatalog> out;
  for (const WorkspaceCatalog& c : wanted) {
    bool fileError = false;
    Result<CatalogRead> read =
        readCatalogAsLongJob(c.path, c.format, maxlines, partitionSum, &fileError);
    // With fileError set the error is passed on as it stands; otherwise the path is put in front
    // of its message.
    if (!read && fileError) failInput(read.error());
    if (!read) failInput(c.path + ": " + read.error().message);
    // Has to come before the push below, which moves the lines out of the result.
    noteCatalogRead(c.path, *read, maxlines);
    out.push_back(
        {c.path, std::move(read->lines), c.format == CatalogFormat::Tolvane, c.shift, c.slot});
  }
  return out;
}

// The options are taken by value because the workspace fills them in here, leaving the parsed
// originals as they were.
void runAssign(const CLI::App* cmd, PeakOptions o, AssignOptions a) {
  applyWorkspace(cmd, o);
  const Workspace* w = openWorkspace(o.workspace);
  if (w != nullptr) {
    if (!given(cmd, "--error")) a.error = w->lines.errorWindow;
    if (!given(cmd, "--min-intensity")) a.minIntensity = w->lines.intensityThreshold;
    if (!given(cmd, "--partition-sum")) a.partitionSum = w->partitionSum;
  }
  const std::vector<WorkspaceCatalog> wanted = catalogsToRead(a, w);
  // Settled before anything is read, so a missing catalog is reported at once and not after a long
  // scan read.
  if (wanted.empty()) {
    if (w == nullptr) failUsage("CAT is required: the catalogs to assign from");
    failInput(o.workspace + ": the workspace has no catalog shown to assign from");
  }
  // Written as a negation so that NaN is refused along with zero and negative windows.
  if (!(a.error > 0.0) || !std::isfinite(a.error))
    failUsage("--error must be a positive number of MHz");
  if (!std::isfinite(a.minIntensity)) failUsage("--min-intensity must be a finite number");
  if (!std::isfinite(a.partitionSum) || a.partitionSum < 0.0)
    failUsage("--partition-sum must be a non-negative number");
  // Large scans and catalogs take seconds: each step is said on a terminal, and Ctrl+C stops
  // between steps with nothing written.
  LongJob job("assign");
  // The stop flag is looked at before the new text is shown, so a Ctrl+C pressed during one step
  // takes effect at the start of the next.
  const auto step = [&](const std::string& what) {
    if (job.stopRequested()) failInterrupted("assign stopped by Ctrl+C; nothing written");
    job.show("assign: " + what + " (Ctrl+C stops)");
  };
  step("reading the catalogs");
  // The program reads catalogs with the same line limit as data files.
  const std::vector<LoadedCatalog> cats =
      loadCatalogs(wanted, a.partitionSum, w != nullptr ? o.maxlines : 3000000);
  step("reading " + o.file + " and finding its peaks");
  const PeakRun r = runPeakSearch(o);
  step("matching " + std::to_string(r.store.size()) + " peaks with the catalog lines");

  std::vector<CatalogSlotRef> slots;
  // Each slot points at lines inside cats, which must therefore stay unchanged while slots is in
  // use.
  for (const LoadedCatalog& c : cats) slots.push_back({&c.lines, c.shift, c.tagless, c.slot});
  // Using the search limits of the peak run keeps peaks and catalog lines to the same stretch of
  // the scan.
  const CandidateList list = catalogCandidatesInView(slots, r.low, r.high, LineScale::Plain, {});
  const std::span<const double> measured = r.store.frequencies();
  // A match holds two indexes, one into measured and one into list.candidates, so neither may be
  // reordered before the rows are printed. Row k belongs to match k.
  const auto found = matchAssignmentsWithin(measured, list.candidates, {a.error, a.minIntensity},
                                            LineScale::Plain, {});
  if (!found) failInput(o.file + ": " + found.error().message);
  const std::vector<AssignmentMatch>& matches = *found;
  const auto rows = assignmentRows(measured, list.candidates, matches, a.error, LineScale::Plain);
  step("writing " + std::to_string(matches.size()) + " assignments");
  // Clears the progress line before the rows appear. The job object lives on, so a first Ctrl+C
  // during printing only sets the flag, which this function no longer reads.
  job.finish();
  if (o.json) {
    Json doc;
    doc["file"] = o.file;
    Json paths = Json::array();
    for (const LoadedCatalog& c : cats) paths.push_back(c.path);
    doc["catalogs"] = std::move(paths);
    doc["threshold"] = r.threshold;
    doc["error"] = a.error;
    doc["min_intensity"] = a.minIntensity;
    doc["peaks"] = r.store.size();
    doc["catalog_lines_in_view"] = list.candidates.size();
    doc["assignments"] = streamedArray(0);
    printJsonStreamed(doc, {[&](const JsonEmit& emit) {
                        for (std::size_t k = 0; k < matches.size(); ++k) {
                          const CatalogCandidate& c = list.candidates[matches[k].candidate];
                          std::string row = rows[k];
                          row.pop_back();  // the line feed
                          emit({{"measured", measured[matches[k].measured]},
                                {"catalog_frequency", c.frequency},
                                {"slot", c.slot},
                                {"tag", c.tag},
                                {"log_intensity", c.logIntensity},
                                {"row", row}});
                        }
                      }});
    return;
  }
  // The rows already end in a line feed, so they are written with fputs, which adds none.
  for (const std::string& row : rows) std::fputs(row.c_str(), stdout);
}

}  // namespace

void addLinesCommands(CLI::App& app) {
  // The callbacks run after this function has returned. Their shared pointers keep alive the
  // options that the parser writes into.
  auto peakOpt = std::make_shared<PeakOptions>();
  CLI::App* peaks = app.add_subcommand(
      "peaks",
      "Find the peaks (or valleys) of a scan's conditioned column and print them as the "
      "measured-line list shows them: frequency (MHz) and amplitude");
  addPeakOptions(peaks, *peakOpt);
  peaks->callback([peaks, peakOpt] {
    applyWorkspace(peaks, *peakOpt);
    printPeaks(*peakOpt, runPeakSearch(*peakOpt));
  });

  // `assign` has its own set of peak options, so the two subcommands share no state.
  auto assignPeaks = std::make_shared<PeakOptions>();
  auto assignOpt = std::make_shared<AssignOptions>();
  CLI::App* assign = app.add_subcommand(
      "assign",
      "Pair the peaks of a scan with the catalog lines in view and print the assignment rows "
      "exactly as a .lin file holds them");
  addPeakOptions(assign, *assignPeaks);
  // FILE was registered first, so the first positional argument is the scan and those after it are
  // catalogs.
  assign->add_option("CAT", assignOpt->catalogs,
                     "Catalog files, one slot each (at most 10; or the workspace's shown slots)");
  assign->add_option("--error", assignOpt->error, "Matching window, MHz (default 0.1)")
      ->check(kFiniteNumber);
  assign->add_option("--min-intensity", assignOpt->minIntensity,
                     "Lowest log10 intensity assigned (default -7.0)");
  assign->add_option("--partition-sum", assignOpt->partitionSum,
                     "Partition sum Q of Tolvane (.out) catalogs (default 1; 0 is taken as 1)");
  assign->callback(
      [assign, assignPeaks, assignOpt] { runAssign(assign, *assignPeaks, *assignOpt); });
}

}  // namespace mw::cli
