#include "gui/workbench.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QDropEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/formats/png_file.h"
#include "gui/calc_view.h"
#include "gui/command_set.h"
#include "gui/controls.h"
#include "gui/file_menu.h"
#include "gui/file_session.h"
#include "gui/panel_scaling.h"
#include "gui/panels.h"
#include "gui/platform/check_list.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/file_watch.h"
#include "gui/platform/graph.h"
#include "gui/platform/widgets.h"
#include "gui/platform/worker.h"
#include "gui/redraw.h"
#include "gui/remembered_settings.h"
#include "gui/status_line.h"
#include "gui/undo_history.h"
#include "gui/workspace_session.h"
#include "gui/zoom_control.h"

namespace mw {
namespace {

// Marks a panel's top widget with its system name: a control belongs to the nearest panel
// above it, wherever the panel sits (docked in the main window, floating, its own window).
const char* const kPanelName = "mwPanelName";

QWidget* owningPanel(const QWidget* w) {
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (p->property(kPanelName).isValid()) return p;
  return nullptr;
}

bool isPanel(const QWidget* w) { return w->property(kPanelName).isValid(); }

// Set on a floating dock once it has a place on the screen.
const char* const kPlaced = "mwPlaced";
// The panels that had a place when the layout was saved: a panel never shown then has none in
// the saved layout, and is placed when first shown as on a first run.
const char* const kPlacedPanels = "window/placedPanels";

// Local files of a drag, in their order; empty when it carries none.
QStringList localFiles(const QMimeData* data) {
  QStringList out;
  if (data && data->hasUrls())
    for (const QUrl& u : data->urls())
      if (u.isLocalFile()) out << u.toLocalFile();
  return out;
}

// The main window hands its key presses, its close button and the files dropped on it to
// the workbench.
class MainWindow : public QMainWindow {
 public:
  explicit MainWindow(Workbench* wb) : wb_(wb) { setAcceptDrops(true); }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const QString t = e->text();
    int ch = 0;
    if (!t.isEmpty() && t.at(0).unicode() < 256) ch = t.at(0).unicode();
    Event ev{"Analy", "", EventType::KeyPress, KeyStroke{e->key(), ch}};
    wb_->invoke("setup_keyboard_control", ev);
  }
  void closeEvent(QCloseEvent* e) override {
    // Changes not saved to the workspace are asked about; "Cancel" keeps the window open.
    if (!mayLeaveBench(*wb_, "Exit")) {
      e->ignore();
      return;
    }
    wb_->requestQuit();
    e->accept();
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (!localFiles(e->mimeData()).isEmpty()) e->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* e) override {
    if (!localFiles(e->mimeData()).isEmpty()) e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    const QStringList files = localFiles(e->mimeData());
    if (files.isEmpty()) return;
    e->acceptProposedAction();
    openDroppedFiles(*wb_, files);
  }

 private:
  Workbench* wb_;
};

// A panel in a dock: closing the dock runs the panel's hide command, so its toggle on the
// main panel turns off as with the panel's own Hide button.
class PanelDock : public QDockWidget {
 public:
  PanelDock(Workbench* wb, const QString& panelName, QWidget* panel, QWidget* parent)
      : QDockWidget(panel->windowTitle(), parent), wb_(wb), name_(panelName) {
    setObjectName("dock_" + panelName);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    panel->setWindowFlags(Qt::Widget);
    setWidget(panel);
    panel->show();  // shown and hidden with its dock from now on
    QObject::connect(panel, &QWidget::windowTitleChanged, this, &QDockWidget::setWindowTitle);
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->accept();
    const QString hide = wb_->registry().hideCommand(name_);
    if (!hide.isEmpty()) wb_->invoke(hide, Event{name_, "", EventType::Commit});
  }

 private:
  Workbench* wb_;
  QString name_;
};

template <class UiClass>
QWidget* loadPanel(std::unique_ptr<UiClass>& ui, QWidget* parent) {
  auto* w = new QWidget(parent, Qt::Tool);
  ui = std::make_unique<UiClass>();
  ui->setupUi(w);
  w->hide();
  return w;
}

}  // namespace

void Registry::invoke(Workbench& wb, const QString& name, const Event& ev) const {
  auto it = callbacks_.find(name);
  if (it == callbacks_.end()) return;
  // What the command changes to the document is one step of the undo history (opened first,
  // so it compares the bench after the redraw); what it changes is redrawn once, when it
  // returns, and the title bar follows it.
  EditScope edit(wb, commandStepName(name));
  RedrawBatch batch(wb);
  it->second(wb, ev);
}

Panels::Panels() = default;
Panels::~Panels() = default;

