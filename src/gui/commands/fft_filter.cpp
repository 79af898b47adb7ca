// The calculator's FFT filter: `FT` transforms the displayed scan (its raw selected column),
// `IFFT` transforms it again, weights the harmonics with the stepped low- or high-pass chosen
// in a dialog, transforms back and puts the filtered scan into the calculator result.
#include "core/calc/fft_filter.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/calc/calculator.h"
#include "core/calc/filter_description.h"
#include "core/text/parse_answer.h"
#include "gui/calc_view.h"
#include "gui/commands/registration.h"
#include "gui/controls.h"
#include "gui/messages.h"
#include "gui/panels.h"
#include "gui/platform/dialogs.h"
#include "gui/redraw.h"
#include "gui/status_line.h"
#include "gui/workbench.h"

namespace mw {
namespace {

constexpr int kShowFft = 5, kShowIfft = 6;

// The forward transform of the displayed scan into the store; false (with a message) when
// there is no scan to transform.
bool transformDisplayedScan(Workbench& wb) {
  Store& s = wb.store();
  const LoadedScan& scan = s.document.scan;
  if (!scan.complete()) {
    showMessage(wb, "FFT", "No scan is loaded: open a data file before the FFT.");
    return false;
  }
  Result<Transform> t = forwardTransform(
      std::span<const double>(scan.shownY(), static_cast<std::size_t>(scan.pointCount)));
  if (!t) {
    showMessage(wb, "FFT", QString::fromStdString(t.error().text()));
    return false;
  }
  s.document.calc.forward = std::move(*t);
  if (ringValue(wb.ui.mainPanel->DATARING) == kRingFft) showCalculatorArray(wb, kRingFft);
  if (ringValue(wb.ui.calculatorPanel->MATH_SHOW) == kShowFft) {
    const long n = std::min<long>(s.document.scan.pointCount, s.document.calc.forward.size());
    replaceCalculatorPlot(wb, s.document.scan.x(), s.document.calc.forward.re.data(), n);
  }
  return true;
}

void transformScan(Workbench& wb, const Event&) { transformDisplayedScan(wb); }

// The dialog's tooltips and the line under its choice: what the chosen filter with the count
// typed (or the one kept, for a text without a number) does to the displayed scan.
ChoiceNotes filterNotes(const Store& s) {
  ChoiceNotes notes;
  notes.tips = {QString::fromStdString(filterTip(FilterKind::LowPass)),
                QString::fromStdString(filterTip(FilterKind::HighPass)),
                QStringLiteral("Close without filtering: the calculator result stays as it is")};
  const long numFT = s.document.calc.forward.size();
  const double step = std::fabs(s.document.scan.step);
  const long kept = s.document.calc.filterHarmonics;
  notes.describe = [numFT, step, kept](int button, const QString& text) {
    const std::optional<int> typed = leadingInt(text.toStdString());
    const long harmonics = typed ? *typed : kept;
    const FilterKind kind = button == 2 ? FilterKind::HighPass : FilterKind::LowPass;
    return QString::fromStdString(describeFilter(kind, harmonics, numFT, step));
  };
  return notes;
}

// Where the filtered spectrum can be seen now, for the status line.
QString whereShown(Workbench& wb) {
  const bool main = ringValue(wb.ui.mainPanel->DATARING) == kRingIfft;
  const bool trace = ringValue(wb.ui.calculatorPanel->MATH_SHOW) == kShowIfft;
  if (main && trace)
    return QStringLiteral(
        "shown as the main spectrum (\"IFFT Result\") and as the calculator's "
        "trace (\"IFFT\")");
  if (main) return QStringLiteral("shown as the main spectrum (\"IFFT Result\")");
  if (trace)
    return QStringLiteral(
        "drawn on the main graph as \"Calculator result\" (the calculator "
        "shows \"IFFT\")");
  return QStringLiteral(
      "not drawn: choose \"IFFT Result\" as the data source or \"IFFT\" under "
      "the calculator's Show to see it");
}

void filterScan(Workbench& wb, const Event&) {
  if (!transformDisplayedScan(wb)) return;
  QString text;
  const int button = wb.dialogs().threeButton(
      "Inverse FFT Filter", "Choose Low Pass or High pass and enter the # of Harmonics to remove",
      "Low Pass", "High Pass", "Cancel", 19, text, filterNotes(wb.store()));
  if (button != 1 && button != 2) return;
  Store& s = wb.store();
  CalculatorStore& c = s.document.calc;
  if (std::optional<int> h = leadingInt(text.toStdString())) c.filterHarmonics = *h;
  const FilterKind kind = button == 1 ? FilterKind::LowPass : FilterKind::HighPass;
  // A low pass of 0 harmonics is a step as wide as the whole transform, and is kept so.
  if (c.filterHarmonics == 0 && kind == FilterKind::LowPass)
    c.filterHarmonics = 2 * c.forward.size();

  const long npts = s.document.scan.pointCount;
  Result<Transform> f = filteredInverse(c.forward, npts, kind, c.filterHarmonics);
  if (!f) {
    showMessage(wb, "Inverse FFT Filter", QString::fromStdString(f.error().text()));
    return;
  }
  c.filtered = std::move(*f);
  if (ringValue(wb.ui.mainPanel->DATARING) == kRingIfft) showCalculatorArray(wb, kRingIfft);
  if (ringValue(wb.ui.calculatorPanel->MATH_SHOW) == kShowIfft)
    replaceCalculatorPlot(wb, s.document.scan.x(), c.filtered.re.data(),
                          std::min<long>(s.document.scan.pointCount, c.filtered.size()));

  // The filtered scan becomes the calculator result, on the transformed scan's grid.
  setFilteredResult(c.state,
                    std::span<const double>(c.filtered.re.data(), static_cast<std::size_t>(npts)),
                    s.document.scan.start, s.document.scan.step);
  wb.statusLine().showNotice(
      QStringLiteral("Filtered spectrum ready (%1 %2) as the calculator result: %3")
          .arg(kind == FilterKind::LowPass ? "Low Pass" : "High Pass")
          .arg(c.filterHarmonics)
          .arg(whereShown(wb)));
  markRedraw(wb, wb.ui.scalingPanel->X_Scaling->isChecked() ? kRescaleScan : kRedrawScan);
}

}  // namespace

void registerFftFilterCommands(Registry& r) {
  r.add("FFTGO", transformScan);
  r.add("IFFTGO", filterScan);
}

}  // namespace mw
