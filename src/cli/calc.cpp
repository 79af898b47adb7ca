// `calc` and `fft-filter`: the spectrum calculator and the FFT filter without the GUI. Both
// write their result as the export commands do: a two-column listing (default) or a
// Kelvra-format record, to standard output or appended to a file.
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/fail.h"
#include "cli/finite.h"
#include "cli/notes.h"
#include "cli/output.h"
#include "cli/plotted_column.h"
#include "cli/workspace_input.h"
#include "core/calc/calculator.h"
#include "core/calc/fft_filter.h"
#include "core/formats/exports.h"

namespace mw::cli {

namespace {

// Both commands fill one of these and hand it to writeResult. An empty `out` stands for standard
// output, and `format` is checked by the parser, so writeResult compares only against "kelvra" and
// treats the rest as two-column.
struct OutputOptions {
  std::string out;
  std::string format = "two-column";
};

// Writes values through the workbench's export writers: on the grid start + i*step (MHz), or
// on the given x values when `x` is not empty (a scan off its even grid).
void writeResult(const OutputOptions& o, double start, double step, std::span<const double> x,
                 std::span<const double> values) {
  // The record form is tested first and receives only start and step, so `x` has no effect on it.
  // The choice between real x values and the even grid is made for the two-column listing alone.
  if (o.format == "kelvra") {
    const DateTimeText now = currentDateTime();
    noteExported(o.out, exportKelvra(o.out, now.date, now.time, start, step, values));
  } else if (!x.empty()) {
    noteExported(o.out, exportTwoColumn(o.out, x, values));
  } else {
    noteExported(o.out, exportTwoColumn(o.out, start, step, values));
  }
}

// The options are bound to the fields of `o` by reference and filled during parsing, so `o` must
// outlive this call. Both callers pass a member of a struct held by a shared_ptr.
void addOutputOptions(CLI::App* cmd, OutputOptions& o) {
  cmd->add_option("-o,--output", o.out,
                  "Output file (appended to, created when missing); default standard output");
  cmd->add_option("--format", o.format, "two-column or kelvra")
      ->check(CLI::IsMember({"two-column", "kelvra"}));
}

// ---- fft-filter ------------------------------------------------------------------------------

struct FilterOptions {
  std::string file;
  int scan = 1;
  int column = 1;
  int maxlines = 3000000;
  // -1 means "not given". The parser accepts 0 and up, so 0 is a real step and the tests in
  // runFftFilter must be `>= 0`, not `> 0`.
  long low = -1, high = -1;
  OutputOptions output;
  std::string workspace;  // --workspace
};

// Reads one scan, overwrites the chosen y column inside its `xy` array with the filtered values,
// and writes that column against the x values at the front of the same array. `col` must therefore
// stay alive until writeResult returns.
void runFftFilter(const FilterOptions& o) {
  refuseOutputOverInputs(o.output.out, withWorkspace({o.file}, o.workspace));
  // The two tests are equal when both options or neither was given. With --low 5 alone they are
  // true and false, so the run goes on; with both at -1 they are false and false, and it stops
  // here.
  if ((o.low >= 0) == (o.high >= 0)) failUsage("give exactly one of --low H and --high H");
  // The raw column, as the filter takes it (no second difference, no averaging).
  PlottedColumn col = readPlottedColumn(o.file, o.scan, o.column, 0, 1, o.maxlines);
  Scan& s = col.read.scan;
  const FilterKind kind = o.low >= 0 ? FilterKind::LowPass : FilterKind::HighPass;
  // Filtered over the column itself (the scan, one transform buffer and nothing more).
  const auto n = static_cast<std::size_t>(s.pointCount);
  // `xy` holds the n x values first, then each y column in turn, so column c starts at c * n. With
  // 4000 points, column 2 covers indexes 8000 to 11999. The column must be one the scan has, or
  // the span leaves the array.
  const std::span<double> y(s.xy.data() + static_cast<std::size_t>(o.column) * n, n);
  Result<void> r = fftFilterInPlace(y, kind, o.low >= 0 ? o.low : o.high);
  if (!r) failInput(o.file + ": " + r.error().message);
  // The filtered scan lies on the scan's own x values.
  const std::span<const double> x(s.xy.data(), n);
  writeResult(o.output, s.start, s.step, x, y);
}

// ---- calc ------------------------------------------------------------------------------------

struct BufferOptions {
  // Choices stay as words here, whether typed or taken from a workspace, so both go through the
  // same conversion in bufferSettings. With the default scalar of -1, "mul" flips the sign and
  // "add" lowers each value by 1.
  std::string source = "scan";
  std::string file;
  int scan = 1;
  int column = 1;
  std::vector<double> poly;
  double x0 = 0.0;
  std::string unary = "none";
  double scalar = -1.0;
};

// An empty `range` and a `spacing` of 0 mean "not given". That is allowed until a buffer needs a
// generated grid, which runCalc checks.
struct CalcOptions {
  BufferOptions b1, b2;
  std::string binary = "none";
  std::vector<double> range;  // X1 X2, MHz
  double spacing = 0.0;
  std::string simulation, stored;
  int maxlines = 3000000;
  OutputOptions output;
  std::string workspace;  // --workspace
};

// The inverse of sourceOf. Workspace values do not pass the parser's word check, so a word changed
// here but not in sourceOf would silently turn into a scan source.
const char* sourceName(BufferSource s) {
  switch (s) {
    case BufferSource::Simulation:
      return "simulation";
    case BufferSource::Stored:
      return "stored";
    case BufferSource::Polynomial:
      return "polynomial";
    default:
      return "scan";
  }
}

const char* unaryName(UnaryOp u) {
  switch (u) {
    case UnaryOp::Log:
      return "log";
    case UnaryOp::Multiply:
      return "mul";
    case UnaryOp::Add:
      return "add";
    default:
      return "none";
  }
}

// Gives the word forms, although binaryOf also reads the signs. The words must stay among those
// binaryOf knows, since it turns an unknown one into no operation.
const char* binaryName(BinaryOp b) {
  switch (b) {
    case BinaryOp::Subtract:
      return "sub";
    case BinaryOp::Add:
      return "add";
    case BinaryOp::Multiply:
      return "mul";
    case BinaryOp::Divide:
      return "div";
    default:
      return "none";
  }
}

// The workspace's calculator setup, data file (for scan sources), range and spacing for what
// was not given.
void applyWorkspace(const CLI::App* cmd, CalcOptions& o) {
  // Null leaves the options as the command line and the defaults set them.
  const Workspace* w = openWorkspace(o.workspace);
  if (w == nullptr) return;
  const CalculatorSetup& c = w->calculator;
  for (int k = 0; k < 2; ++k) {
    const std::string n = std::to_string(k + 1);
    BufferOptions& b = k == 0 ? o.b1 : o.b2;
    const CalcBufferSetup& s = c.buffers[k];
    // The source is settled before the file test at the end of this loop, because that test reads
    // `b.source` to decide whether the buffer needs the workspace's data file.
    if (!given(cmd, "--source" + n)) b.source = sourceName(s.source);
    // A saved scan number below 1 is raised to 1, the lowest the command line accepts; the
    // parser's range check does not see workspace values.
    if (!given(cmd, "--scan" + n)) b.scan = std::max(1, s.scan);
    if (!given(cmd, "--column" + n)) b.column = s.column;
    if (!given(cmd, "--poly" + n)) b.poly.assign(s.coefficients.begin(), s.coefficients.end());
    if (!given(cmd, "--x0-" + n)) b.x0 = s.offset;
    if (!given(cmd, "--unary" + n)) b.unary = unaryName(s.unary);
    if (!given(cmd, "--x" + n)) b.scalar = s.scalar;
    // A scan source reads the workspace's data file.
    if (!given(cmd, "--file" + n) && b.source == "scan" &&
        (k == 0 || (given(cmd, "--binary") ? o.binary != "none" : c.binary != BinaryOp::None)))
      b.file = workspaceDataFile(*w, o.workspace);
  }
  // Filled in after the loop, so inside it `o.binary` is still the default unless --binary was
  // given. That is why the file test for buffer 2 looks at `c.binary` in the other case.
  if (!given(cmd, "--binary")) o.binary = binaryName(c.binary);
  // Without a saved view the range stays empty, and a simulation or polynomial source is then
  // refused in runCalc instead of running on a made-up range.
  if (!given(cmd, "--range") && w->viewSaved) o.range = {w->view.range.xlo, w->view.range.xhi};
  if (!given(cmd, "--spacing")) o.spacing = w->viewSettings.spacing;
  if (!given(cmd, "--maxlines")) o.maxlines = w->data.lineLimit;
}

BufferSource sourceOf(const std::string& s) {
  if (s == "simulation") return BufferSource::Simulation;
  if (s == "stored") return BufferSource::Stored;
  if (s == "polynomial") return BufferSource::Polynomial;
  return BufferSource::Scan;
}

UnaryOp unaryOf(const std::string& s) {
  if (s == "log") return UnaryOp::Log;
  if (s == "mul") return UnaryOp::Multiply;
  if (s == "add") return UnaryOp::Add;
  return UnaryOp::None;
}

BinaryOp binaryOf(const std::string& s) {
  if (s == "-" || s == "sub") return BinaryOp::Subtract;
  if (s == "+" || s == "add") return BinaryOp::Add;
  if (s == "*" || s == "mul") return BinaryOp::Multiply;
  if (s == "/" || s == "div") return BinaryOp::Divide;
  return BinaryOp::None;
}

// A column of a data file as a scan of the calculator: values and grid.
BufferScan readColumn(const std::string& file, int scan, int column, int maxlines) {
  PlottedColumn col = readPlottedColumn(file, scan, column, 0, 1, maxlines);
  const Scan& s = col.read.scan;
  BufferScan b;
  b.values.assign(col.values.begin(), col.values.end());
  b.start = s.start;
  b.step = s.step;
  // The count of points actually read, not the scan's own `declaredN`, so it agrees with the
  // length of `values`.
  b.declaredN = s.pointCount;
  b.declaredC = s.columnCount;
  return b;
}

// `which` is "1" or "2" and serves only to name the right option in the error messages. A data
// file is read for a scan source alone; for the others `b.file` is ignored.
BufferSettings bufferSettings(const BufferOptions& b, const std::string& which, int maxlines) {
  BufferSettings out;
  out.source = sourceOf(b.source);
  out.unary = unaryOf(b.unary);
  out.scalar = b.scalar;
  // Must come before the copy, which does not check the size of the fixed coefficient array, and
  // relies on failUsage not returning. Fewer coefficients are fine: 1,2 sets c0 and c1 and leaves
  // the others at their defaults.
  if (b.poly.size() > out.coefficients.size())
    failUsage("--poly" + which + " takes at most 5 coefficients (c0 ... c4)");
  std::copy(b.poly.begin(), b.poly.end(), out.coefficients.begin());
  out.offset = b.x0;
  if (out.source == BufferSource::Scan) {
    if (b.file.empty()) failUsage("--file" + which + " is needed for a scan source");
    out.scan = readColumn(b.file, b.scan, b.column, maxlines);
  }
  return out;
}

// These two sources bring no x grid of their own, so theirs is laid out from --range and
// --spacing.
bool needsGrid(BufferSource s) {
  return s == BufferSource::Simulation || s == BufferSource::Polynomial;
}

void runCalc(const CalcOptions& o) {
  refuseOutputOverInputs(
      o.output.out, withWorkspace({o.b1.file, o.b2.file, o.simulation, o.stored}, o.workspace));
  CalculatorInputs in;
  in.binary = binaryOf(o.binary);
  in.buffer1 = bufferSettings(o.b1, "1", o.maxlines);
  // Buffer 2 only matters to a binary operation; without one its file is not read.
  if (in.binary != BinaryOp::None)
    in.buffer2 = bufferSettings(o.b2, "2", o.maxlines);
  else
    in.buffer2.source = BufferSource::Stored;
  // With no binary operation buffer 2 was set to Stored above, so a leftover polynomial or
  // simulation choice for it does not demand a range.
  const bool generated = needsGrid(in.buffer1.source) || needsGrid(in.buffer2.source);
  // Written as `!(spacing > 0.0)` so that NaN is refused along with zero and negatives. The size
  // test also makes the `o.range[0]` and `o.range[1]` reads below valid, as they too run only when
  // `generated` is true.
  if (generated && (o.range.size() != 2 || !(o.spacing > 0.0)))
    failUsage("a simulation or polynomial source needs --range X1 X2 and --spacing S (MHz)");
  // A reversed range, or one narrower than a point once cut to whole MHz, would lay out no
  // point and write an empty result.
  if (generated && !(o.range[0] < o.range[1])) failUsage("--range: X1 must be below X2 (MHz)");
  if (generated && generatedPoints(o.range[0], o.range[1], o.spacing) < 1)
    failUsage(
        "--range and --spacing lay out no point: the range, cut to whole MHz, must hold at "
        "least one spacing");
  if (o.range.size() == 2) {
    in.rangeLow = o.range[0];
    in.rangeHigh = o.range[1];
  }
  in.spacing = o.spacing;

  // The simulated spectrum and the stored result come from files (e.g. earlier exports).
  std::vector<double> simulation;
  // A file that was given is read even if no buffer uses it; the sources are looked at only when
  // it is missing.
  if (!o.simulation.empty())
    simulation = readColumn(o.simulation, 1, 1, o.maxlines).values;
  else if (in.buffer1.source == BufferSource::Simulation ||
           in.buffer2.source == BufferSource::Simulation)
    failUsage("a simulation source needs --simulation FILE (a simulated spectrum)");
  in.simulation = simulation;

  // Carries data both ways: the stored result and its grid go in before runCalculator, and the
  // result and its grid are taken out afterwards.
  CalculatorState state;
  // Buffer 2 needs the extra test on `binary` because Stored is also what it is set to when it
  // takes no part. Without it, every one-buffer run would ask for --stored.
  if (o.stored.empty() &&
      (in.buffer1.source == BufferSource::Stored ||
       (in.binary != BinaryOp::None && in.buffer2.source == BufferSource::Stored)))
    failUsage("a stored source needs --stored FILE (a stored result)");
  if (!o.stored.empty()) {
    BufferScan st = readColumn(o.stored, 1, 1, o.maxlines);
    state.stored = std::move(st.values);
    // The length comes from `state.stored` because `st.values` has just been moved from; start and
    // step are plain numbers and still hold.
    state.grids[kGridStored] = {st.start, st.step, static_cast<long>(state.stored.size()), 1, 0.0};
  }
  if (Result<void> r = runCalculator(in, state); !r) {
    // A result that is not a finite number comes from the data; a buffer too large, from
    // the options.
    if (r.error().kind == ErrorKind::NotFinite) failInput(r.error().message);
    failUsage(r.error().message);
  }
  const GridRecord& g = state.grids[kGridResult];
  // The empty x span makes the two-column listing use the result's start and step.
  writeResult(o.output, g.start, g.step, {}, state.result);
}

// `n` is "1" or "2" and completes each option name. applyWorkspace builds the same names to ask
// what was given, so a renamed option must change in both places.
void addBufferOptions(CLI::App* cmd, BufferOptions& b, const std::string& n) {
  cmd->add_option("--source" + n, b.source,
                  "Source of buffer " + n + ": scan (default), simulation, stored, polynomial")
      ->check(CLI::IsMember({"scan", "simulation", "stored", "polynomial"}));
  cmd->add_option("--file" + n, b.file, "Data file of buffer " + n + "'s scan source");
  cmd->add_option("--scan" + n, b.scan, "Scan number, from 1")->check(CLI::Range(1, 2147483647));
  cmd->add_option("--column" + n, b.column, "Y column, from 1")->check(CLI::Range(1, 9));
  // One comma-separated argument fills the list in order: --poly1 1,0,2 gives c0 = 1, c1 = 0 and
  // c2 = 2.
  cmd->add_option("--poly" + n, b.poly, "Polynomial coefficients c0 ... c4")
      ->delimiter(',')
      ->expected(1, 5)
      ->check(kFiniteNumber);
  cmd->add_option("--x0-" + n, b.x0, "Polynomial offset x0 (MHz): the variable is i*spacing - x0")
      ->check(kFiniteNumber);
  cmd->add_option("--unary" + n, b.unary, "Unary operation: none, log, mul (*X), add (+X)")
      ->check(CLI::IsMember({"none", "log", "mul", "add"}));
  cmd->add_option("--x" + n, b.scalar, "The X of mul and add (default -1)")->check(kFiniteNumber);
}

}  // namespace

void addCalcCommands(CLI::App& app) {
  // The callback runs during parsing, after this function has returned, so it holds its own
  // shared_ptr to the options. Capturing `f` by reference would leave it dangling; the same goes
  // for `c` below.
  auto f = std::make_shared<FilterOptions>();
  CLI::App* filter = app.add_subcommand(
      "fft-filter",
      "Filter a scan through its Fourier transform: harmonics weighted in steps of H, "
      "\"Low Pass\" from 0 up toward 1, \"High Pass\" from 1 down toward 0");
  // Not marked as required, since a workspace can supply the file; the callback refuses the case
  // where neither is there.
  filter->add_option("FILE", f->file, "Data file (or the workspace's)");
  auto* low = filter->add_option("--low", f->low, "Low Pass with a step of H harmonics")
                  ->check(CLI::Range(0L, 1000000000L));
  auto* high = filter->add_option("--high", f->high, "High Pass with a step of H harmonics")
                   ->check(CLI::Range(0L, 1000000000L));
  // Refuses both together at parsing. Giving neither passes the parser and is caught in
  // runFftFilter.
  low->excludes(high);
  filter->add_option("--scan", f->scan, "Scan number, from 1 (multi-scan and scaled files)")
      ->check(CLI::Range(1, 2147483647));
  filter->add_option("--column", f->column, "Y column, from 1")->check(CLI::Range(1, 9));
  filter->add_option("--maxlines,--max-lines", f->maxlines,
                     "Most lines read from a two-column file, header included (default 3000000)");
  addOutputOptions(filter, f->output);
  addWorkspaceOption(filter, f->workspace);
  filter->callback([filter, f] {
    // What was typed wins over the workspace, one option at a time. The filter's kind and step are
    // not taken from it, so --low or --high is needed even with a workspace.
    if (const Workspace* w = openWorkspace(f->workspace)) {
      if (!given(filter, "FILE")) f->file = workspaceDataFile(*w, f->workspace);
      if (!given(filter, "--scan")) f->scan = workspaceScan(*w);
      if (!given(filter, "--column")) f->column = w->data.column;
      if (!given(filter, "--maxlines")) f->maxlines = w->data.lineLimit;
    } else if (f->file.empty()) {
      failUsage("FILE is required (or --workspace W.mwb)");
    }
    runFftFilter(*f);
  });

  auto c = std::make_shared<CalcOptions>();
  CLI::App* calc = app.add_subcommand(
      "calc",
      "Combine two buffers point by point: each from a source with a unary operation, then "
      "a binary operation; the result lies on buffer 1's grid");
  addBufferOptions(calc, c->b1, "1");
  addBufferOptions(calc, c->b2, "2");
  calc->add_option("--binary", c->binary,
                   "Binary operation: none, sub (-), add (+), mul (*), div (/)")
      ->check(CLI::IsMember({"none", "-", "+", "*", "/", "sub", "add", "mul", "div"}));
  calc->add_option("--range", c->range, "Range X1 X2 (MHz) of simulation and polynomial sources")
      ->expected(2)
      ->check(kFiniteNumber);
  calc->add_option("--spacing", c->spacing, "Point spacing (MHz) of those sources")
      ->check(kFiniteNumber);
  calc->add_option("--simulation", c->simulation,
                   "Simulated spectrum for a simulation source (a data file, e.g. an export)");
  calc->add_option("--stored", c->stored,
                   "Stored result for a stored source (a data file, e.g. an earlier result)");
  calc->add_option("--maxlines,--max-lines", c->maxlines,
                   "Most lines read from a two-column file, header included (default 3000000)");
  addOutputOptions(calc, c->output);
  addWorkspaceOption(calc, c->workspace);
  calc->callback([calc, c] {
    // Has to run first: runCalc sees only the merged options and cannot tell a typed value from a
    // default.
    applyWorkspace(calc, *c);
    runCalc(*c);
  });
}

}  // namespace mw::cli