Workbench::Workbench(std::unique_ptr<Dialogs> dialogs) : dialogs_(std::move(dialogs)) {
  fileWatch_ = std::make_unique<FileWatch>();
  history_ = std::make_unique<UndoHistory>();
  registerAllCommands(registry_);
  loadPanels();
  applyDefaults();
  startSettings_ = captureRememberedSettings(*this);
  QObject::connect(fileWatch_.get(), &FileWatch::changed, main_,
                   [this] { rereadWatchedDataFile(*this); });
  connectGraphGestures(*this);
  // Redo answers both of the usual keys.
  if (QAction* redo = menuItem("EREDO"))
    redo->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
  showHistoryInMenu(*this);
  startHistory(*this);
  // The bench as it starts is what "changed" is measured against until a workspace is saved
  // or opened.
  takeBaseline(*this);
}

Workbench::~Workbench() {
  shutdown();
  fileWatch_.reset();
  delete main_;  // the panels and their docks are its children
}

Worker& Workbench::worker() {
  if (!worker_) worker_ = std::make_unique<Worker>();
  return *worker_;
}

void Workbench::loadPanels() {
  auto* mw = new MainWindow(this);
  ui.mainPanel = std::make_unique<Ui::Analy>();
  ui.mainPanel->setupUi(mw);
  main_ = mw;
  graph_ = ui.mainPanel->GRAPH;
  status_ = std::make_unique<StatusLine>(mw->statusBar());
  panels_["Analy"] = mw;
  // Loaded in the order the program has always used; all hidden.
  panels_["CONVO"] = loadPanel(ui.catalogPanel, mw);
  panels_["Lines"] = loadPanel(ui.linesPanel, mw);
  panels_["HLines"] = loadPanel(ui.harmonicLinesPanel, mw);
  panels_["SCALING"] = loadPanel(ui.scalingPanel, mw);
  panels_["SETTINGS"] = loadPanel(ui.dataSettingsPanel, mw);
  panels_["MATH"] = loadPanel(ui.calculatorPanel, mw);
  // The calculator's menu bar sits above its controls, outside the layout's margins.
  ui.calculatorPanel->v_math->setMenuBar(ui.calculatorPanel->CALC_MENU);
  panels_["Colors"] = loadPanel(ui.appearancePanel, mw);
  panels_["ASSIGN"] = loadPanel(ui.assignmentPanel, mw);
  panels_["SIMWORK"] = loadPanel(ui.simulationProgress, mw);
  panels_["LM"] = loadPanel(ui.loomisWoodPanel, mw);
  panels_["FitLines"] = loadPanel(ui.fitPanel, mw);

  // Panel scaling to the first monitor, as a share of the growth from the design screen.
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QSize sz = s->size();
    const double f =
        panelScaleFactor(sz.width(), sz.height(), panelScalingPercent(sz.width(), sz.height()));
    if (f > 0.5 && f < 4.0)
      for (auto& [name, p] : panels_) p->resize(p->size() * f);
  }

  for (auto& [name, p] : panels_) p->setProperty(kPanelName, name);
  dockPanels();
  addFileMenuItems(*this);
  for (auto& [name, p] : panels_) bindPanel(name, p);
  bindMenu();
}

void Workbench::dockPanels() {
  // Every secondary panel, also those added later, becomes a dock that can float; the
  // simulation progress popup stays a small window of its own.
  main_->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks |
                        QMainWindow::AllowTabbedDocks);
  const QSize mainSize = main_->size();
  for (auto& [name, p] : panels_) {
    if (p == main_ || name == "SIMWORK") continue;
    const QSize size = p->size();
    auto* dock = new PanelDock(this, name, p, main_);
    // Narrow panels dock at the right, wide and short ones below the graph; a panel that
    // would take a third of the window from the graph floats.
    const bool big = 3L * size.width() * size.height() > 1L * mainSize.width() * mainSize.height();
    const Qt::DockWidgetArea area =
        size.width() > 2 * size.height() ? Qt::BottomDockWidgetArea : Qt::RightDockWidgetArea;
    main_->addDockWidget(area, dock);
    if (big) {
      dock->setFloating(true);
      dock->resize(size);
    }
    dock->hide();
    docks_[name] = dock;
    QObject::connect(dock, &QDockWidget::visibilityChanged, main_,
                     [this] { followDockedPanels(); });
    QObject::connect(dock, &QDockWidget::topLevelChanged, main_, [this] { followDockedPanels(); });
  }
}

