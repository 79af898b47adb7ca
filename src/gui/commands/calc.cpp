// The spectrum calculator panel: every change of any of its inputs reloads both buffers from
// their sources and runs the whole pipeline again (the core's runCalculator), then redraws the
// chosen array on the main graph. Also storing the result, showing and hiding the panel and
// the scan loader of the calculator buffers.
#include <QFormLayout>
#include <algorithm>
#include <optional>
#include <span>

#include "core/calc/buffer_scan.h"
#include "core/formats/format_from_path.h"
#include "core/spectrum/conditioning.h"
#include "gui/calc_view.h"
#include "gui/commands/registration.h"
#include "gui/controls.h"
#include "gui/data_session.h"
#include "gui/messages.h"
#include "gui/panels.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/graph.h"
#include "gui/redraw.h"
#include "gui/show_hide.h"
#include "gui/status_line.h"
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
  const std::string& path = wb.store().document.texts.dataPath;
  if (path.empty()) return std::nullopt;
  const DataFormat format = dataFormatFromPath(path);
  if (format != DataFormat::MultiScan) return std::nullopt;
  const int wanted = b.scanNumber->value();
  if (wanted < 1) return std::nullopt;  // no scan 0: nothing is read
  std::optional<FileBytes> bytes = readWholeFile(wb, path, "Spectrum Calculator");
  if (!bytes) return std::nullopt;
  Result<BufferScan> r = loadBufferScan(format, bytes->view(), wanted, ringValue(b.column));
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
  int& plot = s.view.plots.calculator();
  if (plot) plot = wb.graph().deletePlot(plot);
  const std::span<const double> y =
      shownArray(s.document.calc, ringValue(wb.ui.calculatorPanel->MATH_SHOW));
  if (y.empty()) return;
  const GridRecord& g = s.document.calc.state.grids[kGridBuffer1];
  plot = wb.graph().plotWaveform(y.data(), static_cast<long>(y.size()), g.start, g.step,
                                 s.view.look.plotType, false, s.view.look.mathColor);
}

int dataRingItem(Workbench& wb) { return ringValue(wb.ui.mainPanel->DATARING); }

// A result shorter than the scan is cut by its shortest buffer: the status line names it, so
// the missing end of the trace is not taken for a fault ("buffer 2 holds 3990 points: the
// result has 3990").
void tellShortResult(Workbench& wb, BinaryOp binary) {
  Store& s = wb.store();
  const CalculatorState& st = s.document.calc.state;
  const std::size_t n = st.result.size();
  std::size_t scan = st.buffer1.size();
  if (s.scanShown()) scan = std::max(scan, static_cast<std::size_t>(s.document.scan.pointCount));
  if (n == 0 || n >= scan) return;
  int shortest = 0;
  if (binary != BinaryOp::None && st.buffer2.size() == n)
    shortest = 2;
  else if (st.buffer1.size() == n)
    shortest = 1;
  if (shortest == 0) return;
  wb.statusLine().showNotice(QStringLiteral("buffer %1 holds %2 points: the result has %3")
                                 .arg(shortest)
                                 .arg(static_cast<qulonglong>(n))
                                 .arg(static_cast<qulonglong>(n)));
}

void runCalculatorPanel(Workbench& wb, const Event&) {
  Store& s = wb.store();
  CalculatorStore& c = s.document.calc;
  Ui::MATH& m = *wb.ui.calculatorPanel;
  applyCalculatorDimming(wb);

  CalculatorInputs in;
  bool loaded1 = false, loaded2 = false;
  in.buffer1 = readBuffer(wb, bufferControls(wb, 1), loaded1);
  in.buffer2 = readBuffer(wb, bufferControls(wb, 2), loaded2);
  in.binary = static_cast<BinaryOp>(std::clamp(ringValue(m.BINARY), 0, 4));
  in.rangeLow = wb.ui.scalingPanel->X1->value();
  in.rangeHigh = wb.ui.scalingPanel->X2->value();
  in.spacing = wb.ui.catalogPanel->INCREMENT->value();
  in.simulation = wb.simulation().y;
  if (Result<void> r = runCalculator(in, c.state); !r) {
    showMessage(wb, "Spectrum Calculator", QString::fromStdString(r.error().text()));
    return;
  }

  plotCalculatorChoice(wb);
  tellShortResult(wb, in.binary);
  const int item = dataRingItem(wb);
  if ((item == kRingBuffer1 && loaded1) || (item == kRingBuffer2 && loaded2) || item == kRingResult)
    showCalculatorArray(wb, item);
}

void storeCalculatorResult(Workbench& wb, const Event&) {
  storeResult(wb.store().document.calc.state);
  if (dataRingItem(wb) == kRingStored) showCalculatorArray(wb, kRingStored);
}

void viewCalculator(Workbench& wb, const Event&) {
  setCtrlValue(wb.ui.mainPanel->SHOWMATH, true);
  wb.showPanel("MATH", true);
}

}  // namespace

void registerCalculatorCommands(Registry& r) {
  r.add("Math", runCalculatorPanel);
  r.add("STORE_MATH", storeCalculatorResult);
  r.add("FV", viewCalculator);
  registerShowHidePair(r, "Show_Math", "Hide_Math", &Ui::Analy::SHOWMATH, "MATH");
  // After an undo: the calculator's trace of the document put back.
  r.addRedisplay([](Workbench& wb, const DocumentChanged& changed) {
    if (changed.calc) plotCalculatorChoice(wb);
  });
}

}  // namespace mw
