// The simulated spectrum on the worker thread: a snapshot of the lines in view and the
// settings is taken when a run is scheduled, the interface controls that would change the
// grid, the scaling or the open catalogs are dimmed while it runs, and the result is drawn
// on the GUI thread when it ends. Also the simulation menu items and settings.
#include "core/catalog/simulation.h"

#include <QApplication>
#include <QPointer>
#include <memory>

#include "core/text/parse_answer.h"
#include "gui/commands/commands.h"
#include "gui/controls.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/graph.h"
#include "gui/platform/worker.h"
#include "gui/workbench.h"

namespace mw {
namespace {

struct Locked {
  const char* panel;
  const char* control;
};
// Dimmed while a run is active.
constexpr Locked kLocked[] = {
    {"SCALING", "DOWN"},  {"SCALING", "UP"},      {"SCALING", "Y2"},        {"SCALING", "Y1"},
    {"SCALING", "X2"},    {"SCALING", "X1"},      {"SCALING", "X_Scaling"}, {"CONVO", "CatStyle"},
    {"CONVO", "TYPE"},    {"CONVO", "LINEWIDTH"}, {"CONVO", "INCREMENT"},   {"CONVO", "COARSEINT"},
    {"CONVO", "FINEINT"}, {"Analy", "CATRING"}};

struct Run {
  SimParams params;
  std::vector<SimLineSet> sets;
  std::vector<double> simy;
  long generation = 0;
};

void beginRun(Workbench& wb, std::vector<bool>& wasEnabled) {
  wb.showPanel("SIMWORK", true);
  if (QWidget* c = wb.ctrl("SIMWORK", "CANCELSIM")) c->show();
  wb.graph().setHot(false);
  wasEnabled.clear();
  for (const auto& l : kLocked) {
    QWidget* w = wb.ctrl(l.panel, l.control);
    wasEnabled.push_back(w && w->isEnabled());
    setDimmed(w, true);
  }
}

void endRun(Workbench& wb, const std::vector<bool>& wasEnabled, QWidget* activeBefore) {
  wb.graph().setHot(true);
  if (QWidget* c = wb.ctrl("SIMWORK", "CANCELSIM")) c->hide();
  // Restore exactly what the begin dimmed: a control that was dimmed for another reason
  // (automatic scaling, no simulation mode) stays dimmed.
  for (std::size_t i = 0; i < std::size(kLocked) && i < wasEnabled.size(); ++i)
    if (wasEnabled[i]) setDimmed(wb.ctrl(kLocked[i].panel, kLocked[i].control), false);
  wb.showPanel("SIMWORK", false);
  wb.set("SIMWORK", "SIMPCT", 0);
  if (activeBefore) activeBefore->activateWindow();
}

void drawSimulation(Workbench& wb) {
  SimulationResult& sim = wb.simulation();
  Store& st = wb.store();
  int& h = st.plothandles.simplot();
  if (h) h = wb.graph().deletePlot(h);
  const int type = st.plot_type == kPoints || st.plot_type == 0 ? kThinLine : st.plot_type;
  h = wb.graph().plotWaveform(sim.simy.data(), sim.simnpts, sim.simx1, sim.increment, type, false,
                              st.sim_color);
}

}  // namespace

void startSimulation(Workbench& wb) {
  CatalogStore& cs = wb.catalogs();
  Store& st = wb.store();
  auto run = std::make_shared<Run>();
  SimParams& p = run->params;
  p.x1 = st.xlo();
  p.increment = wb.val("CONVO", "INCREMENT");
  p.npts = simulationPoints(st.xhi() - st.xlo(), p.increment);
  p.shape = static_cast<SimShape>(wb.ival("CONVO", "TYPE"));
  p.mode = wb.ival("CONVO", "CatStyle") == 2 ? SimMode::Cutoff : SimMode::Full;
  p.deriv = wb.ival("SETTINGS", "DERIV");
  p.smooth = wb.ival("SETTINGS", "SMOOTH");
  // The 20 line sets: the plain lines of bySlot 0..9, then their harmonic lines.
  for (int k = 0; k < CatalogStore::kSlots; ++k) {
    const CatalogSlot& s = cs.bySlot[k];
    if (s.jjn())
      run->sets.push_back(
          {std::vector<double>(s.view.pos.begin(), s.view.pos.begin() + s.jjn()),
           std::vector<double>(s.view.inten.begin(), s.view.inten.begin() + s.jjn()), s.scale(),
           s.lwn});
  }
  for (int k = 0; k < CatalogStore::kSlots; ++k) {
    const CatalogSlot& s = cs.bySlot[k];
    if (s.hjjn())
      run->sets.push_back(
          {std::vector<double>(s.hview.pos.begin(), s.hview.pos.begin() + s.hjjn()),
           std::vector<double>(s.hview.inten.begin(), s.hview.inten.begin() + s.hjjn()),
           cs.harmpct * s.scale() / 100.0, s.lwn});
  }
  run->generation = ++cs.simGeneration;

  Worker& worker = wb.worker();
  // A newer view makes a running simulation pointless: stop it, the new run follows.
  if (worker.busy()) worker.cancel();

  QPointer<QWidget> progress = wb.ctrl("SIMWORK", "SIMPCT");
  auto enabled = std::make_shared<std::vector<bool>>();
  QPointer<QWidget> activeBefore = QApplication::activeWindow();
  Workbench* wbp = &wb;
  worker.schedule(
      [run, progress](const std::atomic<bool>& cancel) {
        SimProgress pr;
        pr.cancel = &cancel;
        pr.onPercent = [progress](int pct) {
          QMetaObject::invokeMethod(
              qApp,
              [progress, pct] {
                if (progress) setCtrlValue(progress, pct);
              },
              Qt::QueuedConnection);
        };
        simulate(run->params, run->sets, run->simy, pr);
      },
      [wbp, enabled] { beginRun(*wbp, *enabled); },
      [wbp, run, enabled, activeBefore] {
        Workbench& w = *wbp;
        endRun(w, *enabled, activeBefore);
        // Only the newest run's result is shown; an older one was cancelled for it.
        if (run->generation != w.catalogs().simGeneration) return;
        SimulationResult& sim = w.simulation();
        sim.simy = std::move(run->simy);
        sim.simnpts = static_cast<int>(sim.simy.size());
        sim.increment = run->params.increment;
        sim.simx1 = run->params.x1;
        drawSimulation(w);
      });
}

void registerSimulationCommands(Registry& r) {
  r.add("Cancel_Sim", [](Workbench& wb, const Event&) {
    wb.worker().cancel();
    return 0;
  });
  r.add("SCPS", [](Workbench& wb, const Event&) {
    QString a;
    if (!wb.dialogs().prompt("Point Spacing", "Enter the desired point spacing for the simulation.",
                             261, a))
      return 0;
    if (auto v = leadingReal(a.toStdString())) wb.set("CONVO", "INCREMENT", static_cast<float>(*v));
    return 0;
  });
  r.add("SCLW", [](Workbench& wb, const Event&) {
    QString a;
    if (!wb.dialogs().prompt("Linewidth", "Enter the desired linewidth for the simulation.", 261,
                             a))
      return 0;
    if (auto v = leadingReal(a.toStdString())) wb.set("CONVO", "LINEWIDTH", static_cast<float>(*v));
    return 0;
  });
  r.add("SCSSL", [](Workbench& wb, const Event&) {
    wb.set("CONVO", "TYPE", 2);
    return 0;
  });
  r.add("SCSSG", [](Workbench& wb, const Event&) {
    wb.set("CONVO", "TYPE", 1);
    return 0;
  });
  r.add("SCSSG2", [](Workbench& wb, const Event&) {
    wb.set("CONVO", "TYPE", 0);
    return 0;
  });
  r.add("change_PSInc", [](Workbench& wb, const Event&) {
    setCtrlStep(wb.ctrl("CONVO", "INCREMENT"), wb.val("CONVO", "PSINC"));
    return 0;
  });
  r.add("change_lwinc", [](Workbench& wb, const Event&) {
    setCtrlStep(wb.ctrl("CONVO", "LINEWIDTH"), wb.val("CONVO", "LWINC"));
    return 0;
  });
}

}  // namespace mw
