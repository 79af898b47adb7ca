// The assembly: the one place that knows every layer of the program. It builds a Workbench
// (which only owns), loads and docks the panels, binds every control and menu item to its
// command by name, binds the owner's hooks to the services above it, and sets the start-up
// defaults. Nothing includes it but the program's main and the tests.
#include "gui/assembly.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QDropEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMainWindow>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <clocale>
#include <map>

#include "gui/calc_view.h"
#include "gui/command_set.h"
#include "gui/controls.h"
#include "gui/curves.h"
#include "gui/file_menu.h"
#include "gui/file_session.h"
#include "gui/panel_scaling.h"
#include "gui/panel_settings.h"
#include "gui/panels.h"
#include "gui/platform/assignment_table_view.h"
#include "gui/platform/check_list.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/file_watch.h"
#include "gui/platform/graph.h"
#include "gui/platform/widgets.h"
#include "gui/platform/window_fit.h"
#include "gui/redraw.h"
#include "gui/remembered_settings.h"
#include "gui/status_line.h"
#include "gui/undo_history.h"
#include "gui/workbench.h"
#include "gui/workspace_session.h"
#include "gui/zoom_control.h"

namespace mw {
namespace {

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
    // A panel taller or wider than the room it gets scrolls, so its dock never has to be
    // larger than the screen.
    setWidget(scrollingFrame(panel));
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

void dockPanels(Workbench& wb, const std::map<QString, QWidget*>& panels);
void bindPanel(Workbench& wb, const QString& panelName, QWidget* panel);
void bindMenu(Workbench& wb);

void loadPanels(Workbench& wb) {
  Panels& ui = wb.ui;
  auto window = std::make_unique<MainWindow>(&wb);
  MainWindow* mw = window.get();
  ui.mainPanel = std::make_unique<Ui::Analy>();
  ui.mainPanel->setupUi(mw);
  // The controls scroll in a window made smaller than they ask for (down to 800 x 600).
  if (QWidget* central = mw->takeCentralWidget()) mw->setCentralWidget(scrollingFrame(central));
  wb.adoptMainWindow(std::move(window), ui.mainPanel->GRAPH);
  std::map<QString, QWidget*> panels;
  // Loaded in the order the program has always used; all hidden.
  panels["CONVO"] = loadPanel(ui.catalogPanel, mw);
  panels["Lines"] = loadPanel(ui.linesPanel, mw);
  panels["HLines"] = loadPanel(ui.harmonicLinesPanel, mw);
  panels["SCALING"] = loadPanel(ui.scalingPanel, mw);
  panels["SETTINGS"] = loadPanel(ui.dataSettingsPanel, mw);
  panels["MATH"] = loadPanel(ui.calculatorPanel, mw);
  // The calculator's menu bar sits above its controls, outside the layout's margins.
  ui.calculatorPanel->v_math->setMenuBar(ui.calculatorPanel->CALC_MENU);
  panels["Colors"] = loadPanel(ui.appearancePanel, mw);
  panels["ASSIGN"] = loadPanel(ui.assignmentPanel, mw);
  panels["ASSIGNTABLE"] = loadPanel(ui.assignmentTablePanel, mw);
  panels["SIMWORK"] = loadPanel(ui.simulationProgress, mw);
  panels["LM"] = loadPanel(ui.loomisWoodPanel, mw);
  panels["FitLines"] = loadPanel(ui.fitPanel, mw);
  panels["Curves"] = loadPanel(ui.curvesPanel, mw);
  panels["Series"] = loadPanel(ui.seriesPanel, mw);

  // Panel scaling to the first monitor, as a share of the growth from the design screen.
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QSize sz = s->size();
    const double f =
        panelScaleFactor(sz.width(), sz.height(), panelScalingPercent(sz.width(), sz.height()));
    if (f > 0.5 && f < 4.0)
      for (auto& [name, p] : panels) p->resize(p->size() * f);
  }

