#include "gui/workspace_state.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/workspace/value_ranges.h"
#include "core/workspace/workspace.h"
#include "gui/appearance_settings.h"
#include "gui/assignment_view.h"
#include "gui/calc_view.h"
#include "gui/catalog_session.h"
#include "gui/controls.h"
#include "gui/data_session.h"
#include "gui/fit_curves.h"
#include "gui/fit_table.h"
#include "gui/panel_settings.h"
#include "gui/panels.h"
#include "gui/platform/graph.h"
#include "gui/platform/widgets.h"
#include "gui/redraw.h"
#include "gui/series_dock.h"
#include "gui/workbench.h"
#include "gui/zoom_control.h"

namespace mw {
namespace {

std::string shortest(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// Sets a control to the workspace's value, forced into the control's range; a value outside
// it is said in a note naming the setting (the workspace's key).
class Clamper {
 public:
  explicit Clamper(std::vector<std::string>& notes) : notes_(notes) {}

  void set(QDoubleSpinBox* w, double v, const char* key) {
    note(key, v, w->minimum(), w->maximum());
    setCtrlValue(w, v);
  }
  void set(QSpinBox* w, int v, const char* key) {
    note(key, v, w->minimum(), w->maximum());
    setCtrlValue(w, v);
  }
  // A long value (the Loomis-Wood pixel counts) is said as written, then clamped.
  void set(QSpinBox* w, long v, const char* key) {
    note(key, static_cast<double>(v), w->minimum(), w->maximum());
    setCtrlValue(w, static_cast<int>(std::clamp<long>(v, w->minimum(), w->maximum())));
  }
  void set(QSlider* w, int v, const char* key) {
    note(key, v, w->minimum(), w->maximum());
    setCtrlValue(w, v);
  }
  void set(RealSlide* w, double v, const char* key) {
    note(key, v, w->minimum(), w->maximum());
    setCtrlValue(w, v);
  }
  // A ring takes only the values of its items: another value keeps the item shown.
  void set(QComboBox* w, int v, const char* key) {
    setCtrlValue(w, v);
    if (ringValue(w) != v)
      notes_.push_back(std::string(key) + " " + std::to_string(v) + " is not one of its choices; " +
                       std::to_string(ringValue(w)) + " is used");
  }

 private:
  // The note the CLI gives for the same value (valueRanges holds the controls' ranges).
  void note(const char* key, double v, double lo, double hi) {
    if (std::string n = outsideRangeNote(key, v, lo, hi); !n.empty())
      notes_.push_back(std::move(n));
  }
  std::vector<std::string>& notes_;
};

// Which slot, and with what, a catalog is opened: the slot's controls hold its settings while
// it is read, as a user would have set them.
void showSlotSetup(Workbench& wb, const CatalogSlotSetup& c, Clamper& set) {
  Ui::CONVO& p = *wb.ui.catalogPanel;
  set.set(p.FINEINT, c.fineIntensity, "catalogs.fine_intensity");
  set.set(p.COARSEINT, c.coarseExponent, "catalogs.coarse_intensity");
  set.set(p.LINEWIDTH, c.lineWidth, "catalogs.line_width");
  set.set(wb.ui.mainPanel->SHIFTER, c.shift, "catalogs.shift");
  showSlotColor(wb, c.color);
}

void keepSlotSetup(CatalogSlot& s, const CatalogSlotSetup& c) {
  s.fineIntensity = c.fineIntensity;
  s.coarseExponent = c.coarseExponent;
  s.color = c.color;
  s.lineWidth = c.lineWidth;
  s.shift = c.shift;
}

// The column ring holds at least `columns` items before a scan is read, so the column the
// workspace names can be selected; the read cuts the ring to the scan's columns.
void offerColumn(Workbench& wb, int column) {
  QComboBox* ring = wb.ui.mainPanel->YCHOICE_2;
  while (ringCount(ring) < column)
    appendRingItem(ring, QString::number(ringCount(ring) + 1), ringCount(ring));
  setCtrlValue(ring, column - 1);
}

void openData(Workbench& wb, const DataSetup& d, std::vector<std::string>& notes) {
  Ui::Analy& a = *wb.ui.mainPanel;
  if (d.file.resolved.empty()) {
    if (dataFileLoaded(wb)) closeDataFile(wb);
    return;
  }
  if (d.scan >= 1) setCtrlValue(a.SCANNUMBER, d.scan);
  const int column = std::max(1, d.column);
  offerColumn(wb, column);
  setRingIndex(a.DATARING, 0);
  if (!openDataPath(wb, QString::fromStdString(d.file.resolved))) {
    notes.push_back(d.file.resolved + " could not be read: no data file is shown");
    if (dataFileLoaded(wb)) closeDataFile(wb);
    return;
  }
  Store& s = wb.store();
  // A two-column file is one scan: scan 1 (what a workspace naming no scan asks for) is it.
  const bool onlyScan = s.document.scan.sourceScan == 0 && d.scan == 1;
  if (s.document.scan.sourceScan != d.scan && d.scan >= 1 && !onlyScan)
    notes.push_back("data.scan " + std::to_string(d.scan) + " was not read; scan " +
                    std::to_string(s.document.scan.sourceScan) + " is shown");
  if (s.document.scan.shownColumn + 1 != column)
    notes.push_back("data.column " + std::to_string(column) + " is not in " + d.file.resolved +
                    "; column " + std::to_string(s.document.scan.shownColumn + 1) + " is shown");
}

void openCatalogs(Workbench& wb, const Workspace& w, Clamper& set,
                  std::vector<std::string>& notes) {
  CatalogStore& cs = wb.catalogs();
  for (int slot = 0; slot < CatalogStore::kSlots; ++slot) closeCatalogSlot(wb, slot);
  if (w.partitionSum != 0.0) cs.partitionSum = w.partitionSum;
  int lastOpened = -1;
  for (int slot = 0; slot < CatalogStore::kSlots; ++slot) {
    const CatalogSlotSetup& c = w.catalogs[slot];
    CatalogSlot& s = cs.bySlot[slot];
    if (c.file.resolved.empty()) {
      keepSlotSetup(s, c);
      continue;
    }
    showSlotSetup(wb, c, set);
    setRingIndex(wb.ui.mainPanel->CATRING, itemOfSlot(wb, slot));
    if (!openCatalogInSlot(
            wb, slot, QString::fromStdString(c.file.resolved),
            w.partitionSum != 0.0 ? std::optional<double>(w.partitionSum) : std::nullopt)) {
      notes.push_back(c.file.resolved + " could not be read: catalog slot " + std::to_string(slot) +
                      " is left empty");
      keepSlotSetup(s, c);
      continue;
    }
    // The workspace's values, also those a control would have rounded or clamped.
    keepSlotSetup(s, c);
    rebuildSlotRingLabel(wb, slot);
    if (!c.shown)
      notes.push_back("catalog slot " + std::to_string(slot) +
                      " was saved hidden; the program shows every open catalog");
    lastOpened = slot;
  }
  const int selected = std::clamp(static_cast<int>(w.appearance.number("view/selectedCatalogSlot")
                                                       .value_or(lastOpened >= 0 ? lastOpened : 0)),
                                  0, CatalogStore::kSlots - 1);
  setRingIndex(wb.ui.mainPanel->CATRING, itemOfSlot(wb, selected));
  restoreSlotSettings(wb, cs.bySlot[selected]);
}

void applyViewSettings(Workbench& wb, const ViewSettings& v, Clamper& set) {
  Panels& ui = wb.ui;
  set.set(ui.dataSettingsPanel->DERIV, v.conditioning.derivative, "view_settings.derivative");
  set.set(ui.dataSettingsPanel->SMOOTH, v.conditioning.smoothing, "view_settings.smoothing");
  set.set(ui.catalogPanel->Temperature, v.temperature, "view_settings.temperature");
  set.set(ui.catalogPanel->harm, v.measuredHarmonic, "view_settings.measured_harmonic");
  set.set(ui.catalogPanel->harm_1, v.aliasedHarmonic, "view_settings.aliased_harmonic");
  set.set(ui.catalogPanel->HARM_PCT, v.harmonicPercent, "view_settings.harmonic_percent");
  setCtrlValue(ui.catalogPanel->SCALESTICKS, v.scaleSticksToView);
  setCtrlValue(ui.catalogPanel->SCALESIM, v.scaleSimulationToView);
  set.set(ui.catalogPanel->CatStyle, static_cast<int>(v.simulation), "view_settings.simulation");
  set.set(ui.catalogPanel->TYPE, static_cast<int>(v.shape), "view_settings.shape");
  set.set(ui.catalogPanel->SIMDERIV, v.simulationDerivative, "view_settings.shape_derivative");
  set.set(ui.catalogPanel->SIMLORENTZ, v.simulationLorentzWidth, "view_settings.lorentz_width");
  set.set(ui.catalogPanel->INCREMENT, v.spacing, "view_settings.spacing");
  set.set(ui.dataSettingsPanel->WIDTH, v.peakWidth, "view_settings.peak_width");
  setCtrlValue(ui.dataSettingsPanel->PEAKVALLEY, v.polarity == PeakPolarity::Valleys);
  setCtrlValue(ui.scalingPanel->FITYDATA, v.fitYToData);
  ui.mainPanel->AutoThreshold->setChecked(v.autoThreshold);
  CatalogStore& cs = wb.catalogs();
  cs.simulationMode = readViewSettings(wb).simulation;
  setDimmed(ui.catalogPanel->TYPE, cs.simulationMode == SimMode::None);
  cs.measuredHarmonic = ui.catalogPanel->harm->value();
  cs.aliasedHarmonic = ui.catalogPanel->harm_1->value();
}

// The zoom levels, the range and the cursors; the scaling mode comes after, so the redraw
// keeps the restored range.
void applyView(Workbench& wb, const ViewState& v) {
  Store& s = wb.store();
  ZoomHistory& z = s.view.zoom;
  if (v.zoomBack.empty()) {
    z.reset(v.range);
  } else {
    z.reset(v.zoomBack.front());
    // Taken as saved: no widening beyond the narrowest x span any zoom makes.
    for (std::size_t k = 1; k < v.zoomBack.size(); ++k) z.push(v.zoomBack[k], 0.0);
    z.push(v.range, 0.0);
  }
  applyNewLevel(wb);
  showLimits(wb);
  Graph& g = wb.graph();
  g.setCursorPos(1, v.cursors[0].x, v.cursors[0].y);
  g.setCursorPos(2, v.cursors[1].x, v.cursors[1].y);
  showCursorReadouts(wb);
}

// userSet: the user chose the threshold, which then stays through later views; otherwise it
// is where the view's range put it and follows the range as before.
void applyThreshold(Workbench& wb, double threshold, bool userSet,
                    std::vector<std::string>& notes) {
  Store& s = wb.store();
  if (!std::isfinite(threshold)) return;
  RealSlide* slide = wb.ui.mainPanel->THRESHOLD;
  setCtrlValue(slide, threshold);
  if (!userSet) return;
  s.view.wantedThreshold = threshold;
  if (slide->value() != threshold && !wb.ui.mainPanel->AutoThreshold->isChecked())
    notes.push_back("view_settings.threshold " + shortest(threshold) +
                    " lies outside the view's y range; the peak finder uses " +
                    shortest(slide->value()) + " there");
}

void applyFit(Workbench& wb, const FitSetup& f, Clamper& set) {
  Ui::FitLines& p = *wb.ui.fitPanel;
  set.set(p.ConstBase, f.baseline[0], "fit.baseline[0]");
  set.set(p.Linear_Base, f.baseline[1], "fit.baseline[1]");
  set.set(p.Quadbase, f.baseline[2], "fit.baseline[2]");
  set.set(p.Cubase, f.baseline[3], "fit.baseline[3]");
  set.set(p.Shiftbase, f.baseline[4], "fit.baseline[4]");
  set.set(p.NUMPARMS, f.baselineTerms, "fit.baseline_terms");
  set.set(p.LineChoice, static_cast<int>(f.lineShape), "fit.line_shape");
  set.set(p.Linewidth, f.lineWidth, "fit.line_width");
  set.set(p.LineDerivative, f.derivative, "fit.derivative");
  set.set(p.LorentzWidth, f.lorentzWidth, "fit.lorentz_width");
  set.set(p.MaxIt, f.maxIterations, "fit.max_iterations");
  setCtrlValue(p.FITWIDTH, f.fitWidth);
  setCtrlValue(p.PERLINEWIDTH, f.perLineWidth);
  wb.store().document.fit.linewidth = p.Linewidth->value();
  showResidualPane(wb, f.residualPane);
}

// The guesses a workspace file keeps, into the document (a file opened; an undo puts the
// document back itself, so the undo's workspace settings leave them alone).
void applyFitGuesses(Workbench& wb, const FitSetup& f) {
  FitGuesses& guesses = wb.store().document.fit.guesses;
  guesses = FitGuesses{};
  guesses.steered = f.guessesSteered;
  for (const FitGuessSetup& g : f.guesses)
    guesses.lines.push_back(
        {g.centre,
         g.amplitude,
         g.gaussianWidth,
         g.lorentzWidth,
         {g.holdCentre, g.holdAmplitude, g.holdGaussianWidth, g.holdLorentzWidth}});
  showFittedLines(wb);  // the guesses' rows and boxes
}

// The last line fit, while it belongs to the scan shown: its lines, widths and curves.
FitResult captureFitResult(const Store& st) {
  FitResult r;
  const FitState& f = st.document.fit;
  const OverlayCurves& c = st.document.overlays;
  if (f.lines.empty() || f.generation != st.document.scan.generation) return r;
  r.scanFile = QFileInfo(QString::fromStdString(f.fittedPath)).fileName().toStdString();
  r.scanNumber = f.fittedScan;
  for (const FittedLine& l : f.lines)
    r.lines.push_back({l.centre, l.centreError, l.amplitude, l.amplitudeError, l.gaussianWidth,
                       l.gaussianWidthError, l.lorentzWidth, l.lorentzWidthError});
  r.perLineWidth = f.perLineWidth;
  r.width = f.fittedWidth;
  r.widthError = f.fittedWidthError;
  r.lorentzWidth = f.fittedLorentzWidth;
  r.lorentzWidthError = f.fittedLorentzWidthError;
  r.hasGaussianWidth = f.hasGaussianWidth;
  r.hasLorentzWidth = f.hasLorentzWidth;
  r.widthFitted = f.widthFitted;
  r.mean = f.mean;
  r.sigma = f.sigma;
  r.mse = f.mse;
  r.smoothWidth = f.smoothWidth;
  r.lineShape = f.fittedShape;
  r.derivative = f.fittedDerivative;
  if (c.generation == st.document.scan.generation && c.fitY.size() == c.fitX.size()) {
    r.curveX = c.fitX;
    r.curveLines = c.fitY;
    if (c.fit2Y.size() == c.fitX.size()) r.curveResidual = c.fit2Y;
    if (c.fitBaseline.size() == c.fitX.size()) r.curveBaseline = c.fitBaseline;
    for (int k : c.linesAlone)
      if (k < static_cast<int>(f.lines.size())) r.linesAlone.push_back(k);
  }
  return r;
}

// A kept fit back on the scan just opened, drawn and tabled as the fit left it, and labelled
// with the scan it was fitted on. With no scan open there is nothing it belongs to.
void applyFitResult(Workbench& wb, const FitResult& r) {
  Store& st = wb.store();
  if (r.lines.empty() || st.document.scan.sourcePath.empty()) return;
  const Document before = st.document;
  FitState& f = st.document.fit;
  f.lines.clear();
  for (const FitResultLine& l : r.lines)
    f.lines.push_back({l.centre, l.centreError, l.amplitude, l.amplitudeError, l.gaussianWidth,
                       l.gaussianWidthError, l.lorentzWidth, l.lorentzWidthError});
  f.perLineWidth = r.perLineWidth;
  f.fittedWidth = r.width;
  f.fittedWidthError = r.widthError;
  f.fittedLorentzWidth = r.lorentzWidth;
  f.fittedLorentzWidthError = r.lorentzWidthError;
  f.hasGaussianWidth = r.hasGaussianWidth;
  f.hasLorentzWidth = r.hasLorentzWidth;
  f.widthFitted = r.widthFitted;
  f.mean = r.mean;
  f.sigma = r.sigma;
  f.mse = r.mse;
  f.smoothWidth = r.smoothWidth;
  f.fittedShape = r.lineShape;
  f.fittedDerivative = r.derivative;
  f.generation = st.document.scan.generation;
  f.fittedPath = st.document.scan.sourcePath;
  f.fittedScan = r.scanNumber;
  OverlayCurves& c = st.document.overlays;
  c.fitX = r.curveX;
  c.fitY = r.curveLines;
  c.fit2Y = r.curveResidual;
  c.fitBaseline = r.curveBaseline;
  c.paneY = lessModel(c);
  c.linesAlone = r.linesAlone;
  c.generation = st.document.scan.generation;
  // Drawn and tabled by the fit's own redisplay, as after an undo.
  const DocumentChanged changed = documentChanged(before, st.document);
  for (const auto& show : wb.registry().redisplays()) show(wb, changed);
  // Its statistics as the fit showed them.
  QTableWidget* stats = wb.ui.fitPanel->TABLE;
  stats->setItem(0, 1, new QTableWidgetItem(QString::number(r.sigma, 'g', 6)));
  stats->setItem(1, 1, new QTableWidgetItem(QString::number(r.mse, 'g', 6)));
  const QString file = QString::fromStdString(r.scanFile);
  const QString where =
      r.scanNumber > 0 ? QString("scan %1 of %2").arg(r.scanNumber).arg(file) : file;
  wb.ui.fitPanel->FitProgress->setText("Fitted on " + where + " (kept with the workspace).");
}

void applyLoomisWood(Workbench& wb, const LoomisWoodSetup& l, Clamper& set) {
  Ui::LM& p = *wb.ui.loomisWoodPanel;
  const LoomisWoodSettings& s = l.settings;
  set.set(p.LMWidth, s.widthMHz, "loomis_wood.width");
  set.set(p.LMSkip, s.skipMHz, "loomis_wood.skip");
  set.set(p.LMOffset, s.offsetMHz, "loomis_wood.offset");
  set.set(p.LMAmp, s.amplitude, "loomis_wood.amplitude");
  set.set(p.PixelWidth, s.pixelWidth, "loomis_wood.pixel_width");
  set.set(p.PixelHeight, s.pixelHeight, "loomis_wood.pixel_height");
  set.set(p.MaxWidth, s.maxColumns, "loomis_wood.max_columns");
  set.set(p.MaxHeight, s.maxRows, "loomis_wood.max_rows");
  set.set(p.LMStep, l.arrowStep, "loomis_wood.arrow_step");
  for (QWidget* w : {static_cast<QWidget*>(p.LMOffset), static_cast<QWidget*>(p.LMSkip),
                     static_cast<QWidget*>(p.LMWidth), static_cast<QWidget*>(p.LMAmp)})
    setCtrlStep(w, p.LMStep->value());
}

void applyCalculator(Workbench& wb, const CalculatorSetup& c, Clamper& set) {
  for (int buffer : {1, 2}) {
    const BufferControls b = bufferControls(wb, buffer);
    const CalcBufferSetup& s = c.buffers[buffer - 1];
    set.set(b.source, static_cast<int>(s.source), "calculator.buffers.source");
    set.set(b.scanNumber, s.scan, "calculator.buffers.scan");
    // The column ring lists the columns of a scan read into the buffer; before one is read it
    // offers only the first.
    setCtrlValue(b.column, s.column - 1);
    for (int k = 0; k < 5; ++k)
      set.set(b.poly[k], s.coefficients[k], "calculator.buffers.coefficients");
    set.set(b.poly[5], s.offset, "calculator.buffers.offset");
    set.set(b.unary, static_cast<int>(s.unary), "calculator.buffers.unary");
    set.set(b.scalar, s.scalar, "calculator.buffers.scalar");
  }
  Ui::MATH& m = *wb.ui.calculatorPanel;
  set.set(m.BINARY, static_cast<int>(c.binary), "calculator.binary");
  set.set(m.MATH_SHOW, c.show, "calculator.show");
  applyCalculatorDimming(wb);
}

void applyLines(Workbench& wb, const LineListSetup& l, Clamper& set) {
  DialogMemory& s = wb.store().dialogs;
  s.lineListPath = l.lineListFile.resolved.empty() ? l.lineListFile.path : l.lineListFile.resolved;
  s.assignmentPath =
      l.assignmentFile.resolved.empty() ? l.assignmentFile.path : l.assignmentFile.resolved;
  // Both measured-line panels share the error window and the intensity threshold.
  set.set(wb.ui.linesPanel->ERROR, l.errorWindow, "lines.error_window");
  set.set(wb.ui.linesPanel->Threshass, l.intensityThreshold, "lines.intensity_threshold");
  setCtrlValue(wb.ui.harmonicLinesPanel->ERROR, wb.ui.linesPanel->ERROR->value());
  setCtrlValue(wb.ui.harmonicLinesPanel->Threshass, wb.ui.linesPanel->Threshass->value());
}

FileRef fileAt(const std::string& path) {
  FileRef f;
  if (!path.empty()) f.path = absolutePath(path);
  return f;
}

}  // namespace

Workspace captureWorkspace(Workbench& wb) {
  Workspace w;
  Store& st = wb.store();
  Panels& ui = wb.ui;
  if (dataFileLoaded(wb)) w.data.file = fileAt(st.document.scan.sourcePath);
  w.data.scan = dataFileLoaded(wb) && st.document.scan.sourceScan >= 0
                    ? st.document.scan.sourceScan
                    : ui.mainPanel->SCANNUMBER->value();
  w.data.column = st.document.scan.shownColumn + 1;
  w.data.lineLimit = st.document.maxLines;

  const CatalogStore& cs = wb.catalogs();
  for (int slot = 0; slot < CatalogStore::kSlots; ++slot) {
    const CatalogSlot& s = cs.bySlot[slot];
    CatalogSlotSetup& c = w.catalogs[slot];
    if (catalogSlotOpen(wb, slot)) {
      c.file = fileAt(s.path);
      c.format = catalogFormatFromPath(s.path);
    }
    c.shift = s.shift;
    c.coarseExponent = s.coarseExponent;
    c.fineIntensity = s.fineIntensity;
    c.color = s.color;
    c.lineWidth = s.lineWidth;
    c.shown = true;
  }
  w.partitionSum = cs.partitionSum;

  w.viewSettings = readViewSettings(wb);
  // The threshold the user set, which a view that holds it shows again.
  if (std::isfinite(st.view.wantedThreshold)) w.viewSettings.threshold = st.view.wantedThreshold;

  ViewState& v = w.view;
  v.range = st.view.zoom.current();
  for (int k = 0; k < st.view.zoom.depth(); ++k) v.zoomBack.push_back(st.view.zoom.level(k));
  v.scaling = ui.scalingPanel->X_Scaling->isChecked() ? ScalingMode::Auto : ScalingMode::Manual;
  for (int c = 0; c < 2; ++c) {
    const QPointF p = wb.graph().cursorPos(c + 1);
    v.cursors[c] = {p.x(), p.y()};
  }

  w.appearance = captureAppearance(wb);
  // What the view shows beside the named sections: the box between the cursors, the slot the
  // catalog ring has selected, and whether the threshold is one the user set (it then stays
  // through later views) or the one the view's range gave.
  w.appearance.set("view/cursorBox", st.view.cursorRect != 0);
  w.appearance.set("view/selectedCatalogSlot", static_cast<double>(selectedSlot(wb)));
  w.appearance.set("view/thresholdSet", std::isfinite(st.view.wantedThreshold));

  const Ui::FitLines& f = *ui.fitPanel;
  w.fit.baseline = {f.ConstBase->value(), f.Linear_Base->value(), f.Quadbase->value(),
                    f.Cubase->value(), f.Shiftbase->value()};
  w.fit.baselineTerms = ringValue(f.NUMPARMS);
  const int shape = ringValue(f.LineChoice);
  w.fit.lineShape = shape == 0   ? LineShape::Gaussian
                    : shape == 2 ? LineShape::Lorentzian
                    : shape == 3 ? LineShape::Voigt
                                 : LineShape::SecondDerivativeGaussian;
  w.fit.derivative = ringValue(f.LineDerivative);
  w.fit.lineWidth = f.Linewidth->value();
  w.fit.lorentzWidth = f.LorentzWidth->value();
  w.fit.maxIterations = f.MaxIt->value();
  w.fit.fitWidth = f.FITWIDTH->isChecked();
  w.fit.perLineWidth = f.PERLINEWIDTH->isChecked();
  w.fit.guessesSteered = st.document.fit.guesses.steered;
  for (const FitGuess& g : st.document.fit.guesses.lines)
    w.fit.guesses.push_back({g.centre, g.amplitude, g.gaussianWidth, g.lorentzWidth, g.hold.centre,
                             g.hold.amplitude, g.hold.gaussianWidth, g.hold.lorentzWidth});
  w.fit.residualPane = st.view.residualPane;

  const Ui::LM& lm = *ui.loomisWoodPanel;
  LoomisWoodSettings& l = w.loomisWood.settings;
  l.widthMHz = lm.LMWidth->value();
  l.skipMHz = lm.LMSkip->value();
  l.offsetMHz = lm.LMOffset->value();
  l.amplitude = lm.LMAmp->value();
  l.pixelWidth = lm.PixelWidth->value();
  l.pixelHeight = lm.PixelHeight->value();
  l.maxColumns = lm.MaxWidth->value();
  l.maxRows = lm.MaxHeight->value();
  w.loomisWood.arrowStep = lm.LMStep->value();
  w.series = captureSeriesSetup(wb);

  for (int buffer : {1, 2}) {
    const BufferControls b = bufferControls(wb, buffer);
    CalcBufferSetup& s = w.calculator.buffers[buffer - 1];
    s.source = sourceOf(b);
    s.scan = b.scanNumber->value();
    s.column = ringValue(b.column) + 1;
    for (int k = 0; k < 5; ++k) s.coefficients[k] = b.poly[k]->value();
    s.offset = b.poly[5]->value();
    s.unary = static_cast<UnaryOp>(std::clamp(ringValue(b.unary), 0, 3));
    s.scalar = b.scalar->value();
  }
  w.calculator.binary =
      static_cast<BinaryOp>(std::clamp(ringValue(ui.calculatorPanel->BINARY), 0, 4));
  w.calculator.show = ringValue(ui.calculatorPanel->MATH_SHOW);

  w.lines.lineListFile = fileAt(st.dialogs.lineListPath);
  w.lines.assignmentFile = fileAt(st.dialogs.assignmentPath);
  w.lines.errorWindow = ui.linesPanel->ERROR->value();
  w.lines.intensityThreshold = ui.linesPanel->Threshass->value();
  w.assignments = st.document.assignments;
  w.fitResult = captureFitResult(st);
  return w;
}

void applyWorkspaceSettings(Workbench& wb, const Workspace& w, bool withView,
                            const Workspace* shown) {
  std::vector<std::string> notes;  // the values were the bench's own: nothing to clamp
  Clamper set(notes);
  Store& st = wb.store();
  QAbstractButton* autoScale = wb.ui.scalingPanel->X_Scaling;
  st.document.maxLines = std::max(1, w.data.lineLimit);
  if (w.data.scan >= 1) setCtrlValue(wb.ui.mainPanel->SCANNUMBER, w.data.scan);
  wb.catalogs().partitionSum = w.partitionSum;
  // A part the panels show as it is already is not set again.
  if (!shown || !(shown->viewSettings == w.viewSettings))
    applyViewSettings(wb, w.viewSettings, set);
  applyAppearance(wb, w.appearance, notes);
  if (withView) {
    setCtrlValue(autoScale, false);
    applyView(wb, w.view);
    setCtrlValue(autoScale, w.view.scaling == ScalingMode::Auto);
    setAutoScalingDimming(wb, autoScale->isChecked());
  }
  const bool thresholdSet = w.appearance.flag("view/thresholdSet").value_or(true);
  if (!thresholdSet) st.view.wantedThreshold = std::numeric_limits<double>::quiet_NaN();
  applyThreshold(wb, w.viewSettings.threshold, thresholdSet, notes);
  if (!shown || !(shown->fit == w.fit)) applyFit(wb, w.fit, set);
  if (!shown || !(shown->loomisWood == w.loomisWood)) applyLoomisWood(wb, w.loomisWood, set);
  if (!shown || !(shown->calculator == w.calculator)) applyCalculator(wb, w.calculator, set);
  applyLines(wb, w.lines, set);
}

void applyWorkspace(Workbench& wb, const Workspace& w, std::vector<std::string>& notes) {
  // One redraw at the end, of everything set here.
  RedrawBatch batch(wb);
  Clamper set(notes);
  Store& st = wb.store();
  QAbstractButton* autoScale = wb.ui.scalingPanel->X_Scaling;

  st.document.maxLines = std::max(1, w.data.lineLimit);
  // Read with the scaling manual, so the read keeps the range restored below instead of
  // fitting a new one; the saved scaling mode is set once the range is in place. A workspace
  // with no view shows the scan as a read shows it.
  if (w.viewSaved) setCtrlValue(autoScale, false);
  openData(wb, w.data, notes);
  openCatalogs(wb, w, set, notes);
  // After the reads: a scan read sets the simulation spacing to its own point spacing.
  applyViewSettings(wb, w.viewSettings, set);
  applyAppearance(wb, w.appearance, notes);
  if (w.viewSaved) applyView(wb, w.view);
  if (st.view.cursorRect) st.view.cursorRect = wb.graph().deletePlot(st.view.cursorRect);
  setCtrlValue(autoScale, w.view.scaling == ScalingMode::Auto);
  setAutoScalingDimming(wb, autoScale->isChecked());
  applyThreshold(wb, w.viewSettings.threshold,
                 w.appearance.flag("view/thresholdSet").value_or(true), notes);
  applyFit(wb, w.fit, set);
  applyFitGuesses(wb, w.fit);
  applyLoomisWood(wb, w.loomisWood, set);
  applyCalculator(wb, w.calculator, set);
  applyLines(wb, w.lines, set);
  st.document.assignments = w.assignments;
  showAssignmentTable(wb);
  applyFitResult(wb, w.fitResult);
  markRedraw(wb, kRedrawView);
  // Drawn now, so what is captured of the bench after this is what the redraw made of it.
  flushRedraw(wb);
  // The series dock finds its members in the catalogs and draws from the column just drawn.
  applySeriesSetup(wb, w.series);
  // The box between the cursors over the plots, as a cursor moved last would draw it.
  if (w.appearance.flag("view/cursorBox").value_or(false)) drawCursorRectangle(wb);
}

}  // namespace mw
