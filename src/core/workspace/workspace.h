// A workspace: everything a bench holds that is worth opening again tomorrow, handing to a
// colleague or to a batch run, as one value. The files it names (the scan, the catalogs, the
// line-list and assignment files) are kept by reference, never by content; the rest is the
// settings of the panels and the view.
//
// On disk it is one JSON document (".mwb") with a `format` name and a `version` "MAJOR.MINOR".
// A reader takes every version of its own major number: keys it does not know are skipped and
// keys it misses keep their defaults, so a newer minor version opens in an older program. A
// newer major version is refused. Numbers are written in their shortest form that reads back
// to the same double, so a workspace saved and opened again holds exactly the same values.
//
// Values out of range: the reader clamps only what no part of the program could use (a peak
// width that is even or outside 3..99, a harmonic below 1, a smoothing width below 1, a
// spacing or temperature that is not positive, a line limit below 1, more than ten catalog
// slots or 49 zoom levels below the current one, a colour outside 0..0xFFFFFF) and says so in
// a note for each; every other value is returned as it was written, and the program clamps it
// to its control's range with a note of its own.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/calc/calculator.h"
#include "core/fit/line_models.h"
#include "core/formats/format_from_path.h"
#include "core/lines/assignment_table.h"
#include "core/loomiswood/loomis_wood.h"
#include "core/result.h"
#include "core/series/series.h"
#include "core/spectrum/zoom_history.h"
#include "core/text/output_file.h"
#include "core/view/view_settings.h"
#include "core/workspace/settings_map.h"

namespace mw {

inline constexpr std::string_view kWorkspaceFormat = "mwbench-workspace";
inline constexpr int kWorkspaceMajor = 1;
inline constexpr int kWorkspaceMinor =
    1;  // 1.1: the fit's shape options and results, the assignment table
inline constexpr int kWorkspaceSlots = 10;

// What a file was when the workspace was saved: its size in bytes and its modification time
// in nanoseconds since 1970-01-01 UTC. size < 0: not known (the file was not there).
struct FileStamp {
  std::int64_t size = -1;
  std::int64_t modifiedNs = 0;
  bool known() const { return size >= 0; }
  bool operator==(const FileStamp&) const = default;
};

// A file the workspace names. `path` is absolute (a relative one written by hand is read as
// from the workspace's folder); `relative` is the same file from the workspace file's folder
// ("../data/scan.lwa"), so a folder moved or copied as a whole still finds its files. Both are
// empty for no file. The writer fills `relative` from `path` and the target's folder; `resolved` is
// the reader's: the file to open now (see FileFound).
enum class FileFound {
  None,      // the workspace names no file here
  AtPath,    // the file is at its absolute path
  Relative,  // not at its absolute path but at its relative path from the workspace's folder
  Missing,   // at neither: `resolved` is the absolute path, which does not exist
};

struct FileRef {
  std::string path;
  std::string relative;
  FileStamp stamp;
  // Set by the reader.
  std::string resolved;
  FileFound found = FileFound::None;
  bool changed = false;  // found, with a size or time other than the stamp's