  for (auto& [name, p] : panels) wb.addPanel(name, p);
  dockPanels(wb, panels);
  addFileMenuItems(wb);
  for (const QString& name : wb.panelNames()) bindPanel(wb, name, wb.panel(name));
  bindMenu(wb);
}

void dockPanels(Workbench& wb, const std::map<QString, QWidget*>& panels) {
  QMainWindow* main = wb.mainWindow();
  // Every secondary panel, also those added later, becomes a dock that can float; the
  // simulation progress popup stays a small window of its own.
  main->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks |
                       QMainWindow::AllowTabbedDocks);
  const QSize mainSize = main->size();
  for (auto& [name, p] : panels) {
    if (p == main || name == "SIMWORK") continue;
    const QSize size = p->size();
    auto* dock = new PanelDock(&wb, name, p, main);
    // Narrow panels dock at the right, wide and short ones below the graph; a panel that
    // would take a third of the window from the graph floats.
    const bool big = 3L * size.width() * size.height() > 1L * mainSize.width() * mainSize.height();
    const Qt::DockWidgetArea area =
        size.width() > 2 * size.height() ? Qt::BottomDockWidgetArea : Qt::RightDockWidgetArea;
    main->addDockWidget(area, dock);
    if (big) {
      dock->setFloating(true);
      dock->resize(size);
    }
    dock->hide();
    wb.addDock(name, dock);
    QObject::connect(dock, &QDockWidget::visibilityChanged, main,
                     [&wb] { wb.followDockedPanels(); });
    QObject::connect(dock, &QDockWidget::topLevelChanged, main, [&wb, dock](bool floating) {
      wb.followDockedPanels();
      // Dragged out of the window: wholly on the screen, its buttons within reach.
      if (floating) QTimer::singleShot(0, dock, [dock] { keepOnScreen(dock); });
    });
  }
}

