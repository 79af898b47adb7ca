#include "gui/workbench.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>

#include "gui/commands/commands.h"
#include "gui/controls.h"
#include "gui/panel_scaling.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/graph.h"
#include "gui/platform/widgets.h"
#include "gui/platform/worker.h"
#include "ui_Analy.h"
#include "ui_CONVO.h"
#include "ui_Colors.h"
#include "ui_SCALING.h"
#include "ui_SETTINGS.h"
#include "ui_SIMWORK.h"

namespace mw {
namespace {

// The main window hands its key presses and its close button to the workbench.
class MainWindow : public QMainWindow {
 public:
  explicit MainWindow(Workbench* wb) : wb_(wb) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const QString t = e->text();
    int ch = 0;
    if (!t.isEmpty() && t.at(0).unicode() < 256) ch = t.at(0).unicode();
    Event ev{"Analy", "", EventType::KeyPress, (e->key() << 8) | ch, 0};
    wb_->invoke("setup_keyboard_control", ev);
  }
  void closeEvent(QCloseEvent* e) override {
    wb_->requestQuit();
    e->accept();
  }

 private:
  Workbench* wb_;
};

template <class UiClass>
QWidget* loadPanel(QWidget* parent) {
  auto* w = new QWidget(parent, Qt::Tool);
  UiClass ui;
  ui.setupUi(w);
  w->hide();
  return w;
}

}  // namespace

int Registry::invoke(Workbench& wb, const QString& name, const Event& ev) const {
  auto it = callbacks_.find(name);
  if (it == callbacks_.end()) return 0;
  return it->second(wb, ev);
}

Workbench::Workbench(std::unique_ptr<Dialogs> dialogs) : dialogs_(std::move(dialogs)) {
  registerStartupCommands(registry_);
  registerDisplayCommands(registry_);
  registerZoomCommands(registry_);
  registerDataCommands(registry_);
  registerAppearanceCommands(registry_);
  registerCatalogCommands(registry_);
  registerSimulationCommands(registry_);
  loadPanels();
  applyDefaults();
}

Workbench::~Workbench() {
  shutdown();
  delete main_;  // the panels are its children
}

Worker& Workbench::worker() {
  if (!worker_) worker_ = std::make_unique<Worker>();
  return *worker_;
}

void Workbench::loadPanels() {
  auto* mw = new MainWindow(this);
  Ui::Analy ui;
  ui.setupUi(mw);
  main_ = mw;
  graph_ = mw->findChild<Graph*>("GRAPH");
  panels_["Analy"] = mw;
  // Loaded in the order the program has always used; all hidden.
  panels_["CONVO"] = loadPanel<Ui::CONVO>(mw);
  panels_["SCALING"] = loadPanel<Ui::SCALING>(mw);
  panels_["SETTINGS"] = loadPanel<Ui::SETTINGS>(mw);
  panels_["Colors"] = loadPanel<Ui::Colors>(mw);
  panels_["SIMWORK"] = loadPanel<Ui::SIMWORK>(mw);

  // Panel scaling to the first monitor, as a share of the growth from the design screen.
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QSize sz = s->size();
    const double f =
        panelScaleFactor(sz.width(), sz.height(), panelScalingPercent(sz.width(), sz.height()));
    if (f > 0.5 && f < 4.0)
      for (auto& [name, p] : panels_) p->resize(p->size() * f);
  }

  for (auto& [name, p] : panels_) bindPanel(name, p);
  bindMenu();
}

void Workbench::bindPanel(const QString& panelName, QWidget* panel) {
  const auto widgets = panel->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    if (qobject_cast<QComboBox*>(w)) adoptRingValues(w);
    const QString cb = w->property("callback").toString();
    if (cb.isEmpty()) continue;
    if (registry_.notBuilt(cb)) {
      setDimmed(w, true);
      continue;
    }
    const QString name = w->objectName();
    auto fire = [this, panelName, name, cb](EventType t = EventType::Commit, int d1 = 0) {
      registry_.invoke(*this, cb, Event{panelName, name, t, d1, 0});
    };
    if (auto* g = qobject_cast<Graph*>(w)) {
      QObject::connect(g, &Graph::cursorMoved, g, [fire] { fire(EventType::ValueChanged); });
      QObject::connect(g, &Graph::leftDoubleClicked, g,
                       [fire] { fire(EventType::LeftDoubleClick); });
      QObject::connect(g, &Graph::rightClicked, g, [fire] { fire(EventType::RightClick); });
      QObject::connect(g, &Graph::keyPressed, g,
                       [fire](int code) { fire(EventType::KeyPress, code); });
    } else if (auto* s = qobject_cast<RealSlide*>(w)) {
      QObject::connect(s, &RealSlide::committed, s, [fire] { fire(); });
    } else if (auto* c = qobject_cast<ColorButton*>(w)) {
      QObject::connect(c, &ColorButton::committed, c, [fire] { fire(); });
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      QObject::connect(b, &QAbstractButton::clicked, b, [fire] { fire(); });
    } else if (auto* r = qobject_cast<QComboBox*>(w)) {
      // `activated` comes from the user only.
      QObject::connect(r, &QComboBox::activated, r, [fire] { fire(); });
    } else if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) {
      QObject::connect(d, &QDoubleSpinBox::valueChanged, d, [fire] { fire(); });
    } else if (auto* i = qobject_cast<QSpinBox*>(w)) {
      QObject::connect(i, &QSpinBox::valueChanged, i, [fire] { fire(); });
    } else if (auto* sl = qobject_cast<QSlider*>(w)) {
      QObject::connect(sl, &QSlider::valueChanged, sl, [fire] { fire(); });
    }
  }
}

