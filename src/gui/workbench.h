// The Workbench owns everything one running program has: the store, the subsystems' state,
// the panels built from ui/ (their generated Ui:: classes are kept, so commands reach every
// control by a name the compiler checks: wb.ui.catalogPanel->FINEINT), the callback registry that
// binds controls to commands by name, the dialogs and the worker. It only owns: loading and
// docking the panels, binding the callbacks and the start-up defaults are the assembly's
// (assembly.h), which builds a wired Workbench; a test builds a fresh one and gets a fresh
// world.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "core/text/output_file.h"  // Written
#include "gui/catalog_store.h"
#include "gui/scan_preload.h"
#include "gui/session.h"
#include "gui/store.h"
#include "gui/workspace_tracking.h"

class QAction;
class QDockWidget;
class QSettings;
class QWidget;

namespace Ui {
class Analy;
class CONVO;
class Curves;
class Lines;
class HLines;
class SCALING;
class SETTINGS;
class MATH;
class Colors;
class ASSIGN;
class ASSIGNTABLE;
class SIMWORK;
class LM;
class FitLines;
class Series;
}  // namespace Ui

namespace mw {

class Dialogs;
class FileWatch;
class Graph;
class GuessMarkers;
class StatusLine;
class Worker;
class UndoHistory;
class Workbench;

static_assert(PlotHandles::kCatalogSlots == CatalogStore::kSlots);

enum class EventType { Commit, ValueChanged, LeftDoubleClick, RightClick, KeyPress };

// A key press: Qt's key code and the character it typed (0 when it typed none, or one
// beyond Latin-1).
struct KeyStroke {
  int key = 0;
  int character = 0;
};

struct Event {
  QString panel;
  QString control;
  EventType type = EventType::Commit;
  KeyStroke keyStroke = {};  // for KeyPress
};

using Callback = std::function<void(Workbench&, const Event&)>;

// Callback names to commands.
class Registry {
 public:
  // What every command runs inside (the assembly's: a step of the undo history around a redraw
  // batch), given the command's name; run bare without one.
  using Frame =
      std::function<void(Workbench&, const QString& name, const std::function<void()>& command)>;
  void setFrame(Frame frame) { frame_ = std::move(frame); }
  void add(const QString& name, Callback cb) { callbacks_[name] = std::move(cb); }
  bool has(const QString& name) const { return callbacks_.count(name) != 0; }
  const std::map<QString, Callback>& callbacks() const { return callbacks_; }
  void invoke(Workbench& wb, const QString& name, const Event& ev) const;
  // The command that hides a panel and turns its toggle off: closing the panel's window or
  // dock runs it, so the toggle stays in step. Empty when the panel has none.
  void setHideCommand(const QString& panel, const QString& name) { hide_[panel] = name; }
  QString hideCommand(const QString& panel) const {
    auto it = hide_.find(panel);
    return it == hide_.end() ? QString() : it->second;
  }
  // Shows the document again after the undo history put another one in the store: a command
  // file that draws or lists what the document holds (fit curves, the calculator trace) adds
  // one; `changed` names the parts of the document that were replaced.
  using Redisplay = std::function<void(Workbench&, const DocumentChanged& changed)>;
  void addRedisplay(Redisplay show) { redisplays_.push_back(std::move(show)); }
  const std::vector<Redisplay>& redisplays() const { return redisplays_; }

