/*
 * Lists, hides, removes and names in the legend whatever is drawn on the main graph, all from one
 * ordered table of item kinds. The table holds no state: each kind has functions that look up its
 * current name and plot handles in the workbench's store, where the set of hidden ids is kept too.
 * The setters and removeCurve change the store first and then call syncCurves. That call brings
 * plot visibility, the legend and the dock's list into line with the store, so it has to come
 * after the change.
 */
#include "gui/curves.h"

#include <QFileInfo>
#include <algorithm>

#include "gui/panels.h"
#include "gui/platform/check_list.h"
#include "gui/platform/graph.h"
#include "gui/scan_overlays.h"
#include "gui/workbench.h"

namespace mw {
namespace {

// How an item is found and removed.
struct CurveKind {
  // The key under which the item is hidden, listed and removed. It must differ between kinds,
  // since kindOf stops at the first match.
  std::string id;
  // Worked out at each use, because the text can depend on the loaded file or on the kind of fit.
  std::function<QString(Workbench&)> name;
  // Its plots, as handles in the store (0: none).
  std::function<std::vector<int*>(Workbench&)> handles;
  bool inLegend = true;
  // Removal beyond deleting the plots and emptying the handles; empty for none. Items that
  // cannot be removed have removable false.
  std::function<void(Workbench&)> afterRemove;
  bool removable = true;
  // Items not drawn as plots of ours (the cursors): drawn, and shown or hidden, by these.
  std::function<bool(Workbench&)> drawn;
  std::function<void(Workbench&, bool)> show;
};

CurveKind plot(std::string id, std::function<QString(Workbench&)> name,
               int& (PlotHandles::*handle)(), bool inLegend = true) {
  CurveKind k;
  k.id = std::move(id);
  k.name = std::move(name);
  // The handle's address is fetched on each call, and a pointer is returned rather than the number
  // so that removeCurve can write the new handle back into the store.
  k.handles = [handle](Workbench& wb) {
    return std::vector<int*>{&(wb.store().view.plots.*handle)()};
  };
  k.inLegend = inLegend;
  return k;
}

CurveKind plot(std::string id, const QString& name, int& (PlotHandles::*handle)(),
               bool inLegend = true) {
  return plot(
      std::move(id), [name](Workbench&) { return name; }, handle, inLegend);
}

QString fileName(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).fileName();
}

// Gives "Scan 3 of run.dat" when the scan has a number above 0, "Scan: run.dat" when it has none,
// and plain "Scan" without a source file.
QString scanName(Workbench& wb) {
  const LoadedScan& scan = wb.store().document.scan;
  const QString file = fileName(scan.sourcePath);
  if (file.isEmpty()) return QStringLiteral("Scan");
  return scan.sourceScan > 0 ? QStringLiteral("Scan %1 of %2").arg(scan.sourceScan).arg(file)
                             : QStringLiteral("Scan: ") + file;
}

// The kinds of item, in the list's (and the legend's) order.
const std::vector<CurveKind>& kinds() {
  // Built on first use and not changed afterwards, so pointers from kindOf stay valid. The
  // functions take the workbench as an argument and must not capture one, since the table outlives
  // the call that builds it.
  static const std::vector<CurveKind> all = [] {
    std::vector<CurveKind> v;
    const auto add = [&v](CurveKind k) { v.push_back(std::move(k)); };
    CurveKind scan = plot("scan", scanName, &PlotHandles::scan);
    // A removed scan is no longer on show: zooms leave it off until it is drawn again.
    scan.afterRemove = [](Workbench& wb) { wb.store().view.scanOutOfView = false; };
    add(std::move(scan));
    add(plot("simulation", "Simulated spectrum", &PlotHandles::simulation));
    // A baseline fit draws its baseline where a line fit draws its lines.
    const auto baselineFit = [](Workbench& wb) {
      return wb.store().document.overlays.fit2Y.empty();
    };
    add(plot(
        "fit",
        [baselineFit](Workbench& wb) {
          return baselineFit(wb) ? QStringLiteral("Fitted baseline")
                                 : QStringLiteral("Fitted lines");
        },
        &PlotHandles::fit));
    add(plot("fitModel", "Fitted model", &PlotHandles::fitModel));
    add(plot("fitResidual", "Data less fitted lines", &PlotHandles::fitResidual));
    add(plot(
        "paneResidual",
        [baselineFit](Workbench& wb) {
          return baselineFit(wb) ? QStringLiteral("Residual: data less fitted baseline")
                                 : QStringLiteral("Residual: data less fitted model");
        },
        &PlotHandles::paneResidual));
    CurveKind alone;
    alone.id = "linesAlone";
    alone.name = [](Workbench& wb) {
      const Store& s = wb.store();
      const std::vector<int>& lines = s.document.overlays.linesAlone;
      // The stored index is checked against the present fit before its centre is read; one past
      // the end gets the counting text instead. A single line centred at 1234.5 reads "Line at
      // 1234.5000 MHz alone".
      if (lines.size() == 1 && lines[0] < static_cast<int>(s.document.fit.lines.size()))
        return QStringLiteral("Line at %1 MHz alone")
            .arg(s.document.fit.lines[static_cast<std::size_t>(lines[0])].centre, 0, 'f', 4);
      return QStringLiteral("%1 lines shown alone").arg(lines.size());
    };
    // The pointers go into the store's own container, so they are good only until it is changed:
    // use them at once and do not keep them.
    alone.handles = [](Workbench& wb) {
      std::vector<int*> out;
      for (int& h : wb.store().view.plots.linesAlone()) out.push_back(&h);
      return out;
    };
    // Removed, they are no longer chosen: what the program draws again leaves them off.
    alone.afterRemove = [](Workbench& wb) {
      wb.store().view.plots.linesAlone().clear();
      wb.store().document.overlays.linesAlone.clear();
    };
    add(std::move(alone));
    add(plot("calculator", "Calculator result", &PlotHandles::calculator));
    // Each slot adds two kinds, its sticks and then its harmonics, with ids such as "catalog2" and
    // "harmonic2". The lambdas capture k by value because they run long after the loop has ended.
    for (int k = 0; k < PlotHandles::kCatalogSlots; ++k) {
      const auto slotName = [k](Workbench& wb, const char* what) {
        const std::string& path = wb.catalogs().bySlot[static_cast<std::size_t>(k)].path;
        return QStringLiteral("Catalog %1%2: %3").arg(k).arg(what).arg(fileName(path));
      };
      CurveKind sticks;
      sticks.id = "catalog" + std::to_string(k);
      sticks.name = [slotName](Workbench& wb) { return slotName(wb, ""); };
      sticks.handles = [k](Workbench& wb) {
        return std::vector<int*>{&wb.store().view.plots.catalog(k)};
      };
      add(std::move(sticks));
      CurveKind harmonic;
      harmonic.id = "harmonic" + std::to_string(k);
      harmonic.name = [slotName](Workbench& wb) { return slotName(wb, " harmonics"); };
      harmonic.handles = [k](Workbench& wb) {
        return std::vector<int*>{&wb.store().view.plots.harmonic(k)};
      };
      add(std::move(harmonic));
    }
    CurveKind labels;
    labels.id = "labels";
    labels.name = [](Workbench& wb) {
      return QStringLiteral("Line labels (%1)").arg(wb.store().view.labelPlots.size());
    };
    // All labels come under one id, so they are hidden or removed together.
    labels.handles = [](Workbench& wb) {
      std::vector<int*> out;
      for (int& h : wb.store().view.labelPlots) out.push_back(&h);
      return out;
    };
    labels.inLegend = false;
    labels.afterRemove = removeLineLabels;
    add(std::move(labels));
    CurveKind rect;
    rect.id = "cursorRect";
    rect.name = [](Workbench&) { return QStringLiteral("Cursor rectangle"); };
    rect.handles = [](Workbench& wb) { return std::vector<int*>{&wb.store().view.cursorRect}; };
    rect.inLegend = false;
    add(std::move(rect));
    CurveKind cursors;
    cursors.id = "cursors";
    cursors.name = [](Workbench&) { return QStringLiteral("Cursors"); };
    // With no handles the cursors are passed over by the plot loops; `drawn` keeps them in the
    // list and `show` switches them.
    cursors.handles = [](Workbench&) { return std::vector<int*>{}; };
    cursors.inLegend = false;
    // Zooming in and the readouts work from them: they can be hidden, not removed.
    cursors.removable = false;
    cursors.drawn = [](Workbench&) { return true; };
    cursors.show = [](Workbench& wb, bool shown) { wb.graph().setCursorsVisible(shown); };
    add(std::move(cursors));
    return v;
  }();
  return all;
}

const CurveKind* kindOf(const std::string& id) {
  for (const CurveKind& k : kinds())
    if (k.id == id) return &k;
  return nullptr;
}

// One live plot is enough. A handle that is not 0 is still checked with the graph, since its plot
// may be gone.
bool isDrawn(Workbench& wb, const CurveKind& k) {
  if (k.drawn) return k.drawn(wb);
  for (int* h : k.handles(wb))
    if (*h && wb.graph().hasPlot(*h)) return true;
  return false;
}

bool isHidden(Workbench& wb, const std::string& id) {
  // The choice is kept by id, not by plot handle, so an item drawn again under a new handle is
  // hidden again at the next syncCurves.
  return wb.store().view.hiddenCurves.count(id) != 0;
}

// The dock's list, refilled only when what it lists has changed (a refill loses the
// selection).
void listInDock(Workbench& wb, const std::vector<Curve>& curves) {
  if (!wb.ui.curvesPanel) return;
  CheckList* list = wb.ui.curvesPanel->CURVELIST;
  // The counts are compared first, and a difference stops the loop before it starts. Indexing
  // listedCurves by row relies on the refill below, which gives it one id for each row, in the
  // same order.
  bool same = list->count() == static_cast<int>(curves.size());
  for (int i = 0; same && i < list->count(); ++i) {
    const Curve& c = curves[static_cast<std::size_t>(i)];
    same = list->label(i) == c.name.toStdString() && list->isChecked(i) == c.shown &&
           wb.store().view.listedCurves[static_cast<std::size_t>(i)] == c.id;
  }
  if (!same) {
    // The selection is restored by position, not by id: after the item in row 2 is removed, row 2
    // holds the one that followed it. If the row is now past the end, nothing is selected again.
    const int row = list->currentIndex().row();
    list->beginRefill();
    std::vector<std::string>& ids = wb.store().view.listedCurves;
    ids.clear();
    for (const Curve& c : curves) {
      // Each row's number is its place in listedCurves, taken before the id is pushed: 0 for the
      // first row, 1 for the second.
      list->append(c.name.toStdString(), static_cast<double>(ids.size()), c.shown);
      ids.push_back(c.id);
    }
    list->endRefill();
    if (row >= 0 && row < list->count()) list->setCurrentIndex(list->model()->index(row, 0));
  }
  QWidget* legend = wb.ui.curvesPanel->CURVELEGEND;
  if (auto* box = qobject_cast<QAbstractButton*>(legend);
      box && box->isChecked() != wb.store().view.legendShown) {
    // The box is only following the store here, so its change must not be signalled as if the user
    // had clicked it.
    const QSignalBlocker block(box);
    box->setChecked(wb.store().view.legendShown);
  }
}

}  // namespace