void Workbench::bindMenu() {
  for (QAction* a : main_->findChildren<QAction*>()) {
    const QString cb = a->property("callback").toString();
    if (cb.isEmpty()) continue;
    if (registry_.notBuilt(cb)) {
      a->setEnabled(false);
      continue;
    }
    QObject::connect(a, &QAction::triggered, main_, [this, cb] {
      registry_.invoke(*this, cb, Event{"MENU", cb});
    });
  }
}

void Workbench::applyDefaults() {
  // Initial values taken from the controls as the resource stores them.
  store_.fit_color = ival("Colors", "DATA1_5");
  store_.math_color = ival("Colors", "DATA1_4");
  store_.sim_color = ival("Colors", "DATA1_3");
  store_.scan_color = ival("Colors", "DATA1_2");
  setCtrlStep(ctrl("Analy", "SHIFTER"), val("Analy", "INCRSHIFTCAT"));
  for (auto& s : catalogs_.bySlot) {
    s.finen = val("CONVO", "FINEINT");
    s.coarsen = ival("CONVO", "COARSEINT");
  }
  setDimmed(ctrl("CONVO", "TYPE"), true);  // no simulation mode yet
  setCtrlValue(ctrl("CONVO", "COLORNUM_M"), 0xFF0000);
  setCtrlValue(ctrl("Analy", "COLORNUM_M"), 0xFF0000);
  store_.maxlines = 3000000;
  store_.plot_type = 0;
  growFresh(store_.smooth, 10);
  store_.resetDisplayDefaults();
  graph_->setXRange(0, 100);
  graph_->setYRange(0, 100);
  showCursorReadouts(*this);
  // Automatic scaling is on at start: its ten controls are dimmed.
  setAutoScalingDimming(*this, ival("SCALING", "X_Scaling") != 0);
  QWidget* ring = ctrl("Analy", "YCHOICE_2");
  if (ring) ring->hide();
  if (auto* t = qobject_cast<QPlainTextEdit*>(ctrl("Analy", "dfname_4")))
    t->setPlainText("No Data");
}

void Workbench::show() {
  main_->show();
  main_->activateWindow();
}

int Workbench::shutdown() {
  if (shutDown_) return 0;
  shutDown_ = true;
  worker_.reset();  // cancels a running simulation and discards the thread
  return store_.handle.closeAll();
}

QWidget* Workbench::panel(const QString& name) const {
  auto it = panels_.find(name);
  return it == panels_.end() ? nullptr : it->second.data();
}

QStringList Workbench::panelNames() const {
  QStringList out;
  for (auto& [name, p] : panels_) out << name;
  return out;
}

QWidget* Workbench::ctrl(const QString& panelName, const QString& name) const {
  QWidget* p = panel(panelName);
  if (!p) return nullptr;
  return p->findChild<QWidget*>(name);
}

QAction* Workbench::menuItem(const QString& callback) const {
  return main_->findChild<QAction*>(callback);
}

double Workbench::val(const QString& p, const QString& n) const { return ctrlValue(ctrl(p, n)); }
int Workbench::ival(const QString& p, const QString& n) const { return ctrlInt(ctrl(p, n)); }
void Workbench::set(const QString& p, const QString& n, double v) { setCtrlValue(ctrl(p, n), v); }

int Workbench::commit(const QString& p, const QString& n, double v) {
  QWidget* w = ctrl(p, n);
  if (!w) return 0;
  setCtrlValue(w, v);
  const QString cb = w->property("callback").toString();
  if (cb.isEmpty() || !w->isEnabled()) return 0;
  return registry_.invoke(*this, cb, Event{p, n});
}

int Workbench::press(const QString& p, const QString& n) {
  QWidget* w = ctrl(p, n);
  if (!w || !w->isEnabled()) return 0;
  if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable()) {
    QSignalBlocker block(b);
    b->setChecked(!b->isChecked());
  }
  const QString cb = w->property("callback").toString();
  return cb.isEmpty() ? 0 : registry_.invoke(*this, cb, Event{p, n});
}

int Workbench::menu(const QString& callback) {
  QAction* a = menuItem(callback);
  if (!a || !a->isEnabled()) return 0;
  return registry_.invoke(*this, callback, Event{"MENU", callback});
}

int Workbench::invoke(const QString& name, const Event& ev) {
  return registry_.invoke(*this, name, ev);
}

void Workbench::showPanel(const QString& name, bool visible) {
  QWidget* p = panel(name);
  if (!p) return;
  if (visible) {
    p->show();
    p->raise();
    p->activateWindow();
  } else {
    p->hide();
    main_->activateWindow();
  }
}

bool Workbench::panelVisible(const QString& name) const {
  QWidget* p = panel(name);
  return p && p->isVisible();
}

void Workbench::requestQuit() {
  quit_ = true;
  QCoreApplication::quit();
}

bool Workbench::screenshot(const QString& path) {
  main_->ensurePolished();
  if (!main_->isVisible()) main_->show();
  QApplication::processEvents();
  graph_->replot(QCustomPlot::rpImmediateRefresh);
  return main_->grab().save(path, "PNG");
}

}  // namespace mw
