#include "gui/workbench.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

#include "core/formats/png_file.h"
#include "gui/panels.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/file_watch.h"
#include "gui/platform/graph.h"
#include "gui/platform/guess_markers.h"
#include "gui/platform/window_fit.h"
#include "gui/platform/worker.h"
#include "gui/status_line.h"
#include "gui/undo_steps.h"

namespace mw {
namespace {

// Marks a panel's top widget with its system name.
const char* const kPanelName = "mwPanelName";

// Set on a floating dock once it has a place on the screen.
const char* const kPlaced = "mwPlaced";
// The panels that had a place when the layout was saved: a panel never shown then has none in
// the saved layout, and is placed when first shown as on a first run.
const char* const kPlacedPanels = "window/placedPanels";

}  // namespace

bool isPanelWidget(const QWidget* w) { return w->property(kPanelName).isValid(); }

QWidget* owningPanel(const QWidget* w) {
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (isPanelWidget(p)) return p;
  return nullptr;
}

void Registry::invoke(Workbench& wb, const QString& name, const Event& ev) const {
  auto it = callbacks_.find(name);
  if (it == callbacks_.end()) return;
  const Callback& cb = it->second;
  if (frame_)
    frame_(wb, name, [&] { cb(wb, ev); });
  else
    cb(wb, ev);
}

Panels::Panels() = default;
Panels::~Panels() = default;

Workbench::Workbench(std::unique_ptr<Dialogs> dialogs)
    : dialogs_(std::move(dialogs)),
      history_(std::make_unique<UndoHistory>()),
      fileWatch_(std::make_unique<FileWatch>()) {}

// The main window (and with it the panels and docks, its children) goes with its member,
// before the stores, the worker and the dialogs declared ahead of it.
Workbench::~Workbench() {
  shutdown();
  fileWatch_.reset();
}

Worker& Workbench::worker() {
  if (!worker_) worker_ = std::make_unique<Worker>();
  return *worker_;
}

void Workbench::adoptMainWindow(std::unique_ptr<QMainWindow> window, Graph* graph) {
  main_ = std::move(window);
  QMainWindow* main = main_.get();
  graph_ = graph;
  guessMarkers_ = new GuessMarkers(*graph);  // a child of the graph
  // Every message and prompt comes up over the main window, not on its own somewhere.
  if (dialogs_) dialogs_->setParentWindow(main);
  status_ = std::make_unique<StatusLine>(main->statusBar());
  addPanel("Analy", main);
}

void Workbench::addPanel(const QString& name, QWidget* panel) {
  panel->setProperty(kPanelName, name);
  panels_[name] = panel;
}

void Workbench::addDock(const QString& name, QDockWidget* dock) { docks_[name] = dock; }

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
    const QSize grown = sizeAfterDocks_;
    sizeBeforeDocks_ = QSize();
    sizeAfterDocks_ = QSize();
    // Once the panel is gone from the layout, whose minimum size holds the window until it is
    // worked out again. Only the growth the panels caused is taken back: a size the user gave
    // the window since stays.
    QTimer::singleShot(0, main_.get(), [this, back, grown, sized] {
      if (!sized() || dockedShown_ != 0) return;
      if (grown.isValid() && main_->size() != grown) return;
      if (main_->layout()) main_->layout()->activate();  // the minimum without the panel
      main_->resize(back);
    });
  }
  if (docked > 0 && sizeBeforeDocks_.isValid()) {
    // The size the panels' layout gave the window, once it is worked out: what closing the
    // last of them may take back.
    QTimer::singleShot(0, main_.get(), [this] {
      if (dockedShown_ == 0 || !sizeBeforeDocks_.isValid()) return;
      if (main_->layout()) main_->layout()->activate();
      sizeAfterDocks_ = main_->size();
    });
  }
  dockedShown_ = docked;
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
    if (hooks_.saveSettings && hooks_.captureSettings)
      hooks_.saveSettings(*this, *settings_,
                          quitSettings_ ? *quitSettings_ : hooks_.captureSettings(*this));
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
  if (hooks_.settingsArrived) hooks_.settingsArrived(*this, *settings_);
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
      if (!isPanelWidget(c) && owningPanel(c) == p) {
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
    auto* dock = qobject_cast<QDockWidget*>(f);
    if (dock && dock->isFloating() && !dock->property(kPlaced).toBool()) {
      // First shown floating: beside the main window, not over the graph, when the screen has
      // room there. A layout restored from settings keeps its own places.
      const QRect m = main_->isVisible() ? main_->frameGeometry() : main_->geometry();
      dock->setGeometry(besideWindow(m, dock->size(), availableArea(main_.get())));
      dock->setProperty(kPlaced, true);
    }
    const bool firstDocked = dock && !dock->isFloating() && dockedShown_ == 0 && dock->isHidden() &&
                             !(main_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    if (firstDocked) sizeBeforeDocks_ = main_->size();
    f->show();
    f->raise();  // also brings a tabbed dock to the front
    if (firstDocked) {
      // The window grows to hold the panel, as far as the screen has room; beyond that the
      // panel takes its room from the graph.
      const Qt::DockWidgetArea area = main_->dockWidgetArea(dock);
      const bool beside = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
      const QSize want = dock->sizeHint();
      const QSize frame = main_->frameGeometry().size() - main_->size();
      const QSize room = availableArea(main_.get()).size() - frame;
      QSize grown = sizeBeforeDocks_ + (beside ? QSize(want.width(), 0) : QSize(0, want.height()));
      grown = grown.boundedTo(room).expandedTo(main_->size());
      main_->resize(grown);
      main_->resizeDocks({dock}, {beside ? want.width() : want.height()},
                         beside ? Qt::Horizontal : Qt::Vertical);
      sizeAfterDocks_ = main_->size();
    }
    if (dock) {
      // On the screen whatever the layout or a saved place made of it.
      QWidget* w = dock->isFloating() ? static_cast<QWidget*>(dock) : main_.get();
      keepOnScreen(w);
      QTimer::singleShot(0, w, [w] { keepOnScreen(w); });
    }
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
  if (!quitSettings_ && hooks_.captureSettings) quitSettings_ = hooks_.captureSettings(*this);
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

Result<Written> Workbench::screenshot(const QString& path) {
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