 private:
  std::map<QString, Callback> callbacks_;
  std::map<QString, QString> hide_;
  Frame frame_;
  std::vector<Redisplay> redisplays_;
};

// The owner's calls into the layers above it, bound once by the assembly, which alone knows
// those layers. Unbound, nothing is called: a bench without them keeps no remembered options.
struct OwnerHooks {
  // After the outermost redraw batch's flush and a redraw outside any command: the title bar
  // follows the bench.
  std::function<void(Workbench&)> benchChanged;
  // The settings were handed over (useSettings): the recent-files menu and the remembered
  // appearance and options.
  std::function<void(Workbench&, QSettings&)> settingsArrived;
  // The appearance and options as they stand now (remembered_settings.h).
  std::function<QVariantMap(Workbench&)> captureSettings;
  // Shut-down with settings: the appearance and options kept for the next run.
  std::function<void(Workbench&, QSettings&, const QVariantMap&)> saveSettings;
};

// A panel's top widget carries its system name: a control belongs to the nearest panel above
// it, wherever the panel sits (docked in the main window, floating, its own window).
bool isPanelWidget(const QWidget* w);
QWidget* owningPanel(const QWidget* w);

// The generated classes of the panels; each pointer is valid for the Workbench's lifetime.
struct Panels {
  Panels();
  ~Panels();
  std::unique_ptr<Ui::Analy> mainPanel;
  std::unique_ptr<Ui::CONVO> catalogPanel;
  std::unique_ptr<Ui::Lines> linesPanel;
  std::unique_ptr<Ui::HLines> harmonicLinesPanel;
  std::unique_ptr<Ui::SCALING> scalingPanel;
  std::unique_ptr<Ui::SETTINGS> dataSettingsPanel;
  std::unique_ptr<Ui::MATH> calculatorPanel;
  std::unique_ptr<Ui::Colors> appearancePanel;
  std::unique_ptr<Ui::ASSIGN> assignmentPanel;
  std::unique_ptr<Ui::ASSIGNTABLE> assignmentTablePanel;  // the "Assignments" dock
  std::unique_ptr<Ui::SIMWORK> simulationProgress;
  std::unique_ptr<Ui::LM> loomisWoodPanel;
  std::unique_ptr<Ui::FitLines> fitPanel;
  std::unique_ptr<Ui::Curves> curvesPanel;
  std::unique_ptr<Ui::Series> seriesPanel;
};

class Workbench {
 public:
  // An empty owner: no panel, no command. assembleWorkbench (assembly.h) loads the panels
  // (hidden), binds the callbacks and sets the start-up defaults; the main window is shown
  // only by show().
  explicit Workbench(std::unique_ptr<Dialogs> dialogs);
  ~Workbench();
  Workbench(const Workbench&) = delete;
  Workbench& operator=(const Workbench&) = delete;

  void show();
  // Shut-down: discards the worker, stops the watch, saves the session. Runs once; the
  // destructor calls it too.
  void shutdown();

  Panels ui;

  Store& store() { return store_; }
  CatalogStore& catalogs() { return catalogs_; }
  SimulationResult& simulation() { return simulation_; }
  Registry& registry() { return registry_; }
  Dialogs& dialogs() { return *dialogs_; }
  Worker& worker();
  Graph& graph() { return *graph_; }
  // The line fit's start values on the graph (made with the graph, owned by it).
  GuessMarkers& guessMarkers() { return *guessMarkers_; }
  QMainWindow* mainWindow() { return main_.get(); }
  // Recent files and last folders; kept between runs once settings are in use.
  Session& session() { return session_; }
  // The data file watched for changes on disk (idle until the watch option is on).
  FileWatch& fileWatch() { return *fileWatch_; }
  // The workspace file the bench belongs to and whether it has changed since.
  WorkspaceTracking& workspace() { return workspace_; }
  // The steps that changed the document, for undo and redo (undo_steps.h, undo_history.h).
  UndoHistory& history() { return *history_; }

  // Settings kept between runs (the program passes the user's, a test a temporary file).
  // Restores the session and the window layout at once; shutdown() saves them. Without
  // settings nothing is read or written.
  void useSettings(std::unique_ptr<QSettings> settings);
  // Writes the session now (recent files change while the program runs).
  void saveSession();
  // The settings in use; nullptr without them.
  QSettings* settings() { return settings_.get(); }
  // The appearance and options as the workbench started (remembered_settings.h), before
  // anything remembered was applied: what Settings > "Restore defaults" brings back.
  const QVariantMap& startSettings() const { return startSettings_; }
  StatusLine& statusLine() { return *status_; }
  OwnerHooks& hooks() { return hooks_; }

