// `series`: the members of a series of catalog lines found in a scan, one row each around its
// predicted frequency, as the workbench's "Series" dock finds them: printed one line per
// member (or as JSON), drawn as the dock's stacked rows into a PNG file, and appended as
// assignment rows to a .lin file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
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
#include "core/formats/png_file.h"
#include "core/formats/read_catalog.h"
#include "core/lines/append_text.h"
#include "core/lines/noise_threshold.h"
#include "core/series/frequency_list.h"
#include "core/series/series_lin.h"
#include "core/series/series_picture.h"
#include "core/text/output_file.h"

namespace mw::cli {

namespace {

// The command line's values, with the defaults that hold when neither an option nor the workspace
// sets them. applyWorkspace fills in what was not given, and runSeries then checks the outcome, so
// a value found here may never have passed CLI11's own checks.
struct SeriesOptions {
  std::string file;
  std::string catalog;
  int scan = 1;
  int column = 1;
  int deriv = 0;
  int smooth = 1;
  int maxlines = 3000000;
  std::string first;
  std::string step;
  std::string frequencies;     // a file of one frequency (MHz) a line: the series is that list
  std::vector<double> listed;  // the list read (or the workspace's): not empty for such a series
  int rows = 20;
  int from = 0;
  double width = 10.0;  // MHz
  std::string fit;      // "" no fit, else a shape name
  // Degree 0 is a real choice, a constant offset, so "off" needs a value outside 0..3.
  int follow = -1;      // -1: not following
  double shift = 0.0;   // MHz
  double temperature = 300.0;
  double threshold = NAN;  // NaN: the noise rule
  int peakWidth = 5;
  bool valleys = false;
  double error = 0.05;  // MHz
  double partitionSum = 1.0;
  long pixelWidth = 800;
  long rowHeight = 40;
  bool json = false;
  std::string out;
  std::string lin;
  std::string workspace;
  // Set only when a workspace is used and --threshold was not given. The threshold depends on the
  // scan's values, which are not read yet when the options are settled, so only the source is
  // remembered here. The pointer is borrowed.
  const Workspace* thresholdFrom = nullptr;
};

// The workspace's data file, view settings, the series dock's definition and settings and
// its slot's catalog, for what was not given.
void applyWorkspace(const CLI::App* cmd, SeriesOptions& o) {
  const Workspace* w = openWorkspace(o.workspace);
  const bool listFile = !o.frequencies.empty();
  if (w == nullptr) {
    // A list of frequencies needs no catalog, because its rows lie where the list says; a catalog
    // then only adds sticks to the picture.
    if (o.file.empty() || (o.catalog.empty() && !listFile))
      failUsage("DATA and CATALOG are required (or --workspace W.mwb)");
    if (!listFile && (o.first.empty() || o.step.empty()))
      failUsage(
          "--first and --step (or --frequencies FILE) are required (or --workspace W.mwb with a "
          "series)");
    return;
  }
  fillScanOptions(cmd, *w, o);
  const ViewSettings& v = w->viewSettings;
  if (!given(cmd, "--temperature")) o.temperature = v.temperature;
  if (!given(cmd, "--peak-width")) o.peakWidth = v.peakWidth;
  if (!given(cmd, "--valley")) o.valleys = v.polarity == PeakPolarity::Valleys;
  if (!given(cmd, "--threshold")) o.thresholdFrom = w;
  // A partition sum of 0 in the workspace counts as unset and leaves the default of 1 in place.
  if (!given(cmd, "--partition-sum") && w->partitionSum != 0.0) o.partitionSum = w->partitionSum;
  const SeriesSetup& sr = w->series;
  const SeriesDefinition& d = sr.definition;
  // The stored quantum numbers are turned back into text so that runSeries parses them by the same
  // path as typed ones. An empty `upper` means the workspace defines no such pair.
  if (!given(cmd, "--first") && !d.first.upper.empty()) o.first = quantumPairText(d.first);
  if (!given(cmd, "--step") && !d.step.upper.empty()) o.step = quantumPairText(d.step);
  // The workspace's series may itself be a list of frequencies.
  const bool listed = listFile || (!d.frequencies.empty() && !given(cmd, "--first"));
  // A --frequencies file wins over the workspace's own list and is read later, in runSeries.
  // Typing --first also sets the stored list aside, since it asks for a series by quantum numbers.
  if (!listFile && listed) o.listed = d.frequencies;
  if (!listed && (o.first.empty() || o.step.empty()))
    failUsage("--first and --step are required: " + o.workspace + " defines no series");
  if (!given(cmd, "--from")) o.from = d.mMin;
  // Both ends count: mMin = -2 and mMax = 7 make 10 rows. runSeries gets mMax back as from + rows
  // - 1, here -2 + 10 - 1 = 7.
  if (!given(cmd, "--rows")) o.rows = d.mMax - d.mMin + 1;
  if (!given(cmd, "--width")) o.width = sr.width;
  if (!given(cmd, "--fit")) o.fit = sr.fitShape;
  if (!given(cmd, "--follow")) o.follow = sr.follow ? sr.followDegree : -1;
  if (!given(cmd, "--error")) o.error = sr.defaultError;
  // The slot's shift is taken only along with the slot's catalog. A catalog named on the command
  // line keeps --shift or its default of 0, because the stored shift belongs to another file.
  if (!given(cmd, "CATALOG")) {
    // The series' own slot, as the dock takes it (for a list, only its sticks, when shown).
    const std::vector<WorkspaceCatalog> cats = workspaceCatalogs(*w);
    const auto it = std::find_if(cats.begin(), cats.end(),
                                 [&](const WorkspaceCatalog& c) { return c.slot == d.slot; });
    if (it == cats.end() && listed) return;
    if (it == cats.end())
      failInput(o.workspace + ": catalog slot " + std::to_string(d.slot) +
                " of the series has no catalog shown");
    o.catalog = it->path;
    if (!given(cmd, "--shift")) o.shift = it->shift;
  }
}

// No name means no fit and gives an empty result; a name that is not known is bad usage, so a
// misspelt shape cannot pass for "no fit".
std::optional<MemberShape> shapeNamed(const std::string& name) {
  if (name.empty()) return std::nullopt;
  if (const auto s = memberShapeNamed(name)) return s;
  failUsage("--fit: \"" + name +
            "\" is not a line shape (gauss, lorentz or voigt, or d1 or d2 before them for a "
            "derivative: d2gauss, d1lorentz ...)");
}

// Starting from an explicit array makes an empty list print as [] where a default Json would print
// null. Members of a frequency list, which have no quantum numbers, rely on this.
Json numbersJson(const std::vector<int>& v) {
  Json a = Json::array();
  for (int x : v) a.push_back(x);
  return a;
}

// Carries out the command in stages: settle and check the options, read the catalog and find the
// members, read the scan, measure, write the files, then print. Option checks come before the
// catalog and the scan are read, so bad usage shows up without waiting for a large file. Each
// failure leaves through one of the fail functions, so the code after a check can count on it.
void runSeries(const CLI::App* cmd, SeriesOptions& o) {
  applyWorkspace(cmd, o);
  SeriesDefinition def;
  if (!o.frequencies.empty()) {
    // Only options that were typed are refused. The defaults of --rows and --from, or values taken
    // from a workspace, are simply not used for a list.
    for (const char* opt : {"--first", "--step", "--rows", "--from"})
      if (given(cmd, opt))
        failUsage(std::string(opt) + " does not go with --frequencies: the list is the series");
    bool mark = false;
    Result<std::vector<double>> list = readFrequencyListFile(o.frequencies, &mark);
    if (!list) failInput(list.error());
    noteByteOrderMark(o.frequencies == "-" ? "standard input" : o.frequencies, mark);
    o.listed = std::move(*list);
  }
  // From here on the list itself decides the kind of series, whether it came from a file or from
  // the workspace.
  const bool list = !o.listed.empty();
  if (list) {
    def.frequencies = o.listed;
    if (!o.lin.empty())
      failUsage("--lin: the members of a list of frequencies have no quantum numbers to assign");
  } else {
    Result<QuantumPair> first = parseQuantumPair(o.first);
    if (!first) failUsage("--first: " + first.error().message);
    Result<QuantumPair> step = parseQuantumPair(o.step);
    if (!step) failUsage("--step: " + step.error().message);
    def.first = *first;
    def.step = *step;
  }
  // CLI11 has checked a typed --rows, but a count worked out from the workspace's mMin and mMax
  // comes here unchecked, and would be below 1 if mMax were less than mMin.
  if (o.rows < 1 || o.rows > kMaxSeriesMembers)
    failUsage("--rows must be 1 to " + std::to_string(kMaxSeriesMembers));
  if (!list) {
    def.mMin = o.from;
    def.mMax = o.from + o.rows - 1;
  }
  if (Result<void> ok = checkSeriesDefinition(def); !ok) failUsage(ok.error().message);
  // Written as !(x > 0) so that NaN is refused as well; x <= 0 would be false for NaN and let it
  // through. The same holds for the two checks below.
  if (!(o.width > 0.0)) failUsage("--width must be a positive number of MHz");
  if (!(o.temperature > 0.0)) failUsage("--temperature must be a positive number of K");
  if (!(o.error > 0.0)) failUsage("--error must be a positive number of MHz");
  // The option's range of 3 to 99 lets 4 through, so oddness is checked here, for typed and
  // workspace values alike.
  if (o.peakWidth % 2 == 0) failUsage("--peak-width must be an odd number of points (3 to 99)");
  SeriesSettings settings;
  settings.widthMHz = o.width;
  // A listed frequency is where its row lies: the catalog's shift moves only the catalog's sticks.
  settings.shift = list ? 0.0 : o.shift;
  // A follow of -1 gives false with degree 0, while 0 gives true with degree 0; the flag is what
  // tells the two apart.
  settings.follow = o.follow >= 0;
  settings.followDegree = std::max(0, o.follow);
  settings.fitShape = shapeNamed(o.fit);
  settings.defaultError = o.error;
  settings.temperature = o.temperature;
  if (!o.out.empty())
    refuseOutputOverInputs(o.out, withWorkspace({o.file, o.catalog, o.frequencies}, o.workspace));
  // The frequency file is not among these inputs because --lin together with a list has already
  // been refused.
  if (!o.lin.empty())
    refuseOutputOverInputs(o.lin, withWorkspace({o.file, o.catalog}, o.workspace, true));

  LongJob job("series");
  // Ctrl+C is acted on here only when a stage begins. The message promises that nothing was
  // written, which holds because no stage is announced after the picture or the .lin text has been
  // written; a step() call added after a write would make it untrue.
  const auto step = [&](const std::string& what) {
    if (job.stopRequested()) failInterrupted("series stopped by Ctrl+C; nothing written");
    job.show("series: " + what + " (Ctrl+C stops)");
  };
  std::optional<CatalogRead> cat;
  if (!o.catalog.empty()) {
    step("reading " + o.catalog);
    bool fileError = false;
    Result<CatalogRead> read = readCatalogAsLongJob(o.catalog, catalogFormatFromPath(o.catalog),
                                                    o.maxlines, o.partitionSum, &fileError);
    // Errors marked as file errors are passed on as they are; for the others the catalog's path is
    // put in front of the message.
    if (!read && fileError) failInput(read.error());
    if (!read) failInput(o.catalog + ": " + read.error().message);
    noteCatalogRead(o.catalog, *read, o.maxlines);
    cat = std::move(*read);
  }
  // Points into `cat`, which therefore has to live until the output is done. It is null when a
  // list is used without a catalog.
  const CatalogLines* lines = cat ? &cat->lines : nullptr;
  // A list passes no catalog even when one was read, so its members come from the frequencies
  // alone.
  Result<std::vector<SeriesMember>> found = findSeriesMembers(def, list ? nullptr : lines);
  if (!found) failInput(o.catalog + ": " + found.error().message);
  const std::vector<SeriesMember>& members = *found;

  step("reading " + o.file);
  // `x`, `trace` and the pyramid below are built on data this object holds, so it has to stay in
  // place until the drawing is finished.
  const PlottedColumn scan =
      readPlottedColumn(o.file, o.scan, o.column, o.deriv, o.smooth, o.maxlines);
  const Scan& s = scan.read.scan;
  const std::span<const double> x(s.xy.data(), static_cast<std::size_t>(s.pointCount));
  settings.peaks.width = o.peakWidth;
  settings.peaks.valleys = o.valleys;
  // A typed --threshold wins, because `thresholdFrom` is then null; next comes the workspace's
  // rule, and last the noise rule. The last two work on the conditioned values, so --deriv and
  // --smooth change the threshold they give.
  if (o.thresholdFrom != nullptr)
    settings.peaks.threshold = workspaceThreshold(*o.thresholdFrom, x, scan.values);
  else
    settings.peaks.threshold =
        std::isnan(o.threshold) ? noiseThreshold(scan.values, o.valleys) : o.threshold;

  step("finding " + std::to_string(members.size()) + " members");
  const SeriesTrace trace{x, scan.values, o.smooth};
  // The catalog's lines, drawn as sticks and, for members found by quantum numbers, the lines a
  // fitted range can blend; a listed member is no catalog line and blends with none.
  const SlotLines slot(lines, o.shift);
  // measured[i] belongs to members[i]; the drawing and both kinds of printed output pair them by
  // index.
  const std::vector<SeriesMeasurement> measured =
      measureSeries(trace, list ? SlotLines() : slot, members, settings);

  if (!o.out.empty()) {
    step("drawing");
    const FollowPolynomial follow = followOf(members, measured, settings);
    // The single catalog is handed over as one-element spans and numbered 0, whatever slot the
    // workspace keeps it in.
    const int slotNumber = 0;
    const std::vector<SeriesRowPicture> pictures = seriesRowPictures(
        members, measured, follow, settings, std::span(&slot, 1), std::span(&slotNumber, 1));
    const SeriesPictureLayout layout{o.pixelWidth, o.rowHeight};
    // One 32-bit value per pixel, rows stacked from top to bottom: 800 x 40 x 20 rows is 640000
    // pixels, or 2560000 bytes. The factors are widened first because 32767 x 1000 x 500 would not
    // fit in 32 bits.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(layout.width) *
                                      static_cast<std::size_t>(layout.rowHeight) * pictures.size());
    const MinMaxPyramid pyramid(scan.values, x);
    std::vector<EnvelopeColumn> scratch;
    drawSeriesRows(x, pyramid, pictures, layout, pixels, layout.width, scratch);
    step("writing " + o.out);
    // A failed picture ends the run here, before the .lin file is touched, so a repeated run does
    // not append the same assignments twice.
    failUnlessWritten(writePngFile(o.out, pixels.data(), layout.width,
                                   layout.rowHeight * static_cast<long>(pictures.size()),
                                   layout.width));
  }
  if (!o.lin.empty()) {
    // `lines` is not null here: --lin is refused for a list, and any other series needs a catalog.
    // For the same reason o.shift equals settings.shift at this point.
    const std::string text = seriesLinText(*lines, o.shift, members, measured);
    failUnlessWritten(appendTextToFile(o.lin, text));
  }
  job.finish();
  // Text or JSON after the PNG bytes would spoil the picture, so even --json prints nothing in
  // this case. Without -o the path is empty, which must not be taken for standard output.
  if (!o.out.empty() && isStandardOutput(o.out)) return;  // the picture went to standard output

