// `loomis-wood`: the Loomis–Wood diagram of a scan written to a PNG file, the same picture the
// workbench's panel draws for the same settings.
#include "core/loomiswood/loomis_wood.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/fail.h"
#include "cli/finite.h"
#include "cli/long_job.h"
#include "cli/notes.h"
#include "cli/output.h"
#include "cli/plotted_column.h"
#include "cli/workspace_input.h"
#include "core/formats/png_file.h"

namespace mw::cli {

namespace {

// Turns one scan into a PNG picture. The options are completed from a workspace, the conditioned
// column is read, planLoomisWood derives a layout from the number of points and their spacing, and
// drawLoomisWood fills a pixel buffer of that layout's size, which is then written out. A stop by
// Ctrl+C is acted on between these steps, the last chance being just before the file is written.
// The summary or JSON report follows a successful write, unless the picture itself went to
// standard output.
struct LoomisWoodOptions {
  std::string file;
  int scan = 1;
  int column = 1;
  int deriv = 0;
  int smooth = 1;
  int maxlines = 3000000;
  LoomisWoodSettings settings;
  std::string out;
  bool json = false;
  std::string workspace;  // --workspace
};

// The workspace's data file, conditioning and Loomis-Wood settings for what was not given.
void applyWorkspace(const CLI::App* cmd, LoomisWoodOptions& o) {
  const Workspace* w = openWorkspace(o.workspace);
  if (w == nullptr) {
    if (o.file.empty()) failUsage("FILE is required (or --workspace W.mwb)");
    // Width and skip have no default to fall back on here, yet cannot be marked as required for
    // the parser, because a workspace may supply them. Without one, both must be typed.
    if (!given(cmd, "--width") || !given(cmd, "--skip"))
      failUsage("--width and --skip are required (or --workspace W.mwb)");
    return;
  }
  fillScanOptions(cmd, *w, o);
  const LoomisWoodSettings& s = w->loomisWood.settings;
  // Each setting is taken singly, so one typed option changes only itself: --width 200 keeps the
  // workspace's skip, offset and the rest.
  if (!given(cmd, "--width")) o.settings.widthMHz = s.widthMHz;
  if (!given(cmd, "--skip")) o.settings.skipMHz = s.skipMHz;
  if (!given(cmd, "--offset")) o.settings.offsetMHz = s.offsetMHz;
  if (!given(cmd, "--amplitude")) o.settings.amplitude = s.amplitude;
  if (!given(cmd, "--pixel-width")) o.settings.pixelWidth = s.pixelWidth;
  if (!given(cmd, "--pixel-height")) o.settings.pixelHeight = s.pixelHeight;
  if (!given(cmd, "--max-width")) o.settings.maxColumns = s.maxColumns;
  if (!given(cmd, "--max-height")) o.settings.maxRows = s.maxRows;
}

[[noreturn]] void fail(const std::string& file, const std::string& what) {
  failInput(file + ": " + what);
}

void runLoomisWood(const LoomisWoodOptions& o) {
  // Done before any reading, since writing replaces the output whole and would destroy a data file
  // or workspace of the same name.
  refuseOutputOverInputs(o.out, withWorkspace({o.file}, o.workspace));
  // A large scan takes seconds: each step is said on a terminal, and Ctrl+C stops between
  // steps with no picture written.
  LongJob job("loomis-wood");
  // Looks at the stop flag before announcing the next step, so an interrupt during the reading
  // ends the command before anything is drawn.
  const auto step = [&](const std::string& what) {
    if (job.stopRequested())
      failInterrupted("loomis-wood stopped by Ctrl+C; " + o.out + " not written");
    job.show("loomis-wood: " + what + " (Ctrl+C stops)");
  };
  step("reading " + o.file);
  const PlottedColumn scan =
      readPlottedColumn(o.file, o.scan, o.column, o.deriv, o.smooth, o.maxlines);
  step("drawing");
  const Scan& s = scan.read.scan;
  // The first two points stand for the spacing of the whole scan: 8000.0 and 8000.5 give 0.5 MHz,
  // and a scan that runs downwards gives a negative value. With fewer than two points there is no
  // second frequency to read, so 0 is passed on and planLoomisWood decides.
  const double spacing = s.pointCount >= 2 ? s.xy[1] - s.xy[0] : 0.0;  // MHz
  const Result<LoomisWoodLayout> plan =
      planLoomisWood(static_cast<long>(scan.values.size()), spacing, o.settings);
  // The layout may only be used after this check, because a refused plan holds an error in its
  // place.
  if (!plan) fail(o.file, plan.error().message);
  const LoomisWoodLayout& l = *plan;
  // Both sides are converted before multiplying, so the product is formed in size_t and not in
  // long, which is narrower on some platforms. A canvas of 300 by 600 takes 180000 pixels.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(l.canvasWidth()) *
                                    static_cast<std::size_t>(l.canvasHeight()));
  // The last argument is the distance between rows in pixels. The buffer has no padding, so it
  // equals the canvas width, and writePngFile below must be given the same value.
  drawLoomisWood(scan.values, l, pixels, l.canvasWidth());
  // A canvas of no rows (cannot happen with two points or more) would be no PNG at all.
  if (l.canvasWidth() < 1 || l.canvasHeight() < 1) fail(o.file, "the picture is empty");
  step("writing " + o.out);
  // The progress line has to be gone before a result or an error message is printed.
  job.finish();
  failUnlessWritten(
      writePngFile(o.out, pixels.data(), l.canvasWidth(), l.canvasHeight(), l.canvasWidth()));
  // Text after the picture would be added to the PNG bytes, so neither the summary nor the JSON
  // report is printed, even with --json.
  if (isStandardOutput(o.out)) return;  // the picture itself went to standard output
  if (o.json) {
    Json doc = {{"output", o.out},
                {"width", l.canvasWidth()},
                {"height", l.canvasHeight()},
                {"rows", l.rows},
                {"columns", l.columns},
                {"points_per_column", l.pointsPerCell},
                {"row_step_points", l.skipPoints}};
    addScanRead(doc, o.file, scan.read, o.maxlines);
    printJson(doc);
    return;
  }
  std::printf(
      "%s: %ld x %ld pixels: %ld rows of %ld columns, %ld %s a column, rows %ld points apart\n",
      o.out.c_str(), l.canvasWidth(), l.canvasHeight(), l.rows, l.columns, l.pointsPerCell,
      l.pointsPerCell == 1 ? "point" : "points", l.skipPoints);
}

}  // namespace

