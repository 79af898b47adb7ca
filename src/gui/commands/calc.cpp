// The spectrum calculator panel: every change of any of its inputs reloads both buffers from
// their sources and runs the whole pipeline again (the core's runCalculator), then redraws the
// chosen array on the main graph. Also storing the result, showing and hiding the panel, the
// scan loader of the calculator buffers, and the data ring's calculator items.
#include <QFormLayout>
#include <algorithm>
#include <optional>
#include <span>

#include "core/calc/buffer_scan.h"
#include "core/formats/format_from_path.h"
#include "core/spectrum/conditioning.h"
#include "gui/commands/commands.h"
#include "gui/controls.h"
#include "gui/panels.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/graph.h"
#include "gui/redraw.h"
#include "gui/workbench.h"

namespace mw {
namespace {

// What MATH_SHOW plots.
enum ShowChoice {
  kShowNone = 0,
  kShowBuffer1,
  kShowBuffer2,
  kShowStored,
  kShowResult,
  kShowFft,
  kShowIfft
};

// Data ring items.
constexpr int kRingBuffer1 = 1, kRingBuffer2 = 2, kRingStored = 3, kRingResult = 4, kRingFft = 5,
              kRingIfft = 6;

// The controls of one buffer on the panel.
struct BufferControls {
  QComboBox* source;
  QSpinBox* scanNumber;
  QComboBox* column;
  std::array<QDoubleSpinBox*, 6> poly;  // c0 .. c4, then x0
  QComboBox* unary;
  QDoubleSpinBox* scalar;
  QFormLayout* form;
};

BufferControls bufferControls(Workbench& wb, int buffer) {
  Ui::MATH& m = *wb.ui.math;
  if (buffer == 1)
    return {m.BUFFER1,     m.SCANBUFFER1,
            m.YCHOICE,     {m.POLY_1, m.POLY_2, m.POLY_3, m.POLY_4, m.POLY_5, m.POLY_6},
            m.UNARYCHOICE, m.SCALAR,
            m.f_buffer1};
  return {m.BUFFER2,       m.SCANBUFFER2,
          m.YCHOICE_2,     {m.POLY2_1, m.POLY2_2, m.POLY2_3, m.POLY2_4, m.POLY2_5, m.POLY2_6},
          m.UNARYCHOICE_2, m.SCALAR_2,
          m.f_buffer2};
}

BufferSource sourceOf(const BufferControls& b) {
  return static_cast<BufferSource>(std::clamp(ringValue(b.source), 0, 3));
}

// The buffer's column ring shows "1" .. "C" and selects `column`.
void setBufferColumns(QComboBox* ring, int C, int column) {
  C = std::max(C, 1);
  while (ringCount(ring) > C) removeRingItem(ring, ringCount(ring) - 1);
  while (ringCount(ring) < C)
    appendRingItem(ring, QString::number(ringCount(ring) + 1), ringCount(ring));
  setCtrlValue(ring, std::clamp(column, 0, C - 1));
}

// The scan loader of a calculator buffer: the scan whose number the buffer's control holds, in
// the current data file, with its own parse state (the displayed scan is not touched). Nothing
// when the data file is not a multi-scan file; at the end of the file the scan number goes
// back to the number of scans found and the "EOF" popup appears.
std::optional<BufferScan> loadScanForBuffer(Workbench& wb, const BufferControls& b) {
  const std::string& path = wb.store().texts.dataPath;
  if (path.empty()) return std::nullopt;
  const DataFormat format = dataFormatFromPath(path);
  if (format != DataFormat::MultiScan) return std::nullopt;
  const int wanted = b.scanNumber->value();
  if (wanted < 1) return std::nullopt;  // no scan 0: nothing is read
  std::string text;
  if (!readThroughSlot(wb, FileSlots::kData, path, text, "Spectrum Calculator"))
    return std::nullopt;
  Result<BufferScan> r = loadBufferScan(format, text, wanted, ringValue(b.column));
  if (!r) {
    if (r.error().kind == ErrorKind::EndOfFile) {
      setCtrlValue(b.scanNumber, r.error().scansFound);
      showMessage(wb, "EOF", "End of file reached");
    } else {
      showMessage(wb, "Spectrum Calculator", QString::fromStdString(r.error().text()));
    }
    return std::nullopt;
  }
  const int C = std::clamp(r->declaredC, 1, 9);
  setBufferColumns(b.column, C, ringValue(b.column));
  return std::move(*r);
}

BufferSettings readBuffer(Workbench& wb, const BufferControls& b, bool& loadedScan) {
  BufferSettings s;
  s.source = sourceOf(b);
  s.unary = static_cast<UnaryOp>(std::clamp(ringValue(b.unary), 0, 3));
  s.scalar = b.scalar->value();
  for (int k = 0; k < 5; ++k) s.coefficients[k] = b.poly[k]->value();
  s.offset = b.poly[5]->value();
  if (s.source == BufferSource::Scan) {
    s.scan = loadScanForBuffer(wb, b);
    loadedScan = s.scan.has_value();
  }
  return s;
}

std::span<const double> shownArray(const CalculatorStore& c, int choice) {
  const CalculatorState& st = c.state;
  switch (choice) {
    case kShowBuffer1:
      return st.buffer1;
    case kShowBuffer2:
      return st.buffer2;
    case kShowStored:
      return st.stored;
    case kShowResult:
      return st.result;
    case kShowFft:
      return c.forward.re;
    case kShowIfft:
      return c.filtered.re;
    default:
      return {};
  }
}

// The chosen array as a waveform on the grid of the scan last loaded into buffer 1.
void plotCalculatorChoice(Workbench& wb) {
  Store& s = wb.store();
  int& plot = s.plots.math();
  if (plot) plot = wb.graph().deletePlot(plot);
  const std::span<const double> y = shownArray(s.calc, ringValue(wb.ui.math->MATH_SHOW));
  if (y.empty()) return;
  const GridRecord& g = s.calc.state.grids[kGridBuffer1];
  plot = wb.graph().plotWaveform(y.data(), static_cast<long>(y.size()), g.start, g.step,
                                 s.look.plotType, false, s.look.mathColor);
}

int dataRingItem(Workbench& wb) { return ringValue(wb.ui.analy->DATARING); }

void runCalculatorPanel(Workbench& wb, const Event&) {
  Store& s = wb.store();
  CalculatorStore& c = s.calc;
  Ui::MATH& m = *wb.ui.math;
  applyCalculatorDimming(wb);

  CalculatorInputs in;
  bool loaded1 = false, loaded2 = false;
  in.buffer1 = readBuffer(wb, bufferControls(wb, 1), loaded1);
  in.buffer2 = readBuffer(wb, bufferControls(wb, 2), loaded2);
  in.binary = static_cast<BinaryOp>(std::clamp(ringValue(m.BINARY), 0, 4));
  in.rangeLow = wb.ui.scaling->X1->value();
  in.rangeHigh = wb.ui.scaling->X2->value();
  in.spacing = wb.ui.convo->INCREMENT->value();
  in.simulation = wb.simulation().y;
  if (Result<void> r = runCalculator(in, c.state); !r) {
    showMessage(wb, "Spectrum Calculator", QString::fromStdString(r.error().text()));
    return;
  }

  plotCalculatorChoice(wb);
  const int item = dataRingItem(wb);
  if ((item == kRingBuffer1 && loaded1) || (item == kRingBuffer2 && loaded2) || item == kRingResult)
    showCalculatorArray(wb, item);
}

void storeCalculatorResult(Workbench& wb, const Event&) {
  storeResult(wb.store().calc.state);
  if (dataRingItem(wb) == kRingStored) showCalculatorArray(wb, kRingStored);
}

void viewCalculator(Workbench& wb, const Event&) {
  setCtrlValue(wb.ui.analy->SHOWMATH, true);
  wb.showPanel("MATH", true);
}

}  // namespace

void applyCalculatorDimming(Workbench& wb) {
  Ui::MATH& m = *wb.ui.math;
  const bool binary = ringValue(m.BINARY) != 0;
  for (int buffer : {1, 2}) {
    const BufferControls b = bufferControls(wb, buffer);
    const BufferSource source = sourceOf(b);
    // The coefficient fields (and their labels) only while the source is a polynomial.
    for (QDoubleSpinBox* p : b.poly) b.form->setRowVisible(p, source == BufferSource::Polynomial);
    // The scan number and column only mean something for a scan; buffer 2's controls only
    // while a binary operation uses it.
    const bool used = buffer == 1 || binary;
    setDimmed(b.scanNumber, !used || source != BufferSource::Scan);
    setDimmed(b.column, !used || source != BufferSource::Scan);
    if (buffer == 2)
      for (QWidget* w : std::initializer_list<QWidget*>{b.source, b.unary, b.scalar})
        setDimmed(w, !used);
  }
}

void replaceCalculatorPlot(Workbench& wb, const double* x, const double* y, long n) {
  Store& s = wb.store();
  int& plot = s.plots.math();
  if (plot) plot = wb.graph().deletePlot(plot);
  if (n > 0) plot = wb.graph().plotXY(x, y, n, s.look.plotType, false, s.look.mathColor);
}

void showCalculatorArray(Workbench& wb, int item) {
  Store& s = wb.store();
  const CalculatorStore& c = s.calc;
  const CalculatorState& st = c.state;
  LoadedScan& scan = s.scan;
  const bool autoScale = wb.ui.scaling->X_Scaling->isChecked();
  if (item >= kRingBuffer1 && item <= kRingResult) {
    const std::vector<double>& y = item == kRingBuffer1   ? st.buffer1
                                   : item == kRingBuffer2 ? st.buffer2
                                   : item == kRingStored  ? st.stored
                                                          : st.result;
    if (y.empty()) return;
    const GridRecord& g = st.grids[item];
    const long n = static_cast<long>(y.size());
    scan.xy.resize(static_cast<std::size_t>(2 * n));
    for (long i = 0; i < n; ++i) scan.xy[i] = g.start + static_cast<double>(i) * g.step;
    std::copy(y.begin(), y.end(), scan.xy.begin() + n);
    scan.points = static_cast<int>(n);
    scan.start = g.start;
    scan.step = g.step;
    scan.xLayout = xLayoutOf(std::span<const double>(scan.xy.data(), static_cast<std::size_t>(n)));
  } else if (item == kRingFft || item == kRingIfft) {
    const Transform& t = item == kRingFft ? c.forward : c.filtered;
    if (t.re.empty() || !scan.complete()) return;
    // The transform's first npts values on the displayed scan's x values; a transform of a
    // shorter scan than the one now shown covers only its own length.
    const long n = std::min<long>(scan.points, t.size());
    scan.xy.resize(static_cast<std::size_t>(2 * n));  // keeps the first n x values
    std::copy(t.re.begin(), t.re.begin() + n, scan.xy.begin() + n);
    scan.points = static_cast<int>(n);
    scan.xLayout = xLayoutOf(std::span<const double>(scan.xy.data(), static_cast<std::size_t>(n)));
  } else {
    return;
  }
  scan.columns = 1;
  scan.shownColumn = 0;
  ++scan.version;
  redrawScan(wb, autoScale);
}

void registerCalculatorCommands(Registry& r) {
  r.add("Math", runCalculatorPanel);
  r.add("STORE_MATH", storeCalculatorResult);
  r.add("FV", viewCalculator);
  registerShowHidePair(r, "Show_Math", "Hide_Math", &Ui::Analy::SHOWMATH, "MATH");
}

}  // namespace mw
