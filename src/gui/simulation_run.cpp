// The simulated spectrum on the worker thread: a snapshot of the lines in view and the
// settings is taken when a run is scheduled, the interface controls that would change the
// grid, the scaling or the open catalogs are dimmed while it runs, and the result is drawn
// on the GUI thread when it ends.
#include "gui/simulation_run.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QProgressBar>
#include <algorithm>
#include <array>
#include <memory>

#include "core/view/scale_to_view.h"
#include "core/view/simulation_job.h"
#include "gui/controls.h"
#include "gui/panels.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/graph.h"
#include "gui/platform/window_fit.h"
#include "gui/platform/worker.h"
#include "gui/status_line.h"
#include "gui/workbench.h"

namespace mw {
namespace {

// Dimmed while a run is active.
std::vector<QWidget*> lockedControls(Workbench& wb) {
  const Ui::SCALING& sc = *wb.ui.scalingPanel;
  const Ui::CONVO& c = *wb.ui.catalogPanel;
  return {sc.DOWN,   sc.UP,       sc.Y2,        sc.Y1,
          sc.X2,     sc.X1,       sc.X_Scaling, c.CatStyle,
          c.TYPE,    c.LINEWIDTH, c.INCREMENT,  c.COARSEINT,
          c.FINEINT, c.SIMDERIV,  c.SIMLORENTZ, wb.ui.mainPanel->CATRING};
}

struct Run {
  SimulationJob job;
  std::vector<double> simy;
  long generation = 0;
};

// Where the keyboard was when a run began: the progress window never takes it, but dimming
// the locked controls moves Qt's focus off the one the user was typing into.
struct KeyboardPlace {
  QPointer<QWidget> before;      // the user's widget when the run was scheduled
  QPointer<QWidget> afterBegin;  // where Qt put the focus once the controls were dimmed
};

// The progress window shows without being activated and refuses the keyboard: a run that ends
// before the window reaches the screen would otherwise leave Qt believing the (never shown)
// window had been active, with no focus event ever coming back to the main window.
// Closing the progress window with the window manager's close button cancels the run, as
// its Cancel button does.
class CloseIsCancel : public QObject {
 public:
  explicit CloseIsCancel(Workbench* wb, QObject* parent) : QObject(parent), wb_(wb) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Close && wb_->worker().busy()) wb_->worker().cancel();
    return QObject::eventFilter(watched, e);
  }

 private:
  Workbench* wb_;
};

void showProgressWindow(Workbench& wb) {
  QWidget* w = wb.panel("SIMWORK");
  if (!w) return;
  if (!w->property("mwCloseIsCancel").toBool()) {
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    w->setWindowFlag(Qt::WindowDoesNotAcceptFocus, true);
    w->setFocusPolicy(Qt::NoFocus);
    wb.ui.simulationProgress->CANCELSIM->setFocusPolicy(Qt::NoFocus);
    w->installEventFilter(new CloseIsCancel(&wb, w));
    w->setProperty("mwCloseIsCancel", true);
  }
  // Over the main window, centred below its menu, never at the screen's corner.
  if (QWidget* main = wb.mainWindow(); main && main->isVisible()) {
    const QRect m = main->frameGeometry();
    const QSize s = w->frameGeometry().size().expandedTo(w->size());
    w->move(fitWithin(QRect(QPoint(m.center().x() - s.width() / 2, m.top() + 90), s),
                      availableArea(main))
                .topLeft());
  }
  w->show();
  w->raise();
}

void beginRun(Workbench& wb, std::vector<bool>& wasEnabled, KeyboardPlace& keys) {
  showProgressWindow(wb);
  wb.ui.simulationProgress->CANCELSIM->show();
  wb.graph().setHot(false);
  wasEnabled.clear();
  for (QWidget* w : lockedControls(wb)) {
    wasEnabled.push_back(w->isEnabled());
    setDimmed(w, true);
  }
  keys.afterBegin = QApplication::focusWidget();
}

void endRun(Workbench& wb, const std::vector<bool>& wasEnabled, const KeyboardPlace& keys) {
  wb.graph().setHot(true);
  wb.ui.simulationProgress->CANCELSIM->hide();
  // Restore exactly what the begin dimmed: a control that was dimmed for another reason
  // (automatic scaling, no simulation mode) stays dimmed.
  const std::vector<QWidget*> locked = lockedControls(wb);
  for (std::size_t i = 0; i < locked.size() && i < wasEnabled.size(); ++i)
    if (wasEnabled[i]) setDimmed(locked[i], false);
  if (QWidget* w = wb.panel("SIMWORK")) w->hide();
  setCtrlValue(wb.ui.simulationProgress->SIMPCT, 0);
  wb.statusLine().clearProgress();
  // The keyboard goes back to the user's widget, unless the user has put it elsewhere since.
  QWidget* now = QApplication::focusWidget();
  QWidget* back = keys.before.data();
  if (back && back->isVisible() && back->isEnabled() && now != back &&
      (!now || now == keys.afterBegin.data())) {
    if (QWidget* win = back->window(); win && QApplication::activeWindow() != win)
      win->activateWindow();
    back->setFocus(Qt::OtherFocusReason);
  }
}

}  // namespace