// Hidden items are included with `shown` false, so that the dock can offer them for showing again.
std::vector<Curve> drawnCurves(Workbench& wb) {
  std::vector<Curve> out;
  for (const CurveKind& k : kinds()) {
    if (!isDrawn(wb, k)) continue;
    out.push_back({k.id, k.name(wb), !isHidden(wb, k.id), k.removable});
  }
  return out;
}

void setCurveShown(Workbench& wb, const std::string& id, bool shown) {
  setCurvesShown(wb, {{id, shown}});
}

// The whole batch costs one syncCurves. Unknown ids are skipped and do not enter the hidden set;
// if an id comes twice, the later entry counts.
void setCurvesShown(Workbench& wb, const std::vector<std::pair<std::string, bool>>& shown) {
  std::set<std::string>& hidden = wb.store().view.hiddenCurves;
  for (const auto& [id, on] : shown) {
    if (!kindOf(id)) continue;
    if (on)
      hidden.erase(id);
    else
      hidden.insert(id);
  }
  syncCurves(wb);
}

// Gives false for an unknown id or one that may not be removed, and true for the rest even if
// nothing was drawn.
bool removeCurve(Workbench& wb, const std::string& id) {
  const CurveKind* k = kindOf(id);
  if (!k || !k->removable) return false;
  // Plots are deleted before afterRemove runs, because that step may clear the container holding
  // their handles; the other way round the plots could no longer be found.
  for (int* h : k->handles(wb))
    if (*h) *h = wb.graph().deletePlot(*h);
  if (k->afterRemove) k->afterRemove(wb);
  // Drawn again later, it shows.
  wb.store().view.hiddenCurves.erase(id);
  syncCurves(wb);
  return true;
}