  // Filled once by the assembly: the main window (its graph, its status bar), each panel by
  // its system name, the dock of each docked panel, and the settings as the bench started.
  void adoptMainWindow(std::unique_ptr<QMainWindow> main, Graph* graph);
  void addPanel(const QString& name, QWidget* panel);
  void addDock(const QString& name, QDockWidget* dock);
  void setStartSettings(QVariantMap settings) { startSettings_ = std::move(settings); }
  // Docked panels take their room from a window that grows for them; when the last docked
  // panel closes or floats, the window takes back the size it had before the first opened.
  // Called whenever a dock is shown, hidden, docked or floated.
  void followDockedPanels();

  // Panels by their system name ("Analy", "SCALING", ...); nullptr for an unknown name.
  QWidget* panel(const QString& name) const;
  QStringList panelNames() const;
  // Show or hide a secondary panel; showing makes it active. A docked panel is shown and
  // hidden with its dock; visible means shown (inside a main window not yet on screen too).
  void showPanel(const QString& name, bool visible);
  bool panelVisible(const QString& name) const;
  // The dock that holds a panel; nullptr for the main window and the progress popup.
  QDockWidget* panelDock(const QString& name) const;

  // A control by the system's panel and control names (ScriptDriver drives them). An unknown
  // panel or control name throws std::invalid_argument, so a misspelt name fails loudly
  // instead of reading 0. Commands use `ui` instead.
  QWidget* ctrl(const QString& panel, const QString& name) const;
  // The menu item named callback, or else the first one bound to it (the calculator's "Store"
  // is the item STOREMATH bound to STORE_MATH).
  QAction* menuItem(const QString& callback) const;
  // Runs a callback by name with an event.
  void invoke(const QString& name, const Event& ev = {});

  // Set by EX/EXIT: the event loop should end.
  bool quitRequested() const { return quit_; }
  void requestQuit();

  // Grab of the main window as a PNG file; errors name the file.
  Result<Written> screenshot(const QString& path);

  // A data file read while the window was built (the one named on the command line); the
  // first open of a data file asks it for its scan (ScanPreload::take) and then lets it go.
  void setScanPreload(std::unique_ptr<ScanPreload> preload);
  std::optional<ScanRead> takePreloadedScan(const std::string& path, int maxLines);

 private:
  QWidget* panelFrame(const QString& name) const;

  Store store_;
  CatalogStore catalogs_;
  SimulationResult simulation_;
  Registry registry_;
  OwnerHooks hooks_;
  std::unique_ptr<Dialogs> dialogs_;
  std::unique_ptr<ScanPreload> preload_;
  std::unique_ptr<Worker> worker_;
  Session session_;
  WorkspaceTracking workspace_;
  std::unique_ptr<UndoHistory> history_;
  std::unique_ptr<QSettings> settings_;
  QVariantMap startSettings_;
  // The appearance and options when the user asked to quit, while every panel was still
  // shown as they had it.
  std::optional<QVariantMap> quitSettings_;
  std::unique_ptr<FileWatch> fileWatch_;
  std::unique_ptr<StatusLine> status_;
  Graph* graph_ = nullptr;
  GuessMarkers* guessMarkers_ = nullptr;
  std::map<QString, QPointer<QWidget>> panels_;
  std::map<QString, QPointer<QDockWidget>> docks_;
  int dockedShown_ = 0;    // docked (not floating) panels on show
  QSize sizeBeforeDocks_;  // the window's size before the first of them was shown
  QSize sizeAfterDocks_;   // and after it grew for that panel
  bool quit_ = false;
  bool shutDown_ = false;
  // The main window, its panels and docks (its children): the last member, so it goes first,
  // while everything its closing docks and panels call back into (the dock maps, the sizes,
  // the stores, the worker) is still there.
  std::unique_ptr<QMainWindow> main_;
};

}  // namespace mw