  if (o.json) {
    Json rows = Json::array();
    for (std::size_t i = 0; i < members.size(); ++i) {
      const SeriesMember& m = members[i];
      const SeriesMeasurement& r = measured[i];
      // Values that do not exist are written as null, so that a reader cannot mistake them for a
      // measured 0. The keys are the same in every row, except "in_catalog" and "blend", which
      // appear only when they apply.
      Json row = {{"m", m.m},
                  {"qn_upper", numbersJson(m.quantum.upper)},
                  {"qn_lower", numbersJson(m.quantum.lower)},
                  {"predicted", m.present() ? Json(m.predicted) : Json(nullptr)},
                  {"observed", r.found ? Json(r.observed) : Json(nullptr)},
                  {"error", r.found ? Json(r.error) : Json(nullptr)},
                  {"obs_minus_calc", r.found ? Json(obsMinusCalc(m, r)) : Json(nullptr)}};
      if (!m.present()) row["in_catalog"] = false;
      // Blend shares index the catalog's lines. A list was measured against an empty SlotLines, so
      // `lines` is needed only where a catalog was read.
      if (!r.blend.empty()) {
        Json blend = Json::array();
        for (const BlendShare& b : r.blend) {
          // When a line's quantum-number text gives no pair, both arrays are empty and its
          // frequency and weight are still reported.
          const auto q = catalogQuantumPair(lines->quantumText[static_cast<std::size_t>(b.line)],
                                            lines->quantumCount);
          blend.push_back({{"qn_upper", q ? numbersJson(q->upper) : Json::array()},
                           {"qn_lower", q ? numbersJson(q->lower) : Json::array()},
                           {"predicted", lines->frequency[static_cast<std::size_t>(b.line)]},
                           {"weight", b.weight}});
        }
        row["blend"] = std::move(blend);
      }
      rows.push_back(std::move(row));
    }
    Json doc;
    doc["file"] = o.file;
    doc["catalog"] = o.catalog;
    if (!o.frequencies.empty()) doc["frequencies"] = o.frequencies;
    // The threshold that was really used, whichever rule gave it, so a run can be repeated with
    // --threshold.
    doc["threshold"] = settings.peaks.threshold;
    doc["width"] = o.width;
    addScanRead(doc, o.file, scan.read, o.maxlines);
    doc["rows"] = std::move(rows);
    printJson(doc);
    return;
  }
  for (std::size_t i = 0; i < members.size(); ++i) {
    const SeriesMember& m = members[i];
    const SeriesMeasurement& r = measured[i];
    // The fields are m, quantum numbers, predicted, observed, error and observed minus calculated.
    // A dash holds the place of each missing one, so a member that was not found still has its
    // place in the line.
    std::string line = std::to_string(m.m) + "  " +
                       (m.quantum.upper.empty() ? std::string("-") : quantumPairText(m.quantum)) +
                       "  ";
    char buf[160];
    if (!m.present()) {
      line += "-  -  -  -  not in the catalog";
    } else if (!r.found) {
      std::snprintf(buf, sizeof buf, "%.4f  -  -  -", m.predicted);
      line += buf;
    } else {
      std::snprintf(buf, sizeof buf, "%.4f  %.4f  %.4f  %.4f", m.predicted, r.observed, r.error,
                    obsMinusCalc(m, r));
      line += buf;
      // A single share is just the member's own line and is not worth a remark; three shares add
      // "blend of 3 lines". The JSON output lists even a single share.
      if (r.blend.size() > 1) line += "  blend of " + std::to_string(r.blend.size()) + " lines";
    }
    std::puts(line.c_str());
  }
}

}  // namespace