void Workbench::followDockedPanels() {
  int docked = 0;
  for (auto& [name, d] : docks_)
    if (d && !d->isHidden() && !d->isFloating()) ++docked;
  const auto sized = [this] {
    return !(main_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
  };
  if (dockedShown_ == 0 && docked > 0) {
    // showPanel took the size before the layout grew the window for the panel; a panel
    // docked by other means (dragged back from floating) gives the size it finds.
    if (!sizeBeforeDocks_.isValid() && sized()) sizeBeforeDocks_ = main_->size();
  } else if (dockedShown_ > 0 && docked == 0 && sizeBeforeDocks_.isValid()) {
    const QSize back = sizeBeforeDocks_;
    sizeBeforeDocks_ = QSize();
    // Once the panel is gone from the layout, whose minimum size holds the window until it is
    // worked out again.
    QTimer::singleShot(0, main_, [this, back, sized] {
      if (!sized() || dockedShown_ != 0) return;
      if (main_->layout()) main_->layout()->activate();  // the minimum without the panel
      main_->resize(back);
    });
  }
  dockedShown_ = docked;
}

void Workbench::bindPanel(const QString& panelName, QWidget* panel) {
  const auto widgets = panel->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    // The secondary panels sit inside the main window: each binds its own controls once.
    if (isPanel(w) || owningPanel(w) != panel) continue;
    if (qobject_cast<QComboBox*>(w)) adoptRingValues(w);
    const QString cb = w->property("callback").toString();
    if (cb.isEmpty()) continue;
    const QString name = w->objectName();
    auto fire = [this, panelName, name, cb](EventType t = EventType::Commit, KeyStroke k = {}) {
      registry_.invoke(*this, cb, Event{panelName, name, t, k});
    };
    if (auto* g = qobject_cast<Graph*>(w)) {
      QObject::connect(g, &Graph::cursorMoved, g, [fire] { fire(EventType::ValueChanged); });
      QObject::connect(g, &Graph::leftDoubleClicked, g,
                       [fire] { fire(EventType::LeftDoubleClick); });
      QObject::connect(g, &Graph::rightClicked, g, [fire] { fire(EventType::RightClick); });
      QObject::connect(g, &Graph::keyPressed, g, [fire](int key, int character) {
        fire(EventType::KeyPress, KeyStroke{key, character});
      });
    } else if (auto* s = qobject_cast<RealSlide*>(w)) {
      QObject::connect(s, &RealSlide::committed, s, [fire] { fire(); });
    } else if (auto* l = qobject_cast<CheckList*>(w)) {
      QObject::connect(l, &CheckList::committed, l, [fire] { fire(); });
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
    QObject::connect(a, &QAction::triggered, main_, [this, cb] {
      registry_.invoke(*this, cb, Event{"MENU", cb});
    });
  }
}

void Workbench::applyDefaults() {
  // Initial values taken from the controls as the resource stores them.
  Appearance& look = store_.view.look;
  look.fitColor = ui.appearancePanel->DATA1_5->color();
  look.mathColor = ui.appearancePanel->DATA1_4->color();
  look.simColor = ui.appearancePanel->DATA1_3->color();
  look.scanColor = ui.appearancePanel->DATA1_2->color();
  setCtrlStep(ui.mainPanel->SHIFTER, ui.mainPanel->INCRSHIFTCAT->value());
  for (auto& s : catalogs_.bySlot) {
    s.fineIntensity = ui.catalogPanel->FINEINT->value();
    s.coarseExponent = ui.catalogPanel->COARSEINT->value();
  }
  setDimmed(ui.catalogPanel->TYPE, true);  // no simulation mode yet
  setDimmed(ui.fitPanel->StopFit, true);   // no line fit running
  // The fit's two statistics take two rows, leaving the panel's height to the fitted lines.
  QTableWidget* stats = ui.fitPanel->TABLE;
  stats->setFixedHeight(stats->verticalHeader()->length() + 2 * stats->frameWidth());
  setCtrlValue(ui.catalogPanel->COLORNUM_M, 0xFF0000);
  setCtrlValue(ui.mainPanel->COLORNUM_M, 0xFF0000);
  store_.document.maxLines = kDefaultMaxLines;
  look.plotType = 0;
  store_.view.zoom = ZoomHistory{};
  graph_->setXRange(0, 100);
  graph_->setYRange(0, 100);
  showCursorReadouts(*this);
  // Automatic scaling is on at start: its ten controls are dimmed.
  setAutoScalingDimming(*this, ui.scalingPanel->X_Scaling->isChecked());
  ui.mainPanel->YCHOICE_2->hide();
  applyCalculatorDimming(*this);
  // Assignment rows are fixed-column text.
  ui.assignmentPanel->ASSIGNMENTS->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  ui.mainPanel->dfname_4->setPlainText("No Data");
}

void Workbench::show() {
  main_->show();
  main_->activateWindow();
}

void Workbench::shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  worker_.reset();  // cancels a running simulation and discards the thread
  fileWatch_->stop();
  if (settings_) {
    saveSession();
    QStringList placed;
    for (auto& [name, d] : docks_)
      if (d && d->property(kPlaced).toBool()) placed << name;
    settings_->setValue(kPlacedPanels, placed);
    saveWindowLayout(*settings_, *main_);
    saveRememberedSettings(*settings_, ui.mainPanel->RememberSettings->isChecked(),
                           quitSettings_ ? *quitSettings_ : captureRememberedSettings(*this));
  }
}

