// The Curves dock (Tools > "Curves") and the graph's context menu (Ctrl+right click, or the
// menu key): every item drawn on the graph, each shown or hidden, removed, and the legend.
#include "gui/curves.h"

#include <QMenu>
#include <QStatusBar>
#include <memory>

#include "gui/command_set.h"
#include "gui/commands/registration.h"
#include "gui/controls.h"
#include "gui/panels.h"
#include "gui/platform/check_list.h"
#include "gui/platform/graph.h"
#include "gui/redraw.h"
#include "gui/status_line.h"
#include "gui/workbench.h"

namespace mw {
namespace {

void showCurves(Workbench& wb, const Event&) {
  wb.showPanel("Curves", true);
  syncCurves(wb);
}

void hideCurves(Workbench& wb, const Event&) { wb.showPanel("Curves", false); }

// The list's check marks are the items' shown states.
void curveShown(Workbench& wb, const Event&) {
  CheckList* list = wb.ui.curvesPanel->CURVELIST;
  const std::vector<std::string> ids = wb.store().view.listedCurves;
  std::vector<std::pair<std::string, bool>> shown;
  for (int i = 0; i < list->count() && i < static_cast<int>(ids.size()); ++i)
    shown.emplace_back(ids[static_cast<std::size_t>(i)], list->isChecked(i));
  setCurvesShown(wb, shown);
}

void removeSelectedCurve(Workbench& wb, const Event&) {
  CheckList* list = wb.ui.curvesPanel->CURVELIST;
  const int row = list->currentIndex().row();
  const std::vector<std::string>& ids = wb.store().view.listedCurves;
  if (row < 0 || row >= static_cast<int>(ids.size())) {
    wb.statusLine().showNotice("Select an item of the Curves list to remove it.");
    return;
  }
  const std::string id = ids[static_cast<std::size_t>(row)];
  const QString name = QString::fromStdString(std::string(list->label(row)));
  if (!removeCurve(wb, id)) wb.statusLine().showNotice(name + " can be hidden, not removed.");
}

void curveLegend(Workbench& wb, const Event&) {
  setLegendShown(wb, wb.ui.curvesPanel->CURVELEGEND->isChecked());
}

// The context menu: each item drawn, ticked while shown; "Remove" with each removable one;
// the legend; the dock.
void showCurvesMenu(Workbench& wb, QPoint at) {
  Graph& g = wb.graph();
  // One menu at a time: one left open (its close still on the way) goes.
  for (QMenu* old : g.findChildren<QMenu*>("CURVEMENU", Qt::FindDirectChildrenOnly)) {
    old->setObjectName(QString());
    old->close();
    old->deleteLater();
  }
  auto* menu = new QMenu(&g);
  menu->setObjectName("CURVEMENU");
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // What the menu does runs as a command does: redrawn once, the title bar following.
  const auto asCommand = [&wb](std::function<void()> f) {
    return [&wb, f = std::move(f)] {
      RedrawBatch batch(wb);
      f();
    };
  };
  const std::vector<Curve> curves = drawnCurves(wb);
  for (const Curve& c : curves) {
    QAction* a = menu->addAction(c.name);
    a->setCheckable(true);
    a->setChecked(c.shown);
    a->setObjectName(QString::fromStdString("show_" + c.id));
    QObject::connect(a, &QAction::toggled, menu, [asCommand, &wb, id = c.id](bool on) {
      asCommand([&wb, id, on] { setCurveShown(wb, id, on); })();
    });
  }
  QMenu* remove = menu->addMenu("Remove");
  remove->setObjectName("CURVEMENU_REMOVE");
  for (const Curve& c : curves) {
    if (!c.removable) continue;
    QAction* a = remove->addAction(c.name);
    a->setObjectName(QString::fromStdString("remove_" + c.id));
    QObject::connect(a, &QAction::triggered, menu,
                     asCommand([&wb, id = c.id] { removeCurve(wb, id); }));
  }
  remove->setEnabled(!remove->isEmpty());
  menu->addSeparator();
  QAction* legend = menu->addAction("Legend");
  legend->setObjectName("legend");
  legend->setCheckable(true);
  legend->setChecked(wb.store().view.legendShown);
  QObject::connect(legend, &QAction::toggled, menu, [asCommand, &wb](bool on) {
    asCommand([&wb, on] {
      setLegendShown(wb, on);
      if (wb.ui.curvesPanel) setCtrlValue(wb.ui.curvesPanel->CURVELEGEND, on);
    })();
  });
  QAction* dock = menu->addAction("Curves…");
  dock->setObjectName("dock");
  QObject::connect(dock, &QAction::triggered, menu, [&wb] { wb.invoke("show_curves"); });
  menu->popup(at);
}

}  // namespace

void connectCurvesMenu(Workbench& wb) {
  Graph& g = wb.graph();
  Workbench* w = &wb;
  QObject::connect(&g, &Graph::contextMenuAsked, &g, [w](QPoint at) { showCurvesMenu(*w, at); });
  // Plots drawn outside a command (a simulation or a fit ending on the worker) are brought
  // in step before they are painted.
  QObject::connect(&g, &QCustomPlot::beforeReplot, &g, [w] { syncCurves(*w); });
}

void registerCurvesCommands(Registry& r) {
  r.add("show_curves", showCurves);
  r.add("hide_curves", hideCurves);
  r.add("Curve_Shown", curveShown);
  r.add("Remove_Curve", removeSelectedCurve);
  r.add("Curve_Legend", curveLegend);
  r.setHideCommand("Curves", "hide_curves");  // closing its dock
}

}  // namespace mw