// CLI11 keeps references to the option fields and fills them during parsing, after this function
// has returned. The shared pointer captured by the callback keeps them alive until then.
void addSeriesCommand(CLI::App& app) {
  auto opt = std::make_shared<SeriesOptions>();
  CLI::App* cmd = app.add_subcommand(
      "series",
      "Find the members of a series of catalog lines (a first member and a step per quantum "
      "number) in a scan, one row around each predicted frequency, as the workbench's Series "
      "dock does: one line per member, the rows as a PNG picture, the assignments appended to "
      "a .lin file");
  // Neither positional is marked as required, because a workspace can supply both; applyWorkspace
  // reports the ones still missing.
  cmd->add_option("DATA", opt->file, "Data file (or the workspace's)");
  cmd->add_option("CATALOG", opt->catalog, "Catalog file (or the workspace's first shown slot)");
  cmd->add_option("--first", opt->first,
                  "First member's quantum numbers, \"U : L\" (2 0 2 : 1 0 1)");
  cmd->add_option("--step", opt->step, "Step per quantum number from member to member, \"U : L\"");
  cmd->add_option("--frequencies", opt->frequencies,
                  "A series as a list instead: a file of one frequency (MHz) a line, one row each "
                  "(blank lines and lines starting with # skipped; - for standard input)");
  cmd->add_option("--rows", opt->rows, "Number of members (default 20, at most 500)")
      ->check(CLI::Range(1, kMaxSeriesMembers));
  cmd->add_option("--from", opt->from, "m of the first row (default 0)");
  cmd->add_option("--width", opt->width, "Width of every row, MHz (default 10)")
      ->check(kFiniteNumber);
  cmd->add_option("--fit", opt->fit,
                  "Fit each member's line over a linear baseline with this shape: gauss, "
                  "lorentz, voigt, or their derivatives d1gauss, d2gauss, d1lorentz, d2lorentz, "
                  "d1voigt, d2voigt (default: the strongest peak's frequency, no fit)");
  // The range applies to typed text only, so the -1 that means "off" can come from the default or
  // the workspace but not from the command line.
  cmd->add_option("--follow", opt->follow,
                  "Follow the series: centre each row on prediction + a polynomial of this degree "
                  "(0..3) in m fitted to obs - calc of the members found before it")
      ->check(CLI::Range(0, 3));
  cmd->add_option("--shift", opt->shift, "Shift of the catalog, MHz (default 0)")
      ->check(kFiniteNumber);
  cmd->add_option("--temperature", opt->temperature,
                  "Temperature of the intensities (blend weights, sticks), K (default 300)")
      ->check(kFiniteNumber);
  // The NaN default stands for the noise rule and does not pass through this check, which CLI11
  // runs on given values only.
  cmd->add_option("--threshold", opt->threshold,
                  "Peak threshold in units of the processed spectrum (default: median + 5 robust "
                  "standard deviations)")
      ->check(kFiniteNumber);
  cmd->add_option("--peak-width", opt->peakWidth,
                  "Points the peak finder fits to decide an extremum (default 5)")
      ->check(CLI::Range(3, 99));
  // One option with two spellings: --peak stores false. It lets a user ask for peaks although the
  // workspace is set to valleys.
  cmd->add_flag("--valley,!--peak", opt->valleys, "Find valleys instead of peaks");
  cmd->add_option("--error", opt->error,
                  "Uncertainty of a member measured without a fit error, MHz (default 0.05)")
      ->check(kFiniteNumber);
  cmd->add_option("--scan", opt->scan, "Scan number, from 1 (default 1)")
      ->check(CLI::Range(1, 2147483647));
  cmd->add_option("--column", opt->column, "Y column, from 1 (default 1)")->check(CLI::Range(1, 9));
  cmd->add_option("--deriv", opt->deriv, "Second-difference distance D in points (default 0 = off)")
      ->check(CLI::Range(0, 100));
  cmd->add_option("--smooth", opt->smooth, "Moving-average width S in points (default 1 = off)")
      ->check(CLI::Range(1, 51));
  // The limit applies to the catalog and the data file separately, not to their sum. Both
  // spellings set the same field.
  cmd->add_option("--maxlines,--max-lines", opt->maxlines,
                  "Most lines read from a data or catalog file (default 3000000)")
      ->check(CLI::Range(1, 2147483647));
  cmd->add_option("--partition-sum", opt->partitionSum,
                  "Partition sum Q of a Tolvane (.out) catalog (default 1)")
      ->check(kFiniteNumber);
  cmd->add_option("--pixel-width", opt->pixelWidth, "Width of the picture, pixels (default 800)")
      ->check(CLI::Range(16, 32767));
  cmd->add_option("--row-height", opt->rowHeight, "Height of each row, pixels (default 40)")
      ->check(CLI::Range(8, 1000));
  cmd->add_option("-o,--output", opt->out,
                  "PNG file of the stacked rows (replaced whole; - for standard output)");
  cmd->add_option("--lin", opt->lin, "Append the found members' assignment rows to this .lin file");
  addJsonFlag(cmd, opt->json);
  addWorkspaceOption(cmd, opt->workspace);
  // The callback runs inside app.parse, so a failure thrown by runSeries reaches the handlers
  // around that call in main.cpp.
  cmd->callback([cmd, opt] { runSeries(cmd, *opt); });
}

}  // namespace mw::cli
