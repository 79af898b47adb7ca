// The workbench's shared store, split by what changes for different reasons. The document:
// the loaded scan (and where it came from), its describing texts, the fit results, the
// calculator buffers and the line lists; results derived from a scan record which scan they
// came from. The view: the conditioned column, the zoom history, the plot handles, the
// appearance, the cursors and the redraw marks. The dialog memory: what the next file and
// figure prompts start from. One Workbench owns one Store; nothing else is global, so a test
// that builds a fresh Workbench gets a fresh world. The catalogs keep their own store beside
// it (catalog_store.h) under the same owner.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/fit/line_fit.h"  // LineHold
#include "core/fit/line_models.h"
#include "core/formats/scan.h"
#include "core/lines/assignment_table.h"
#include "core/lines/peak_finder.h"
#include "core/loomiswood/loomis_wood.h"
#include "core/series/envelope.h"
#include "core/series/series_run.h"
#include "core/spectrum/conditioning.h"
#include "core/spectrum/zoom_history.h"
#include "core/text/memory.h"
#include "gui/calc_store.h"
#include "gui/platform/graph_export.h"
#include "gui/redraw_marks.h"

namespace mw {

// Lines read from a data or catalog file at start (header included), until the user sets
// another limit.
inline constexpr int kDefaultMaxLines = 3000000;

// The loaded scan: the core's Scan as the reader gave it, and what the program keeps with it.
// Its values (block 0 the x values (MHz) and block k (k = 1 .. columnCount) y column k, each
// block `pointCount` long) are held once, immutable, behind a shared pointer: the undo history
// keeps the same values, never a copy. Scan::xy stays empty; setValues replaces the values.
struct LoadedScan : Scan {
  std::shared_ptr<const ValueArray> values = std::make_shared<const ValueArray>();
  int shownColumn = 0;  // 0-based; the displayed column is block shownColumn + 1
  // How the x values lie, found once at load: the keep-ranges redraw finds the visible points
  // of an unevenly stepped survey by binary search instead of the grid arithmetic.
  XLayout xLayout = XLayout::Uniform;
  // Bumped by every change of the loaded values, so the conditioning of an unchanged column
  // with unchanged settings is not recomputed on every zoom.
  long version = 0;
  // Where the values came from: the data file and its scan number (0 for a two-column file).
  // Bumped when another file or another scan of it is read (not when the same scan is read
  // again): results derived from a scan record it, so none is shown over another scan.
  std::string sourcePath;
  int sourceScan = -1;
  long generation = 0;
  bool operator==(const LoadedScan&) const = default;

  void setValues(ValueArray&& v) { values = std::make_shared<const ValueArray>(std::move(v)); }
  const ValueArray& xyValues() const { return *values; }
  const double* x() const { return values->data(); }
  const double* shownY() const {
    return values->data() + static_cast<long>(shownColumn + 1) * pointCount;
  }
  bool complete() const {
    return pointCount > 0 &&
           static_cast<long>(values->size()) >= static_cast<long>(columnCount + 1) * pointCount;
  }
};

// The displayed column after the second difference and after the moving average (what is
// plotted and searched), and the inputs they were computed from.
struct ConditionedColumn {
  ValueArray derivative;  // only with a derivative order above 0
  ValueArray smoothed;    // only with a derivative or a smoothing that changes the values
  // The conditioned values: `smoothed`, or the scan's own column when neither changes it (a
  // 3,000,000-point column is not copied). Valid while the key matches the scan.
  const double* values = nullptr;
  // Bumped whenever the values are computed again (the buffers are reused, so their address
  // does not tell one computation from the next); 0 before the first.
  unsigned long generation = 0;
  struct Key {
    long version = -1;
    int column = -1, derivative = -1, smoothing = -1, points = -1;
    const void* values = nullptr;  // the scan values they were computed from
    bool operator==(const Key&) const = default;
  } key;

  // The values for this scan, or null when they were computed for another scan or column.
  const double* valuesFor(const LoadedScan& scan) const {
    return key.version == scan.version && key.points == scan.pointCount &&
                   key.values == scan.values.get() && key.column == scan.shownColumn
               ? values
               : nullptr;
  }
};

// Texts that describe what is shown; the comment is composed from them.
struct DescribingTexts {
  std::string dataPath, dataHeader, scanInfo, dataInfo, catalogInfo, comment;
  int commentMode = 0;  // 1: the graph's title shows the whole comment, 0: only the header
  bool operator==(const DescribingTexts&) const = default;
};

// Plot handles on the main graph (0 = no plot).
struct PlotHandles {
  static constexpr int kCatalogSlots = 10;  // as many as the catalog store's slots