void Workbench::useSettings(std::unique_ptr<QSettings> settings) {
  settings_ = std::move(settings);
  if (!settings_) return;
  loadSession(*settings_, session_);
  if (restoreWindowLayout(*settings_, *main_)) {
    // A layout saved before the placed panels were listed: every panel keeps its place.
    const bool listed = settings_->contains(kPlacedPanels);
    const QStringList placed = settings_->value(kPlacedPanels).toStringList();
    for (auto& [name, d] : docks_)
      if (!listed || placed.contains(name)) d->setProperty(kPlaced, true);
  }
  fillRecentFilesMenu(*this);
  // The appearance and options of the last run, when the user asked for them to be kept.
  if (rememberingAsked(*settings_)) {
    ui.mainPanel->RememberSettings->setChecked(true);
    const QStringList notes = applyRememberedSettings(*this, loadRememberedSettings(*settings_));
    if (!notes.isEmpty()) status_->showNotice("Remembered settings: " + notes.join(' '));
  }
}

void Workbench::saveSession() {
  if (settings_) mw::saveSession(*settings_, session_);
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
  QWidget* w = nullptr;
  // Only the panel's own controls: the main window's `Colors` and `LM` toggles share their
  // names with the secondary panels that are its children.
  if (p)
    for (QWidget* c : p->findChildren<QWidget*>(name))
      if (!isPanel(c) && owningPanel(c) == p) {
        w = c;
        break;
      }
  if (!w)
    throw std::invalid_argument("no control " + panelName.toStdString() + "." + name.toStdString());
  return w;
}

QAction* Workbench::menuItem(const QString& callback) const {
  if (QAction* a = main_->findChild<QAction*>(callback)) return a;
  for (QAction* a : main_->findChildren<QAction*>())
    if (a->property("callback").toString() == callback) return a;
  return nullptr;
}

void Workbench::invoke(const QString& name, const Event& ev) { registry_.invoke(*this, name, ev); }

QDockWidget* Workbench::panelDock(const QString& name) const {
  auto it = docks_.find(name);
  return it == docks_.end() ? nullptr : it->second.data();
}

QWidget* Workbench::panelFrame(const QString& name) const {
  if (QDockWidget* d = panelDock(name)) return d;
  return panel(name);
}

void Workbench::showPanel(const QString& name, bool visible) {
  QWidget* f = panelFrame(name);
  if (!f) return;
  if (visible) {
    if (auto* d = qobject_cast<QDockWidget*>(f);
        d && d->isFloating() && !d->property(kPlaced).toBool()) {
      // First shown floating: over the main window's top right corner, not at the screen's
      // origin. A layout restored from settings keeps its own places.
      const QRect m = main_->geometry();
      d->move(std::max(m.left(), m.right() - d->width() - 40), m.top() + 80);
      d->setProperty(kPlaced, true);
    }
    if (auto* d = qobject_cast<QDockWidget*>(f);
        d && !d->isFloating() && dockedShown_ == 0 && d->isHidden() &&
        !(main_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
      sizeBeforeDocks_ = main_->size();  // showing it grows the window at once
    f->show();
    f->raise();  // also brings a tabbed dock to the front
    if (f->isWindow()) f->activateWindow();
  } else {
    f->hide();
    main_->activateWindow();
  }
}

bool Workbench::panelVisible(const QString& name) const {
  // A dock is shown even while the main window around it is not yet on screen.
  if (QDockWidget* d = panelDock(name)) return !d->isHidden();
  QWidget* p = panel(name);
  return p && p->isVisible();
}

void Workbench::requestQuit() {
  quit_ = true;
  if (!quitSettings_) quitSettings_ = captureRememberedSettings(*this);
  QCoreApplication::quit();
}

void Workbench::setScanPreload(std::unique_ptr<ScanPreload> preload) {
  preload_ = std::move(preload);
}

std::optional<ScanRead> Workbench::takePreloadedScan(const std::string& path, int maxLines) {
  if (!preload_) return std::nullopt;
  std::optional<ScanRead> r = preload_->take(path, maxLines);
  preload_.reset();
  return r;
}

Result<void> Workbench::screenshot(const QString& path) {
  main_->ensurePolished();
  if (!main_->isVisible()) main_->show();
  QApplication::processEvents();
  graph_->replot(QCustomPlot::rpImmediateRefresh);
  // Written for speed (writePngFile): Qt's PNG writer, even at its fast levels, takes longer
  // to compress the window than the workbench takes to read and draw a 3,000,000-point scan.
  const QImage image = main_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(image.constBits());
  return writePngFile(path.toStdString(), pixels, image.width(), image.height(),
                      image.bytesPerLine() / 4);
}

}  // namespace mw