void setLegendShown(Workbench& wb, bool shown) {
  // This is only the wish to see a legend; syncCurves still leaves it empty while fewer than two
  // named kinds are shown.
  wb.store().view.legendShown = shown;
  syncCurves(wb);
}

void syncCurves(Workbench& wb) {
  Graph& g = wb.graph();
  std::vector<std::pair<int, QString>> legend;
  int curvesShown = 0;
  for (const CurveKind& k : kinds()) {
    const bool shown = !isHidden(wb, k.id);
    if (k.show) k.show(wb, shown);
    bool named = false;
    for (int* h : k.handles(wb)) {
      if (!*h || !g.hasPlot(*h)) continue;
      g.setPlotVisible(*h, shown);
      // A kind with several plots gets one entry, tied to its first live plot.
      if (shown && k.inLegend && !named) {
        legend.emplace_back(*h, k.name(wb));
        named = true;
      }
    }
    // Kinds are counted, not plots: three lines shown alone count as one, so they get a legend
    // only beside another shown kind such as the scan.
    if (named) ++curvesShown;
  }
  // One curve needs no key.
  if (!wb.store().view.legendShown || curvesShown < 2) legend.clear();
  g.setLegend(legend);
  listInDock(wb, drawnCurves(wb));
}

}  // namespace mw