void addLoomisWoodCommand(CLI::App& app) {
  auto opt = std::make_shared<LoomisWoodOptions>();
  // Refers into the shared options object. The parser keeps references to these fields, which stay
  // valid because the callback below holds a copy of the pointer.
  LoomisWoodSettings& s = opt->settings;
  CLI::App* lw = app.add_subcommand(
      "loomis-wood",
      "Draw a scan as a Loomis-Wood diagram (rows of coloured cells: red positive, blue "
      "negative) into a PNG file, as the workbench's Loomis Wood panel does");
  lw->add_option("FILE", opt->file, "Data file (or the workspace's)");
  lw->add_option("--scan", opt->scan, "Scan number, from 1 (multi-scan and scaled files)");
  // The finite test is needed beside the range: NaN compares false with both limits, so a plain
  // comparison would not reject it. These checks see typed values only; settings from a workspace
  // go straight to planLoomisWood.
  lw->add_option("--width", s.widthMHz, "Width of each row in MHz (cut to whole MHz)")
      ->check(kFiniteNumber)
      ->check(CLI::Range(1.0, 100000.0));
  lw->add_option("--skip", s.skipMHz, "Step between the starts of the rows in MHz")
      ->check(kFiniteNumber)
      ->check(CLI::Range(0.0, 100000.0));
  lw->add_option("--offset", s.offsetMHz, "Start of row 0 from the first point, MHz (default 0)")
      ->check(kFiniteNumber)
      ->check(CLI::Range(0.0, 100000.0));
  lw->add_option("--amplitude", s.amplitude, "Value drawn in full colour (default 1000)")
      ->check(kFiniteNumber)
      ->check(CLI::Range(0.0, 100000.0));
  lw->add_option("--pixel-width", s.pixelWidth, "Pixels per column (default 1)")
      ->check(CLI::Range(1, 32767));
  lw->add_option("--pixel-height", s.pixelHeight, "Pixels per row (default 2)")
      ->check(CLI::Range(1, 32767));
  lw->add_option("--max-width", s.maxColumns, "Limit on the columns (default 300)")
      ->check(CLI::Range(1, 32767));
  lw->add_option("--max-height", s.maxRows, "Limit on the rows (default 300)")
      ->check(CLI::Range(1, 32767));
  lw->add_option("--column", opt->column, "Y column, from 1")->check(CLI::Range(1, 9));
  lw->add_option("--deriv", opt->deriv, "Second-difference distance D in points (0 = off)")
      ->check(CLI::Range(0, 100));
  lw->add_option("--smooth", opt->smooth, "Moving-average width S in points (1 = off)")
      ->check(CLI::Range(1, 51));
  lw->add_option("--maxlines,--max-lines", opt->maxlines,
                 "Most lines read from a two-column file, header included (default 3000000)");
  lw->add_option("-o,--output", opt->out,
                 "PNG file to write (replaced whole; - for standard output)")
      ->required();
  addJsonFlag(lw, opt->json);
  addWorkspaceOption(lw, opt->workspace);
  // The workspace has to be applied first, as it may supply the file, the width and the skip that
  // the drawing needs.
  lw->callback([lw, opt] {
    applyWorkspace(lw, *opt);
    runLoomisWood(*opt);
  });
}

}  // namespace mw::cli