  bool empty() const { return path.empty() && relative.empty(); }
  // The saved form only: what the file says, not where it was found.
  bool sameSaved(const FileRef& o) const {
    return path == o.path && relative == o.relative && stamp == o.stamp;
  }
};

// The scan on show.
struct DataSetup {
  FileRef file;
  int scan = 1;               // scan number of a multi-scan file; 0 for a two-column file
  int column = 1;             // the y column shown, from 1
  int lineLimit = 3'000'000;  // lines read from a data or catalog file, header included
};

// One catalog slot with its display settings; a slot without a file keeps its settings too.
struct CatalogSlotSetup {
  FileRef file;
  CatalogFormat format = CatalogFormat::Catalog;
  double shift = 0.0;          // MHz
  int coarseExponent = 4;      // scale = fine * 10^coarse
  double fineIntensity = 5.0;  // fine intensity factor
  int color = 0xFF0000;        // 0xRRGGBB
  double lineWidth = 0.5;      // simulation line width, MHz
  bool shown = true;           // its sticks are drawn
};

struct CursorPosition {
  double x = 0.0, y = 0.0;  // MHz, data units
  bool operator==(const CursorPosition&) const = default;
};

enum class ScalingMode { Auto, Manual };

// What the graph shows: the current range, the zoom levels below it (level 0 first; "zoom
// out" goes back to the last), the scaling and the two cursors.
struct ViewState {
  ViewRange range;
  std::vector<ViewRange> zoomBack;
  ScalingMode scaling = ScalingMode::Auto;
  std::array<CursorPosition, 2> cursors{};
  bool operator==(const ViewState&) const = default;
};

// A start value of the next line fit as the user steered it: the centre (MHz), the amplitude
// (above the baseline), the line's own widths (MHz; 0: the panel's) and what the fit holds.
struct FitGuessSetup {
  double centre = 0.0, amplitude = 0.0, gaussianWidth = 0.0, lorentzWidth = 0.0;
  bool holdCentre = false, holdAmplitude = false, holdGaussianWidth = false,
       holdLorentzWidth = false;
  bool operator==(const FitGuessSetup&) const = default;
};

// The fit panel's values.
struct FitSetup {
  std::array<double, 5> baseline{};  // constant, linear, quadratic, cubic, shift (MHz)
  int baselineTerms = 5;             // coefficients Fit Baseline adjusts, from the constant
  LineShape lineShape = LineShape::Gaussian;
  int derivative = 0;         // order of the Gaussian, Lorentzian and Voigt shapes: 0, 1, 2
  double lineWidth = 0.4;     // MHz, Gaussian half-width at 1/e
  double lorentzWidth = 0.4;  // MHz, Lorentzian half-width at half maximum
  int maxIterations = 100;
  bool fitWidth = false;
  bool perLineWidth = false;  // each line has its own widths
  // The guesses the next fit starts from, once the user steered them (otherwise the peak
  // finder's lines in the window, kept nowhere).
  bool guessesSteered = false;
  std::vector<FitGuessSetup> guesses;
  bool residualPane = false;  // the residual pane under the graph is shown
  bool operator==(const FitSetup&) const = default;
};

// The last line fit's results, kept so a reopened workspace shows the same fit without
// refitting: its lines with their standard errors (NaN where the data said nothing), the
// shared widths (MHz), the statistics and the two fit curves at the fit window's x (MHz).
struct FitResultLine {
  double centre = 0.0, centreError = 0.0, amplitude = 0.0, amplitudeError = 0.0;
  // A fit of per-line widths: the line's widths (MHz) and their errors.
  double gaussianWidth = 0.0, gaussianWidthError = 0.0, lorentzWidth = 0.0, lorentzWidthError = 0.0;
};
struct FitResult {
  std::string scanFile;  // the file name of the scan it was fitted on, for its label
  int scanNumber = 0;    // that scan's number, 0 for a two-column file
  std::vector<FitResultLine> lines;
  double width = 0.0, widthError = 0.0;                // Gaussian, half-width at 1/e
  double lorentzWidth = 0.0, lorentzWidthError = 0.0;  // half-width at half maximum
  bool hasGaussianWidth = true, hasLorentzWidth = false, widthFitted = false;
  bool perLineWidth = false;  // the lines have widths of their own
  double mean = 0.0, sigma = 0.0, mse = 0.0;
  std::vector<double> curveX, curveLines, curveResidual;
  // The baseline the fit subtracted, at curveX (empty when not kept): the fitted model is it
  // plus curveLines, the residual pane shows curveResidual less it.
  std::vector<double> curveBaseline;
  int smoothWidth = 1;  // points, the moving average the fit modelled
  // The shape fitted and its order, so a line can be drawn alone.
  LineShape lineShape = LineShape::SecondDerivativeGaussian;
  int derivative = 0;
  std::vector<int> linesAlone;  // indices into lines of the lines drawn alone, ascending
  // The same values: an unknown error (NaN) equals itself.
  bool operator==(const FitResult& o) const;
};

struct LoomisWoodSetup {
  LoomisWoodSettings settings;
  double arrowStep = 100.0;  // the arrow step of width, skip, offset and amplitude
  bool operator==(const LoomisWoodSetup&) const = default;
};

// One calculator buffer: its source and the scan a "Scan" source reads, the polynomial, and
// its unary operation.
struct CalcBufferSetup {
  BufferSource source = BufferSource::Scan;
  int scan = 1;
  int column = 1;
  std::array<double, 5> coefficients{};  // c0..c4
  double offset = 0.0;                   // x0, MHz
  UnaryOp unary = UnaryOp::None;
  double scalar = -1.0;
  bool operator==(const CalcBufferSetup&) const = default;
};

struct CalculatorSetup {
  std::array<CalcBufferSetup, 2> buffers{};
  BinaryOp binary = BinaryOp::None;
  int show = 0;  // what the calculator draws: the value of its "Math" ring
  bool operator==(const CalculatorSetup&) const = default;
};

struct LineListSetup {
  FileRef lineListFile;              // where line lists go
  FileRef assignmentFile;            // the .lin file assignments are appended to
  double errorWindow = 0.1;          // MHz
  double intensityThreshold = -7.0;  // lowest log10 intensity assigned
};

// The "Series" dock: its series (slot, first member and step, rows), the row width, the fit
// shape, following and the shown state.
struct SeriesSetup {
  SeriesDefinition definition;  // first/step empty: no series defined yet
  double width = 10.0;          // MHz
  std::string fitShape;         // a member shape name (memberShapeNamed); "" no fit
  double defaultError = 0.05;   // MHz
  bool follow = false;
  int followDegree = 1;  // 0..3
  int top = 0;           // index of the member in the dock's first row (Up/Down)
  bool shown = false;
  bool operator==(const SeriesSetup&) const = default;
};

struct Workspace {
  DataSetup data;
  std::array<CatalogSlotSetup, kWorkspaceSlots> catalogs{};
  double partitionSum = 0.0;  // Q of Tolvane catalogs (0: not asked yet)
  ViewSettings viewSettings;
  ViewState view;
  // False when the file holds no `view` (a workspace written by hand or by a script): the
  // scan is then shown whole, as opening the data file shows it, not at ViewState's default
  // 0 .. 100 MHz.
  bool viewSaved = true;
  SettingsMap appearance;  // appearance and options, the program's names
  FitSetup fit;
  FitResult fitResult;  // no lines: no fit kept
  LoomisWoodSetup loomisWood;
  SeriesSetup series;
  CalculatorSetup calculator;
  LineListSetup lines;
  AssignmentTable assignments;  // the document's assignments, rows and all
};

// The saved form of two workspaces is the same (everything but where the reader found files).
bool sameSaved(const Workspace& a, const Workspace& b);

struct WorkspaceRead {
  Workspace workspace;
  // Values clamped, slots or levels dropped, files found elsewhere or changed: one sentence
  // each, without the workspace's path.
  std::vector<std::string> notes;
};

// The workspace as the JSON text written to workspacePath: `relative` of every file from that
// file's folder, a stamp left unknown filled from the file as it is now.
std::string workspaceJson(const Workspace& w, const std::string& workspacePath);

// Writes the workspace to path through the one writer: a failed save leaves the old file whole.
Result<Written> writeWorkspace(const Workspace& w, const std::string& path);

// The workspace in text read from workspacePath, without looking at any file it names.
// Errors (WrongFormat, NewerVersion) name workspacePath and say what is wrong: empty, not
// JSON (with line and column), cut short, not an mwbench workspace, a version it cannot read,
// a value of the wrong type (naming its key, "view.x_range[1]").
Result<WorkspaceRead> parseWorkspace(std::string_view text, const std::string& workspacePath);

// Reads the workspace at path and finds its files (locateFiles). Errors as readFileBytes and
// parseWorkspace; a set *stop ends the read of a pipe (which may never end) with Stopped.
Result<WorkspaceRead> readWorkspace(const std::string& path,
                                    const std::atomic<bool>* stop = nullptr);

// Finds every file the workspace names, from the folder of workspacePath: sets resolved,
// found and changed, with a note for a file found by its relative path, one changed since the
// save, and one missing.
void locateFiles(WorkspaceRead& r, const std::string& workspacePath);

// Every file the workspace names (the data file, the catalogs, and unless `readOnly` the
// line-list and assignment files the program writes to): where the reader found it and where
// it was saved, each with what it is ("the data file named by the workspace W"), so an output
// over any of them can be refused.
std::vector<InputFile> filesNamed(const Workspace& w, const std::string& workspacePath,
                                  bool readOnly = false);

// The stamp of the file at path now (unknown when it cannot be looked at).
FileStamp fileStampOf(const std::string& path);

// An absolute, lexically normal form of path (from the current folder); "" stays "".
std::string absolutePath(const std::string& path);

// What stands at a path the workspace names that is not a regular file, for its messages: "is
// missing", or, when something else is there, "is a folder, not a file" (likewise a device, a
// named pipe (FIFO) or a socket), so the user is not sent looking for a file that is there.
std::string notAFileText(const std::string& path);

}  // namespace mw
