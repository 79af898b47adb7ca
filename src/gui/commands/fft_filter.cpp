// The calculator's FFT filter: `FT` transforms the displayed scan (its raw selected column),
// `IFFT` transforms it again, weights the harmonics with the stepped low- or high-pass chosen
// in a dialog, transforms back and puts the filtered scan into the calculator result.
#include "core/calc/fft_filter.h"

#include <algorithm>
#include <span>

#include "core/calc/calculator.h"
#include "core/text/parse_answer.h"
#include "gui/calc_view.h"
#include "gui/commands/registration.h"
#include "gui/controls.h"
#include "gui/messages.h"
#include "gui/panels.h"
#include "gui/platform/dialogs.h"
#include "gui/redraw.h"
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

void filterScan(Workbench& wb, const Event&) {
  if (!transformDisplayedScan(wb)) return;
  QString text;
  const int button = wb.dialogs().threeButton(
      "Inverse FFT Filter", "Choose Low Pass or High pass and enter the # of Harmonics to remove",
      "Low Pass", "High Pass", "Cancel", 19, text);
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
  markRedraw(wb, wb.ui.scalingPanel->X_Scaling->isChecked() ? kRescaleScan : kRedrawScan);
}

}  // namespace

void registerFftFilterCommands(Registry& r) {
  r.add("FFTGO", transformScan);
  r.add("IFFTGO", filterScan);
}

}  // namespace mw
