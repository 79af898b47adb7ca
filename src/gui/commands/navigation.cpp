// The graph under the mouse and the keyboard, beside the specified clicks and keys: the wheel
// zooms about the pointer, a middle-drag or Ctrl+left-drag pans, a Shift+left-drag rubber
// band zooms to what it encloses, the Left/Right arrows scroll by a tenth of the view, and
// "i"/"o" zoom wherever the focus is (text fields keep their letters). Every change goes
// through the zoom history and the whole redraw chain; the first step of a gesture pushes a
// level and the steps that continue it change that level, so one zoom-out returns to the
// view before the gesture. Also here: the pointer readout, and the two view options
// "Fit y to data", "Scale sticks to view" and "Scale simulation to view".
#include <QAbstractSpinBox>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

#include "core/spectrum/conditioning.h"
#include "gui/command_set.h"
#include "gui/commands/registration.h"
#include "gui/controls.h"
#include "gui/panels.h"
#include "gui/platform/graph.h"
#include "gui/redraw.h"
#include "gui/simulation_run.h"
#include "gui/status_line.h"
#include "gui/workbench.h"
#include "gui/zoom_control.h"

namespace mw {

namespace {

// Wheel notches closer together than this (ms) make one gesture.
constexpr qint64 kWheelGestureMs = 700;
// The arrow keys scroll by this share of the view's width.
constexpr double kArrowScrollShare = 0.1;
// A view wider or higher than this (MHz, or y units) is not zoomed out further: the axes
// would lose every digit.
constexpr double kWidestSpan = 1e12;

// What the gesture under way last showed: a step that finds the view unchanged since then
// continues it.
struct Gesture {
  ViewRange shown;
  bool open = false;
  QElapsedTimer wheelClock;
};

bool continues(Workbench& wb, const Gesture& g) {
  return g.open && wb.store().view.zoom.current() == g.shown;
}

void wheelZoom(Workbench& wb, Gesture& g, double factor, double at, bool yAxis) {
  const bool continuing =
      continues(wb, g) && g.wheelClock.isValid() && g.wheelClock.elapsed() < kWheelGestureMs;
  ViewRange r = wb.store().view.zoom.current();
  double& lo = yAxis ? r.ylo : r.xlo;
  double& hi = yAxis ? r.yhi : r.xhi;
  if ((hi - lo) * factor > kWidestSpan || !std::isfinite(factor)) return;
  lo = at - (at - lo) * factor;
  hi = at + (hi - at) * factor;
  if (!yAxis) fitYToVisibleData(wb, r);
  showView(wb, r, !continuing);
  g.shown = wb.store().view.zoom.current();
  g.open = true;
  g.wheelClock.restart();
}

void pan(Workbench& wb, Gesture& g, const ViewRange& r, bool started) {
  showView(wb, r, started || !continues(wb, g));
  g.shown = wb.store().view.zoom.current();
  g.open = true;
  g.wheelClock.invalidate();
}

// Scrolling changes only the current level, as the Up and Down buttons do.
void arrowScroll(Workbench& wb, int direction) {
  ViewRange r = wb.store().view.zoom.current();
  const double step = direction * kArrowScrollShare * (r.xhi - r.xlo);
  r.xlo += step;
  r.xhi += step;
  fitYToVisibleData(wb, r);
  showView(wb, r, false);
}

// "i" and "o" as the main panel's keys, whatever control has the focus, except where they
// are typed as text.
class ZoomKeys : public QObject {
 public:
  ZoomKeys(Workbench& wb, QObject* parent) : QObject(parent), wb_(wb) {}

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    // The receiver is looked at before the event: events the background worker posts (to its
    // own object, never a widget) are then not read here. Qt's event queue hands them over
    // under its own lock, which ThreadSanitizer cannot see, so a read here showed as a race.
    if (!obj->isWidgetType() || e->type() != QEvent::KeyPress) return false;
    auto* w = static_cast<QWidget*>(obj);
    if (!ours(w) || takesText(w)) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString t = k->text();
    if (t != QLatin1String("i") && t != QLatin1String("o")) return false;
    wb_.invoke("setup_keyboard_control",
               Event{"Analy", "", EventType::KeyPress, KeyStroke{k->key(), t.at(0).unicode()}});
    return true;
  }