void bindPanel(Workbench& wb, const QString& panelName, QWidget* panel) {
  const auto widgets = panel->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    // The secondary panels sit inside the main window: each binds its own controls once.
    if (isPanelWidget(w) || owningPanel(w) != panel) continue;
    if (qobject_cast<QComboBox*>(w)) adoptRingValues(w);
    const QString cb = w->property("callback").toString();
    if (cb.isEmpty()) continue;
    const QString name = w->objectName();
    auto fire = [&wb, panelName, name, cb](EventType t = EventType::Commit, KeyStroke k = {}) {
      wb.registry().invoke(wb, cb, Event{panelName, name, t, k});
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
    } else if (auto* t = qobject_cast<AssignmentTableView*>(w)) {
      QObject::connect(t, &AssignmentTableView::committed, t, [fire] { fire(); });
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

void bindMenu(Workbench& wb) {
  QMainWindow* main = wb.mainWindow();
  for (QAction* a : main->findChildren<QAction*>()) {
    const QString cb = a->property("callback").toString();
    if (cb.isEmpty()) continue;
    QObject::connect(a, &QAction::triggered, main, [&wb, cb] {
      wb.registry().invoke(wb, cb, Event{"MENU", cb});
    });
  }
}

void applyDefaults(Workbench& wb) {
  Panels& ui = wb.ui;
  // Initial values taken from the controls as the resource stores them.
  Appearance& look = wb.store().view.look;
  look.fitColor = ui.appearancePanel->DATA1_5->color();
  look.mathColor = ui.appearancePanel->DATA1_4->color();
  look.simColor = ui.appearancePanel->DATA1_3->color();
  look.scanColor = ui.appearancePanel->DATA1_2->color();
  setCtrlStep(ui.mainPanel->SHIFTER, ui.mainPanel->INCRSHIFTCAT->value());
  for (auto& s : wb.catalogs().bySlot) {
    s.fineIntensity = ui.catalogPanel->FINEINT->value();
    s.coarseExponent = ui.catalogPanel->COARSEINT->value();
  }
  setDimmed(ui.catalogPanel->TYPE, true);  // no simulation mode yet
  dimShapeControls(wb);
  setDimmed(ui.fitPanel->StopFit, true);  // no line fit running
  // The fit's two statistics take two rows, leaving the panel's height to the fitted lines.
  QTableWidget* stats = ui.fitPanel->TABLE;
  stats->setFixedHeight(stats->verticalHeader()->length() + 2 * stats->frameWidth());
  setCtrlValue(ui.catalogPanel->COLORNUM_M, 0xFF0000);
  setCtrlValue(ui.mainPanel->COLORNUM_M, 0xFF0000);
  wb.store().document.maxLines = kDefaultMaxLines;
  look.plotType = 0;
  wb.store().view.zoom = ZoomHistory{};
  wb.graph().setXRange(0, 100);
  wb.graph().setYRange(0, 100);
  showCursorReadouts(wb);
  // Automatic scaling is on at start: its ten controls are dimmed.
  setAutoScalingDimming(wb, ui.scalingPanel->X_Scaling->isChecked());
  ui.mainPanel->YCHOICE_2->hide();
  applyCalculatorDimming(wb);
  // Assignment rows are fixed-column text.
  ui.assignmentPanel->ASSIGNMENTS->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  ui.mainPanel->dfname_4->setPlainText("No Data");
}

// The owner's hooks and the frame every command runs in.
void bindHooks(Workbench& wb) {
  // What a command changes is redrawn once, when it returns, and the title bar follows it.
  wb.registry().setFrame(
      [](Workbench& w, const QString& name, const std::function<void()>& command) {
        // What the command changes to the document is one step of the undo history (opened
        // first, so it compares the bench after the redraw); what it changes is redrawn once.
        EditScope edit(w, commandStepName(name));
        RedrawBatch batch(w);
        command();
        dimShapeControls(w);
      });
  OwnerHooks& h = wb.hooks();
  h.benchChanged = [](Workbench& w) {
    syncCurves(w);
    followBenchChanges(w);
    // Outside a command (a gesture, the file watch): the next step starts from here.
    followBenchOutsideCommands(w);
  };
  h.captureSettings = [](Workbench& w) { return captureRememberedSettings(w); };
  h.settingsArrived = [](Workbench& w, QSettings& settings) {
    fillRecentFilesMenu(w);
    // The appearance and options of the last run, when the user asked for them to be kept.
    if (rememberingAsked(settings)) {
      w.ui.mainPanel->RememberSettings->setChecked(true);
      const QStringList notes = applyRememberedSettings(w, loadRememberedSettings(settings));
      if (!notes.isEmpty()) w.statusLine().showNotice("Remembered settings: " + notes.join(' '));
    }
  };
  h.saveSettings = [](Workbench& w, QSettings& settings, const QVariantMap& values) {
    saveRememberedSettings(settings, w.ui.mainPanel->RememberSettings->isChecked(), values);
  };
}

}  // namespace

std::unique_ptr<Workbench> assembleWorkbench(std::unique_ptr<Dialogs> dialogs) {
  // Numbers are shown and typed as the files and the CLI write them, whatever the user's
  // locale: the C locale's (a decimal point, no group separators). QLocale's default sets the
  // spin boxes and fields made from here on; Qt also set the C library's locale from the
  // environment when the application started, which printf-style formatting (the catalog
  // ring's label) follows, so its numbers are put back to C.
  QLocale::setDefault(QLocale::c());
  std::setlocale(LC_NUMERIC, "C");
  auto owned = std::make_unique<Workbench>(std::move(dialogs));
  Workbench& wb = *owned;
  bindHooks(wb);
  registerAllCommands(wb.registry());
  loadPanels(wb);
  applyDefaults(wb);
  wb.setStartSettings(captureRememberedSettings(wb));
  QObject::connect(&wb.fileWatch(), &FileWatch::changed, wb.mainWindow(),
                   [&wb] { rereadWatchedDataFile(wb); });
  connectGraphGestures(wb);
  connectCurvesMenu(wb);
  connectSeriesRows(wb);
  connectGuessMarkers(wb);
  connectLoomisWoodPanel(wb);
  connectGridCheck(wb);
  // Redo answers both of the usual keys.
  if (QAction* redo = wb.menuItem("EREDO"))
    redo->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
  showHistoryInMenu(wb);
  startHistory(wb);
  // The bench as it starts is what "changed" is measured against until a workspace is saved
  // or opened.
  takeBaseline(wb);
  return owned;
}

}  // namespace mw