  int& scan() { return scan_; }
  int& simulation() { return simulation_; }
  int& calculator() { return calculator_; }
  int& fit() { return fit_; }
  int& fitResidual() { return fitResidual_; }             // the data less the fitted lines
  int& fitModel() { return fitModel_; }                   // the baseline plus the fitted lines
  int& paneResidual() { return paneResidual_; }           // the data less the model, in the pane
  std::vector<int>& linesAlone() { return linesAlone_; }  // one per line shown alone
  int& catalog(int slot) { return catalogSticks_[static_cast<std::size_t>(slot)]; }
  int& harmonic(int slot) { return harmonicSticks_[static_cast<std::size_t>(slot)]; }

 private:
  int scan_ = 0, simulation_ = 0, calculator_ = 0, fit_ = 0, fitResidual_ = 0, fitModel_ = 0,
      paneResidual_ = 0;
  std::vector<int> linesAlone_;
  std::array<int, kCatalogSlots> catalogSticks_{}, harmonicSticks_{};
};

// Plot style codes as the graph-style ring stores them.
enum PlotType { kThinLine = 1, kPoints = 2, kSpikes = 3, kThickLine = 5 };

struct Appearance {
  int plotType = 0;
  int scanPointStyle = 0;  // 0 none, 1 solid square
  // Colours as 0xRRGGBB.
  int scanColor = 0x660000;
  int simColor = 0x0033FF;
  int mathColor = 0xCC0099;
  int fitColor = 0x339933;
  // The data less the fitted lines: a colour of its own, apart from the calculator's.
  int residualColor = 0xE08000;
  std::string fontName = "Times New Roman";
  int fontBold = 0;
  int fontColor = 1;
};

// The fit curve the fits draw over the scan (its own x and y). Empty until the fits fill it;
// the colour command draws it again in a new colour.
struct OverlayCurves {
  std::vector<double> fitX, fitY;
  std::vector<double> fit2Y;  // the second fit plot (data less the fitted lines), at fitX
  // The baseline the line fit subtracted (or the fitted baseline itself), at fitX; empty when
  // not known. The fitted model is it plus fitY; the residual pane shows the data less it.
  std::vector<double> fitBaseline;
  std::vector<double> paneY;  // the data less the fitted model, at fitX (the residual pane)
  // The fitted lines (indices into FitState::lines, ascending) drawn alone over the baseline.
  std::vector<int> linesAlone;
  long generation = -1;  // the scan they were fitted on (LoadedScan::generation)
  bool operator==(const OverlayCurves&) const = default;
};

// One line of the last line fit, in MHz and processed-spectrum units, with its standard
// errors (NaN where the data say nothing of a value).
struct FittedLine {
  double centre, centreError, amplitude, amplitudeError;
  // A fit with per-line widths: this line's widths (MHz) and their errors; 0 otherwise.
  double gaussianWidth = 0.0, gaussianWidthError = 0.0;
  double lorentzWidth = 0.0, lorentzWidthError = 0.0;
  // The same bits: an unknown error (NaN) equals itself, so an unchanged fit is the same fit.
  bool operator==(const FittedLine& o) const {
    return std::memcmp(this, &o, sizeof(FittedLine)) == 0;
  }
};

// A start value of the next line fit as the user steers it on the graph and in the "Fitted
// lines" table: the centre (MHz), the amplitude (processed units above the baseline), with
// per-line widths the line's own widths (MHz; 0: the panel's Linewidth and Lorentzian width)
// and what the fit holds at its start.
struct FitGuess {
  double centre = 0.0;
  double amplitude = 0.0;
  double gaussianWidth = 0.0, lorentzWidth = 0.0;
  LineHold hold;
  bool operator==(const FitGuess&) const = default;
};

// The fit panel's guesses. Until the user moves, adds or removes one or holds a value they are
// the peak finder's lines in the fit window, found again for every window and kept nowhere
// (steered false); from then on they are these lines, wherever the view goes, until
// "Guesses from peaks".
struct FitGuesses {
  bool steered = false;
  std::vector<FitGuess> lines;
  bool operator==(const FitGuesses&) const = default;
};

// What the fits keep between runs: the fixed parameters of the last line fit and the
// statistics of the last fits.
struct FitState {
  double linewidth = 0.4;  // MHz, the Linewidth control's value
  int smoothWidth = 1;     // points, the moving average the last line fit modelled
  double mean = 0.0;       // mean of the last line fit's residual
  double sigma = 0.0;      // its standard deviation
  double mse = 0.0;        // mean squared error of the last fit of either kind
  // The scan the panel's values were last fitted on: its generation and its file.
  long generation = -1;
  std::string fittedPath;
  int fittedScan = 0;  // its scan number, 0 for a two-column file
  // The lines of the last line fit and its shared width (MHz) with its standard error (0
  // when the width was held fixed): kept until the next fit or another scan.
  std::vector<FittedLine> lines;
  double fittedWidth = 0.0, fittedWidthError = 0.0;
  // The Lorentzian width (MHz, HWHM) of the last Lorentzian or Voigt fit, with its error.
  double fittedLorentzWidth = 0.0, fittedLorentzWidthError = 0.0;
  bool hasGaussianWidth = true, hasLorentzWidth = false;  // the widths the fitted shape has
  bool widthFitted = false;
  bool perLineWidth = false;  // the last fit gave each line its own widths (FittedLine)
  FitGuesses guesses;
  // The shape of the last line fit and its order, for a line drawn alone.
  LineShape fittedShape = LineShape::SecondDerivativeGaussian;
  int fittedDerivative = 0;
  bool operator==(const FitState&) const = default;
};

// The Loomis-Wood picture on the LM panel's canvas: its layout and the x grid (MHz) of the scan
// it was drawn from, so a click names a cell's frequencies even after another scan is loaded.
struct LoomisWoodShown {
  bool drawn = false;
  bool clicksConnected = false;
  LoomisWoodLayout layout;
  double start = 0.0, step = 0.0;
  long points = 0;
  long scanVersion = -1;  // LoadedScan::version of the scan drawn
};

// What the "Series" dock shows: its series, the members found in the catalog slot, their
// measurements, the member in the first row and the row selected.
struct SeriesShown {
  bool defined = false;  // members found: the rows can be drawn
  SeriesDefinition definition;
  std::vector<SeriesMember> members;
  std::vector<SeriesMeasurement> measured;  // one per member
  int top = 0;                              // the member in the first row
  int selected = 0;                         // the row Enter assigns in (0 = the first row)
  int rowsShown = 0;                        // rows in the last picture
  int rowHeight = 40;                       // pixels
  std::vector<EnvelopeColumn> scratch;
};

// The measured lines and what the line-list and assignment commands keep between calls.
// A label of a measured line on the graph: centred on (x, y) (MHz, data units).
struct LineLabel {
  double x = 0.0, y = 0.0;
  std::string text;
  bool operator==(const LineLabel&) const = default;
};

struct LineListState {
  PeakStore peaks;         // the measured lines of the last search (or picks)
  int labelFlag = 0;       // 1: checked lines are labelled on the graph
  int assignmentRows = 0;  // rows of the last assignment build
  // The rows of the last build as assignment-table rows, in list order ("OK" adds them).
  std::vector<AssignmentRow> offeredAssignments;
  std::vector<LineLabel> labels;  // the labels drawn (view.labelPlots draws them)
  bool operator==(const LineListState&) const = default;
};

// The redraw steps marked and not yet run, the open batches, and how often each step ran.
struct RedrawState {
  unsigned pending = 0;
  int batchDepth = 0;
  RedrawCounts counts;
};

// What was read and what was computed from it. The undo history keeps copies of it (values
// read from files are shared, not copied) and compares them, so every field is comparable:
// a new field needs its operator== (= default) and is then undone and redone with the rest.
struct Document {
  LoadedScan scan;
  int maxLines = kDefaultMaxLines;  // lines read from a data or catalog file, header included
  DescribingTexts texts;
  OverlayCurves overlays;
  FitState fit;
  CalculatorStore calc;
  LineListState lineLists;
  AssignmentTable assignments;  // the assignment table: what .lin files are written from
  bool operator==(const Document&) const = default;
};

// The peak finder's lines in the fit window as guesses, and what they were found from.
struct GuessCache {
  bool valid = false;
  std::vector<double> key;
  std::vector<FitGuess> found;
};

// The min/max pyramid of the plotted values (plottedValues), which the main graph and the
// "Series" dock draw their envelopes from: built once per column. The values' address, their
// count and the scan's version say whether it is still that column; `owner` keeps the scan's
// values (x, and the values unless conditioned) alive for the plots drawn from it.
struct PlottedPyramid {
  std::shared_ptr<const MinMaxPyramid> pyramid;
  std::shared_ptr<const void> owner;
  const double* values = nullptr;
  std::size_t points = 0;
  long version = -1;
  unsigned long generation = 0;  // ConditionedColumn::generation of conditioned values
};

// The parts of the document an undo, a redo or a finished fit replaced, for what the command
// files draw or list from them (Registry::addRedisplay).
struct DocumentChanged {
  bool overlays = false, fit = false, calc = false, assignments = false;
};
inline DocumentChanged documentChanged(const Document& before, const Document& after) {
  return {!(before.overlays == after.overlays), !(before.fit == after.fit),
          !(before.calc == after.calc), !(before.assignments == after.assignments)};
}

// The last peak search: what it searched with and what it left. While the peak store's
// content id and both lists' revisions are still those, the measured lines and the lists are
// the finder's own, with no change of the user's, and the same search finds them again (the
// undo history keeps only this record of them).
struct FoundPeaks {
  bool valid = false;
  PeakSearchSettings search;    // the threshold as searched (the automatic one included)
  double xlo = 0.0, xhi = 0.0;  // MHz, the range whose lines were kept
  int measuredHarmonic = 1, aliasedHarmonic = 1;  // the harmonic list's factor
  bool spectrum = false;          // a processed spectrum was searched (else nothing was)
  ConditionedColumn::Key column;  // which one
  std::uint64_t peaks = 0;        // PeakStore::contentId after the search
  std::uint64_t plainList = 0, harmonicList = 0;  // CheckList::revision after the search
};

// The smallest and largest plotted value in view, and the column and range they are of.
struct VisibleExtremes {
  struct Key {
    const double* values = nullptr;
    std::size_t points = 0;
    const void* scanValues = nullptr;
    long scanVersion = -1;
    ConditionedColumn::Key conditioned;
    long i0 = 0, i1 = -1;
    bool operator==(const Key&) const = default;
  };
  bool valid = false;
  Key key;
  double lo = 0.0, hi = 0.0;
};

// How the document is shown on the main graph and the Loomis-Wood canvas.
struct View {
  ConditionedColumn conditioned;
  PlottedPyramid plotted;
  ZoomHistory zoom;
  PlotHandles plots;
  std::vector<int> labelPlots;  // the graph's text plots of the checked lines' labels
  QString hintShown;            // the view hint the status line's notice shows (empty: none)
  int cursorRect = 0;           // handle of the rectangle between the cursors
  // A drawn scan whose points all lie outside the current range has no plot (handle 0) but
  // is still the scan on show: zooms, typed limits and "Auto to data" bring it back. Erase
  // and close end it.
  bool scanOutOfView = false;
  Appearance look;
  LoomisWoodShown loomisWood;
  SeriesShown series;
  GuessCache guessCache;
  RedrawState redraw;
  // The Curves list (curves.h): the items the user hid, by their ids, kept hidden when they
  // are drawn again; and whether the legend is shown.
  std::set<std::string> hiddenCurves;
  bool legendShown = true;
  // The residual pane under the graph is shown: the fitted model over the data, the data less
  // it in the pane.
  bool residualPane = false;
  std::vector<std::string> listedCurves;  // the ids of the dock's rows, in their order
  // The peak threshold the user set (NaN until then): a view whose y range holds it shows it
  // again, one that does not says so on the status line.
  double wantedThreshold = std::numeric_limits<double>::quiet_NaN();
  // The status notice shown while the threshold lies outside the view (empty when none), and
  // the notice it was put after (a read notice of the file just opened), shown again alone
  // when the threshold is back in view.
  std::string thresholdNotice;
  std::string noticeBeforeThreshold;
  FoundPeaks foundPeaks;
  VisibleExtremes visibleExtremes;  // the view hints' (redraw.cpp)

  double xlo() const { return zoom.current().xlo; }
  double xhi() const { return zoom.current().xhi; }
  double ylo() const { return zoom.current().ylo; }
  double yhi() const { return zoom.current().yhi; }
  // The scan is on show: drawn, or drawn and then left outside the range.
  bool scanShown() { return plots.scan() != 0 || scanOutOfView; }
};

// Where the next prompts start: the last paths and sizes the user gave them.
struct DialogMemory {
  std::string lineListPath;          // the line-list dialogs
  std::string assignmentPath;        // the assignment-file dialog
  std::string calculatorExportPath;  // the calculator's export dialog
  // The last size asked for a graph figure (File > Export > Graph Image): pixels and dpi.
  FigureSize figureSize;
};

struct Store {
  Document document;
  View view;
  DialogMemory dialogs;

  double xlo() const { return view.xlo(); }
  double xhi() const { return view.xhi(); }
  double ylo() const { return view.ylo(); }
  double yhi() const { return view.yhi(); }
  bool scanShown() { return view.scanShown(); }
};

}  // namespace mw
