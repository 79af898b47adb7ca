#include "gui/read_progress.h"

#include "gui/status_line.h"
#include "gui/workbench.h"

namespace mw {
namespace {
// A read that ends within this time (ms) shows no bar: it would only flicker.
int gDelayMs = 250;
}  // namespace

int readProgressDelayMs() { return gDelayMs; }
void setReadProgressDelayMs(int ms) { gDelayMs = std::max(ms, 0); }

void showReadProgress(Workbench& wb, const QString& what, int percent) {
  wb.statusLine().showProgress(what, percent);
  wb.statusLine().paintNow();
}

void clearReadProgress(Workbench& wb) {
  wb.statusLine().clearProgress();
  wb.statusLine().paintNow();
}

}  // namespace mw
