// The peak finder's settings: the threshold slide and the picker width run a new search; the
// Settings > Data menu items set the conditioning and peak-finder controls from prompts (a
// set from the program runs nothing: the value counts from the next redraw or search).
#include "core/lines/peak_finder.h"

#include "core/text/parse_answer.h"
#include "gui/commands/registration.h"
#include "gui/controls.h"
#include "gui/panels.h"
#include "gui/platform/dialogs.h"
#include "gui/redraw.h"
#include "gui/workbench.h"

namespace mw {
namespace {

// Prompt replies are at most 261 characters. A cancelled prompt or a reply that does not start
// with a number leaves the control as it was.
constexpr int kReplyLength = 261;

std::optional<int> askInt(Workbench& wb, const QString& title, const QString& message) {
  QString reply;
  if (!wb.dialogs().prompt(title, message, kReplyLength, reply)) return std::nullopt;
  return leadingInt(reply.toStdString());
}

void askDerivativeSpacing(Workbench& wb, const Event&) {
  if (auto d = askInt(wb, "Derivative",
                      "Select a point spacing for the numerical second derivative of the data."))
    setCtrlValue(wb.ui.dataSettingsPanel->DERIV, *d);
}

void askSmoothingWindow(Workbench& wb, const Event&) {
  if (auto n = askInt(wb, "Smoothing", "Select a odd number for the smoothing routine."))
    setCtrlValue(wb.ui.dataSettingsPanel->SMOOTH, smoothingWindowForReply(*n));
}

void askPickerWidth(Workbench& wb, const Event&) {
  if (auto w =
          askInt(wb, "Derivative",
                 "Select a number of points for the peak finder to use to determine an extremum."))
    setCtrlValue(wb.ui.dataSettingsPanel->WIDTH, *w);
}

void askThreshold(Workbench& wb, const Event&) {
  QString reply;
  if (!wb.dialogs().prompt("Derivative", "Select the threshold for the peak finder.", kReplyLength,
                           reply))
    return;
  // Read as a single-precision real, then widened.
  if (auto t = leadingReal(reply.toStdString())) {
    const double wanted = static_cast<double>(static_cast<float>(*t));
    setCtrlValue(wb.ui.mainPanel->THRESHOLD, wanted);
    wb.store().view.wantedThreshold = wanted;
  }
}

void switchPeakValley(Workbench& wb, const Event&) {
  QAbstractButton* b = wb.ui.dataSettingsPanel->PEAKVALLEY;
  setCtrlValue(b, !b->isChecked());
}

void search(Workbench& wb, const Event&) { markRedraw(wb, kRedrawPeaks); }

// The user moved the threshold: it stays there through later views that include it.
void thresholdChanged(Workbench& wb, const Event&) {
  wb.store().view.wantedThreshold = wb.ui.mainPanel->THRESHOLD->value();
  markRedraw(wb, kRedrawPeaks);
}

}  // namespace

void registerPeakFinderCommands(Registry& r) {
  r.add("Threshold", thresholdChanged);
  r.add("AutoThreshold", search);
  r.add("SDPF", search);
  r.add("SDD2", askDerivativeSpacing);
  r.add("SDDS", askSmoothingWindow);
  r.add("SDPW", askPickerWidth);
  r.add("SDPT", askThreshold);
  r.add("SDPP", switchPeakValley);
}

}  // namespace mw