void drawSimulation(Workbench& wb) {
  SimulationResult& sim = wb.simulation();
  Store& st = wb.store();
  int& h = st.view.plots.simulation();
  if (h) h = wb.graph().deletePlot(h);
  if (sim.y.empty()) return;
  const int plotType = st.view.look.plotType;
  const int type = plotType == kPoints || plotType == 0 ? kThinLine : plotType;
  const double* y = sim.y.data();
  // "Scale simulation to view" (off by default) changes only the drawing: the simulated
  // spectrum itself, which the exports and the calculator read, keeps its computed values.
  std::vector<double> scaled;
  if (wb.catalogs().scaleSimulationToView) {
    const double f = traceToViewFactor(sim.y, st.ylo(), st.yhi());
    scaled.resize(sim.y.size());
    std::transform(sim.y.begin(), sim.y.end(), scaled.begin(), [f](double v) { return f * v; });
    y = scaled.data();
  }
  h = wb.graph().plotWaveform(y, sim.points(), sim.start, sim.increment, type, false,
                              st.view.look.simColor);
}

void startSimulation(Workbench& wb, const ViewSettings& v) {
  CatalogStore& cs = wb.catalogs();
  Store& st = wb.store();
  // The 20 line sets: the plain lines of slots 0..9, then their harmonic lines.
  std::array<SlotLinesInView, CatalogStore::kSlots> perSlot;
  for (int k = 0; k < CatalogStore::kSlots; ++k) {
    const CatalogSlot& s = cs.bySlot[k];
    perSlot[k] = {&s.view, &s.harmonicView, s.scale(), s.lineWidth};
  }
  Result<SimulationJob> job = simulationJob(perSlot, v, st.xlo(), st.xhi());
  if (!job) {
    // Nothing is scheduled or allocated; an older simulation would no longer match the view.
    if (wb.worker().busy()) wb.worker().cancel();
    ++cs.simGeneration;
    int& h = st.view.plots.simulation();
    if (h) h = wb.graph().deletePlot(h);
    std::vector<double>().swap(wb.simulation().y);
    if (cs.refusedIncrement != v.spacing) {
      cs.refusedIncrement = v.spacing;
      wb.dialogs().message("Simulation", QString::fromStdString(job.error().message));
    }
    return;
  }
  cs.refusedIncrement = 0.0;
  auto run = std::make_shared<Run>();
  run->job = std::move(*job);
  run->generation = ++cs.simGeneration;

  Worker& worker = wb.worker();
  // A newer view makes a running simulation pointless: stop it, the new run follows.
  if (worker.busy()) worker.cancel();

  QPointer<QProgressBar> progress = wb.ui.simulationProgress->SIMPCT;
  auto enabled = std::make_shared<std::vector<bool>>();
  auto keys = std::make_shared<KeyboardPlace>();
  keys->before = QApplication::focusWidget();
  Workbench* wbp = &wb;
  Worker* workerp = &worker;
  worker.schedule(
      [run, progress, workerp, wbp](const std::atomic<bool>& cancel) {
        SimProgress pr;
        pr.cancel = &cancel;
        pr.onPercent = [progress, workerp, wbp](int pct) {
          // Posted calls die with the worker, which the workbench owns.
          workerp->post([progress, pct, wbp] {
            if (progress) setCtrlValue(progress.data(), pct);
            wbp->statusLine().showProgress("Simulation", pct);
          });
        };
        simulate(run->job.params, run->job.sets, run->simy, pr);
      },
      [wbp, enabled, keys] { beginRun(*wbp, *enabled, *keys); },
      [wbp, run, enabled, keys] {
        Workbench& w = *wbp;
        endRun(w, *enabled, *keys);
        // Only the newest run's result is shown; an older one was cancelled for it.
        if (run->generation != w.catalogs().simGeneration) return;
        SimulationResult& sim = w.simulation();
        sim.y = std::move(run->simy);
        sim.increment = run->job.params.increment;
        sim.start = run->job.params.start;
        drawSimulation(w);
      });
}

}  // namespace mw