 private:
  // The main window and the panels, docked or floating (a floating panel's window is its
  // dock); not dialogs, whose lists take letters to find items.
  bool ours(QWidget* w) const {
    if (QApplication::activeModalWidget()) return false;
    const QWidget* top = w->window();
    if (top == wb_.mainWindow()) return true;
    for (const QString& name : wb_.panelNames())
      if (wb_.panel(name) == top || wb_.panelDock(name) == top) return true;
    return false;
  }
  static bool takesText(QWidget* w) {
    if (qobject_cast<QAbstractSpinBox*>(w)) return true;
    if (auto* l = qobject_cast<QLineEdit*>(w)) return !l->isReadOnly();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return !t->isReadOnly();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return !p->isReadOnly();
    return false;
  }
  Workbench& wb_;
};

void fitYOptionChanged(Workbench& wb, const Event&) {
  Store& s = wb.store();
  if (!s.scanShown()) return;
  if (wb.ui.scalingPanel->X_Scaling->isChecked()) {
    // Automatic scaling: the whole data again, under the rule now chosen.
    markRedraw(wb, kRescaleScan | kRedrawCatalogs | kRedrawPeaks);
  } else if (wb.ui.scalingPanel->FITYDATA->isChecked()) {
    ViewRange r = s.view.zoom.current();
    fitYToVisibleData(wb, r);
    showView(wb, r, true);
  }
}

void sticksOptionChanged(Workbench& wb, const Event&) {
  if (wb.catalogs().linesInView() > 0) markRedraw(wb, kRedrawSticks);
}

// The simulated spectrum shown is drawn again at the new scale; nothing is simulated anew.
void simulationOptionChanged(Workbench& wb, const Event&) {
  wb.catalogs().scaleSimulationToView = wb.ui.catalogPanel->SCALESIM->isChecked();
  if (wb.store().view.plots.simulation()) drawSimulation(wb);
}

}  // namespace

void registerNavigationCommands(Registry& r) {
  r.add("fit_y_to_data", fitYOptionChanged);
  r.add("scale_sticks_to_view", sticksOptionChanged);
  r.add("scale_simulation_to_view", simulationOptionChanged);
}

void connectGraphGestures(Workbench& wb) {
  Graph& g = wb.graph();
  auto gesture = std::make_shared<Gesture>();
  Workbench* w = &wb;
  QObject::connect(&g, &Graph::wheelZoomed, &g, [w, gesture](double f, double at, bool y) {
    wheelZoom(*w, *gesture, f, at, y);
  });
  QObject::connect(&g, &Graph::panned, &g,
                   [w, gesture](double xlo, double xhi, double ylo, double yhi, bool started) {
                     pan(*w, *gesture, {xlo, xhi, ylo, yhi}, started);
                   });
  QObject::connect(&g, &Graph::rubberBandChosen, &g,
                   [w, gesture](double x1, double y1, double x2, double y2) {
                     gesture->open = false;
                     showView(*w, {x1, x2, y1, y2}, true);
                   });
  QObject::connect(&g, &Graph::scrollKeyPressed, &g, [w](int d) { arrowScroll(*w, d); });
  QObject::connect(&g, &Graph::pointerMoved, &g, [w](double x, double y, bool inside) {
    if (inside) {
      w->statusLine().showPointer(x, y);
    } else {
      w->statusLine().clearPointer();
    }
  });
  qApp->installEventFilter(new ZoomKeys(wb, wb.mainWindow()));
  showViewCounts(wb);
}

}  // namespace mw
