// `fit`: the workbench's two fits on a range of a scan's processed values: optionally the
// cubic baseline with shifted origin, then every line the peak finder sees over that baseline,
// fitted at once with one line shape and a fixed width.
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/fail.h"
#include "cli/long_job.h"
#include "cli/output.h"
#include "cli/plotted_column.h"
#include "cli/workspace_input.h"
#include "core/fit/baseline_fit.h"
#include "core/fit/fit_window.h"
#include "core/fit/line_fit.h"
#include "core/lines/noise_threshold.h"

namespace mw::cli {

namespace {

struct FitOptions {
  std::string file;
  std::vector<double> range;  // LO HI, MHz
  int scan = 1;
  int column = 1;
  int deriv = 0;
  int smooth = 1;
  int maxlines = 3000000;
  PeakSearchSettings search;  // width 5, peaks; threshold NaN: noiseThreshold of the data
  std::string shape = "d2gauss";
  int derivative = -1;  // -1: not given (0, or 2 for d2gauss)
  double linewidth = 0.4;
  double lorentzWidth = 0.4;  // MHz, HWHM: Lorentzian and Voigt lines
  int maxIters = 100;
  std::vector<double> baseline = {0, 0, 0, 0, 0};
  int fitBaselineCount = -1;  // -1: use the baseline as given
  bool fitWidth = false;      // the shared line width free, from `linewidth`
  bool json = false;
  std::string workspace;  // --workspace
};

const char* shapeName(LineShape s) {
  switch (s) {
    case LineShape::Gaussian:
      return "gauss";
    case LineShape::Lorentzian:
      return "lorentz";
    case LineShape::Voigt:
      return "voigt";
    default:
      return "d2gauss";
  }
}

LineShape shapeOf(const std::string& name) {
  if (name == "gauss") return LineShape::Gaussian;
  if (name == "lorentz") return LineShape::Lorentzian;
  if (name == "voigt") return LineShape::Voigt;
  return LineShape::SecondDerivativeGaussian;
}

// The workspace's data file, view, peak-finder settings and fit panel values for what was
// not given. Its automatic threshold leaves the fit's own noise rule in place.
void applyWorkspace(const CLI::App* cmd, FitOptions& o) {
  const Workspace* w = openWorkspace(o.workspace);
  if (w == nullptr) {
    if (o.file.empty()) failUsage("FILE is required (or --workspace W.mwb)");
    if (o.range.empty()) failUsage("--range is required (or --workspace W.mwb)");
    return;
  }
  const ViewSettings& v = w->viewSettings;
  const FitSetup& f = w->fit;
  fillScanOptions(cmd, *w, o);
  if (!given(cmd, "--range")) {
    // A workspace with no view shows the whole scan; a fit is of a window, which it then
    // does not name.
    if (!w->viewSaved) failUsage("--range is required: " + o.workspace + " holds no view");
    o.range = {w->view.range.xlo, w->view.range.xhi};
  }
  if (!given(cmd, "--width")) o.search.width = v.peakWidth;
  if (!given(cmd, "--threshold") && !v.autoThreshold) o.search.threshold = v.threshold;
  if (!given(cmd, "--valley")) o.search.valleys = v.polarity == PeakPolarity::Valleys;
  if (!given(cmd, "--shape")) o.shape = shapeName(f.lineShape);
  if (!given(cmd, "--derivative") && !given(cmd, "--shape") && o.shape != "d2gauss")
    o.derivative = f.derivative;
  if (!given(cmd, "--linewidth")) o.linewidth = f.lineWidth;
  if (!given(cmd, "--lorentz-width")) o.lorentzWidth = f.lorentzWidth;
  if (!given(cmd, "--fit-width")) o.fitWidth = f.fitWidth;
  if (!given(cmd, "--max-iter")) o.maxIters = f.maxIterations;
  if (!given(cmd, "--baseline")) o.baseline.assign(f.baseline.begin(), f.baseline.end());
}

[[noreturn]] void fail(const std::string& file, const std::string& what) {
  failInput(file + ": " + what);
}

// A fit stopped by Ctrl+C has printed its last iterate; the exit status says it did not finish.
void stoppedByUser(bool stopped) {
  // The empty message makes reportFailure print nothing more, because the results already on
  // standard output carry the stopped note or field.
  if (stopped) throw Failure{kExitInterrupted, ""};
}

// A standard error for --json: null where the data do not determine the value.
Json orNull(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// A standard error in the text table, to 2 significant digits.
std::string errorText(double v) {
  // Infinity and NaN both mean that no usable error came out of the fit, and the dash keeps the
  // table column filled.
  if (!std::isfinite(v)) return "-";
  char text[32];
  // For example 0.01234 becomes "0.012" and 1234 becomes "1.2e+03", which fits the buffer easily.
  std::snprintf(text, sizeof text, "%.2g", v);
  return text;
}

// The shape as the panel's ring names it, with its order where it has one.
std::string shapeLabel(LineShape s, int order) {
  const char* orders[] = {"", " (1st derivative)", " (2nd derivative)"};
  switch (s) {
    case LineShape::SecondDerivativeGaussian:
      return "2nd Der Gauss";
    case LineShape::Gaussian:
      return std::string("Gaussian") + orders[order];
    case LineShape::Lorentzian:
      return std::string("Lorentzian") + orders[order];
    case LineShape::Voigt:
      return std::string("Voigt") + orders[order];
  }
  return "";
}

// A fit that is no fit (lines outside the window, widths past it, no covariance): said on
// stderr after the values, exit status 1.
void failIfNoFit(const std::string& file, const std::vector<std::string>& problems) {
  if (problems.empty()) return;
  std::string text = file + ": not a usable fit: ";
  for (std::size_t k = 0; k < problems.size(); ++k) text += (k ? "; " : "") + problems[k];
  failInput(text);
}

void runFit(const FitOptions& o) {
  // Bad usage, as on the other subcommands, before anything is read.
  if (o.range.size() == 2 && !(o.range[0] < o.range[1])) failUsage("--range: LO must be below HI");
  const PlottedColumn data =
      readPlottedColumn(o.file, o.scan, o.column, o.deriv, o.smooth, o.maxlines);
  const Scan& s = data.read.scan;
  if (s.pointCount < 2) fail(o.file, "a fit needs at least two points to know their spacing");
  const double x0 = s.xy[0];
  const double spacing = s.xy[1] - s.xy[0];  // MHz per point
  const double lo = o.range[0];
  const double hi = o.range[1];
  const FitWindow w = fitWindow(lo, hi, x0, spacing, s.pointCount);
  if (w.count == 0)
    fail(o.file, "the range " + shortest(lo) + " to " + shortest(hi) +
                     " MHz holds no point of scan " + std::to_string(s.scanNumber) +
                     " to fit (its x runs from " + shortest(x0) + " to " +
                     shortest(s.xy[static_cast<std::size_t>(s.pointCount) - 1]) + " MHz)");
  const std::span<const double> y =
      data.values.subspan(static_cast<std::size_t>(w.start), static_cast<std::size_t>(w.count));

  BaselineCoefficients baseline{};
  for (int k = 0; k < kBaselineCoefficients; ++k) baseline[k] = o.baseline[k];
  Result<BaselineFit> bfit = BaselineFit{};
  if (o.fitBaselineCount >= 0) {
    bfit = fitBaseline(y, baseline, o.fitBaselineCount, o.maxIters);
    if (!bfit) fail(o.file, "baseline fit: " + bfit.error().message);
    baseline = bfit->coef;
  }

  PeakSearchSettings search = o.search;
  if (std::isnan(search.threshold)) {
    // No threshold given: the noise rule of `peaks`, on the data the lines are looked for in
    // (the window less its baseline).
    std::vector<double> d(y.size());
    evaluateBaseline(baseline, d);
    for (std::size_t j = 0; j < d.size(); ++j) d[j] = y[j] - d[j];
    search.threshold = noiseThreshold(d, search.valleys);
  }
  Result<LineSearch> found = findLinesToFit(y, baseline, search);
  if (!found) fail(o.file, found.error().message);
  LineFitSettings settings;
  settings.shape = shapeOf(o.shape);
  settings.lines = {o.linewidth, o.smooth, spacing};
  settings.lines.lorentzWidth = o.lorentzWidth;
  settings.lines.derivative = o.derivative < 0 ? 0 : o.derivative;
  settings.maxIters = o.maxIters;
  settings.fitWidth = o.fitWidth;
  Result<LineFit> fit = LineFit{};
  {
    // Hundreds of lines at the default limit take seconds: progress on a terminal, and
    // Ctrl+C reports the last accepted iterate as stopped.
    LongJob job("fit");
    const std::string of = " of " + std::to_string(settings.maxIters) + " (" +
                           std::to_string(found->peaks.count()) + " lines); Ctrl+C stops";
    fit = fitLines(
        y, *found, settings,
        [&job, &of](int done) {
          job.show("fit: iteration " + std::to_string(done) + of);
          return !job.stopRequested();
        },
        [&job] { return job.stopRequested(); });
  }
  if (!fit) fail(o.file, fit.error().message);

  // Centre in MHz: the x of the first window point plus the fitted offset in points.
  const double xStart = s.xy[static_cast<std::size_t>(w.start)];
  const double xEnd = s.xy[static_cast<std::size_t>(w.start + w.count - 1)];
  const std::size_t lines = fit->centres.size();
  const bool fittedBaseline = o.fitBaselineCount >= 0;
  const ShapeWidthUse use = widthUse(settings.shape);
  const int order = orderOf(settings.shape, settings.lines);
  const std::vector<std::string> problems = lineFitProblems(*fit, w.count, spacing);
  // A width the shape does not have is null; an error is null where it is not known (a
  // width held fixed has none).
  const Json gaussWidth = use.gaussian ? Json(fit->linewidth) : Json(nullptr);
  const Json gaussError = orNull(use.gaussian && fit->widthFitted ? fit->linewidthError : NAN);
  const Json lorentzWidth = use.lorentz ? Json(fit->lorentzWidth) : Json(nullptr);
  const Json lorentzError = orNull(use.lorentz && fit->widthFitted ? fit->lorentzWidthError : NAN);

  if (o.json) {
    Json doc;
    doc["file"] = o.file;
    doc["scan"] = s.scanNumber;
    doc["column"] = o.column;
    doc["window"] = {
        {"first_point", w.start}, {"points", w.count}, {"first_mhz", xStart}, {"last_mhz", xEnd}};
    Json b;
    b["coefficients"] = baseline;
    b["fitted"] = fittedBaseline ? o.fitBaselineCount : 0;
    if (fittedBaseline) {
      b["mse"] = bfit->mse;
      b["shift_held"] = bfit->shiftHeld;
      b["iteration_limit_reached"] = bfit->iterationLimitReached;
    }
    doc["baseline"] = b;
    doc["threshold"] = search.threshold;
    doc["shape"] = shapeLabel(settings.shape, order);
    doc["derivative"] = order;
    doc["linewidth_mhz"] = gaussWidth;
    doc["linewidth_fitted"] = fit->widthFitted;
    doc["linewidth_mhz_error"] = gaussError;
    doc["lorentz_width_mhz"] = lorentzWidth;
    doc["lorentz_width_mhz_error"] = lorentzError;
    Json list = Json::array();
    for (std::size_t k = 0; k < lines; ++k)
      list.push_back({{"centre_mhz", xStart + spacing * fit->centres[k]},
                      {"centre_mhz_error", orNull(std::fabs(spacing) * fit->centreErrors[k])},
                      {"centre_point", fit->centres[k]},
                      {"amplitude", fit->amplitudes[k]},
                      {"amplitude_error", orNull(fit->amplitudeErrors[k])},
                      {"width_mhz", gaussWidth},
                      {"width_mhz_error", gaussError},
                      {"lorentz_width_mhz", lorentzWidth},
                      {"lorentz_width_mhz_error", lorentzError}});
    doc["lines"] = list;
    doc["errors_note"] = fit->errorsNote.empty() ? Json(nullptr) : Json(fit->errorsNote);
    doc["problems"] = problems;
    doc["residual_mean"] = fit->residualMean;
    doc["residual_std_dev"] = fit->residualDeviation;
    doc["mse"] = fit->mse;
    doc["iteration_limit_reached"] = fit->iterationLimitReached;
    doc["stopped"] = fit->cancelled;
    printJson(doc);
    stoppedByUser(fit->cancelled);
    failIfNoFit(o.file, problems);
    return;
  }

  std::printf("%s: scan %d, column %d, window %s to %s MHz (%ld points from point %ld)\n",
              o.file.c_str(), s.scanNumber, o.column, shortest(xStart).c_str(),
              shortest(xEnd).c_str(), w.count, w.start);
  std::printf("baseline b0 b1 b2 b3 s: %s %s %s %s %s", shortest(baseline[0]).c_str(),
              shortest(baseline[1]).c_str(), shortest(baseline[2]).c_str(),
              shortest(baseline[3]).c_str(), shortest(baseline[4]).c_str());
  if (fittedBaseline)
    std::printf("  (fitted %d, mse %s)", o.fitBaselineCount, shortest(bfit->mse).c_str());
  std::printf("\n");
  if (fittedBaseline && bfit->shiftHeld)
    std::printf(
        "note: the origin shift only repeats what the polynomial can do; it kept its value and "
        "b0 to b3 were fitted\n");
  if (fittedBaseline && bfit->iterationLimitReached)
    std::printf("note: baseline fit: Maximum number of iterations reached\n");
  std::string widths;
  if (use.gaussian) widths += ", line width " + shortest(fit->linewidth) + " MHz";
  if (use.lorentz) widths += ", Lorentzian width " + shortest(fit->lorentzWidth) + " MHz";
  std::printf("%zu %s, %s%s%s, threshold %s\n", lines, lines == 1 ? "line" : "lines",
              shapeLabel(settings.shape, order).c_str(), widths.c_str(),
              fit->widthFitted ? " (fitted)" : "", shortest(search.threshold).c_str());
  // Each value with its standard error ("-" where the data do not determine it); the widths
  // are shared by all lines, and have no error when held fixed.
  const double shownWidth = use.gaussian ? fit->linewidth : fit->lorentzWidth;
  const double shownError = use.gaussian ? fit->linewidthError : fit->lorentzWidthError;
  std::printf("%-18s %-10s %-14s %-10s %-12s %-8s", "centre (MHz)", "+-", "amplitude", "+-",
              use.gaussian ? "width (MHz)" : "Lorentzian", "+-");
  if (use.gaussian && use.lorentz) std::printf(" %-12s %s", "Lorentzian", "+-");
  std::printf("\n");
  const std::string widthError = fit->widthFitted ? errorText(shownError) : std::string("fixed");
  const std::string lorentzErrorText =
      fit->widthFitted ? errorText(fit->lorentzWidthError) : std::string("fixed");
  for (std::size_t k = 0; k < lines; ++k) {
    std::printf("%-18.6f %-10s %-14.6g %-10s %-12.6g %-8s", xStart + spacing * fit->centres[k],
                errorText(std::fabs(spacing) * fit->centreErrors[k]).c_str(), fit->amplitudes[k],
                errorText(fit->amplitudeErrors[k]).c_str(), shownWidth, widthError.c_str());
    if (use.gaussian && use.lorentz)
      std::printf(" %-12.6g %s", fit->lorentzWidth, lorentzErrorText.c_str());
    std::printf("\n");
  }
  std::printf("Std. Dev. %s\nMSE %s\n", shortest(fit->residualDeviation).c_str(),
              shortest(fit->mse).c_str());
  if (fit->iterationLimitReached)
    std::printf(
        "note: Maximum number of iterations reached; the values above are the last "
        "iterate\n");
  if (!fit->errorsNote.empty()) std::printf("note: %s\n", fit->errorsNote.c_str());
  if (fit->cancelled)
    std::printf("note: stopped (Ctrl+C); the values above are the last accepted iterate\n");
  stoppedByUser(fit->cancelled);
  std::fflush(stdout);
  failIfNoFit(o.file, problems);
}

}  // namespace

void addFitCommand(CLI::App& app) {
  auto opt = std::make_shared<FitOptions>();
  opt->search.threshold = NAN;  // not given: the noise rule
  CLI::App* fit = app.add_subcommand(
      "fit",
      "Fit the lines of a range of a scan's processed values, as the workbench's Fit "
      "Lineshapes panel does: optionally a cubic baseline, then every line the peak finder "
      "sees above it, at once, with one line shape and a fixed (or, with --fit-width, fitted) "
      "width, each value with its standard error");
  fit->add_option("FILE", opt->file, "Data file (or the workspace's)");
  fit->add_option("--range", opt->range,
                  "Visible range LO HI in MHz (required without --workspace)")
      ->expected(2);
  fit->add_option("--scan", opt->scan, "Scan number, from 1 (multi-scan and scaled files)");
  fit->add_option("--column", opt->column, "Y column, from 1")->check(CLI::Range(1, 9));
  fit->add_option("--deriv", opt->deriv, "Second-difference distance D in points (0 = off)")
      ->check(CLI::Range(0, 100));
  fit->add_option("--smooth", opt->smooth, "Moving-average width S in points (1 = off)")
      ->check(CLI::Range(1, 51));
  fit->add_option("--width", opt->search.width, "Peak finder width in points (default 5)")
      ->check(CLI::Range(3, 99));
  fit->add_option("--threshold", opt->search.threshold,
                  "Peak finder threshold in processed-spectrum units (default: median + 5 robust "
                  "standard deviations of the window less its baseline; median - 5 for --valley)");
  fit->add_flag("--valley", opt->search.valleys,
                "Find valleys below the threshold instead of peaks");
  fit->add_option("--shape", opt->shape,
                  "Line shape: gauss, d2gauss, lorentz or voigt (default d2gauss)")
      ->check(CLI::IsMember({"gauss", "d2gauss", "lorentz", "voigt"}));
  fit->add_option("--derivative", opt->derivative,
                  "Derivative of the gauss, lorentz or voigt profile by frequency: 0, 1 or 2 "
                  "(default 0; d2gauss is gauss --derivative 2)")
      ->check(CLI::Range(0, 2));
  fit->add_option("--linewidth", opt->linewidth,
                  "Gaussian line width in MHz, half-width at 1/e (default 0.4; with --fit-width "
                  "the start value)")
      ->check(CLI::Range(0.001, 1e6));
  fit->add_option("--lorentz-width", opt->lorentzWidth,
                  "Lorentzian width in MHz, half-width at half maximum, of lorentz and voigt lines "
                  "(default 0.4; with --fit-width the start value)")
      ->check(CLI::Range(0.001, 1e6));
  fit->add_flag("--fit-width", opt->fitWidth,
                "Fit the shape's shared widths too (gauss, d2gauss: --linewidth; lorentz: "
                "--lorentz-width; voigt: both), starting from the values given (default: held "
                "fixed)");
  fit->add_option("--max-iter", opt->maxIters, "Iteration limit of each fit (default 100)")
      ->check(CLI::Range(0, 2147483647));
  fit->add_option("--baseline", opt->baseline,
                  "Baseline b0 b1 b2 b3 s (s = origin shift in points; default all 0)")
      ->expected(5);
  fit->add_option("--fit-baseline", opt->fitBaselineCount,
                  "First fit the baseline adjusting its first K coefficients (b0 b1 b2 b3 s)")
      ->check(CLI::Range(0, 5));
  fit->add_option("--maxlines,--max-lines", opt->maxlines,
                  "Most lines read from a two-column file, header included (default 3000000)");
  addJsonFlag(fit, opt->json);
  addWorkspaceOption(fit, opt->workspace);
  fit->callback([fit, opt] {
    applyWorkspace(fit, *opt);
    if (opt->shape == "d2gauss" && opt->derivative >= 0 && opt->derivative != 2)
      failUsage("--derivative " + std::to_string(opt->derivative) +
                ": d2gauss is the second derivative; use --shape gauss --derivative " +
                std::to_string(opt->derivative));
    runFit(*opt);
  });
}

}  // namespace mw::cli
