// The Workbench owns everything one running program has: the store, the subsystems' state,
// the panels built from ui/ (their generated Ui:: classes are kept, so commands reach every
// control by a name the compiler checks: wb.ui.convo->FINEINT), the callback registry that
// binds controls to commands by name, the dialogs and the worker. A test builds a fresh
// Workbench and gets a fresh world.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "gui/catalog_store.h"
#include "gui/store.h"

class QAction;

namespace Ui {
class Analy;
class CONVO;
class Lines;
class HLines;
class SCALING;
class SETTINGS;
class Colors;
class ASSIGN;
class SIMWORK;
class LM;
class FitLines;
}  // namespace Ui

namespace mw {

class Dialogs;
class Graph;
class Worker;
class Workbench;

enum class EventType { Commit, ValueChanged, LeftDoubleClick, RightClick, KeyPress };

struct Event {
  QString panel;
  QString control;
  EventType type = EventType::Commit;
  int data1 = 0;  // key code for KeyPress: low byte the character
  int data2 = 0;
};

using Callback = std::function<void(Workbench&, const Event&)>;

// Callback names to commands. A name may also be registered as not built yet: controls and
// menu items bound to it are dimmed.
class Registry {
 public:
  void add(const QString& name, Callback cb) { callbacks_[name] = std::move(cb); }
  void addNotBuilt(const QString& name) { notBuilt_.insert(name); }
  bool has(const QString& name) const { return callbacks_.count(name) != 0; }
  bool notBuilt(const QString& name) const { return notBuilt_.count(name) != 0; }
  const std::map<QString, Callback>& callbacks() const { return callbacks_; }
  const std::set<QString>& notBuiltNames() const { return notBuilt_; }
  void invoke(Workbench& wb, const QString& name, const Event& ev) const;

 private:
  std::map<QString, Callback> callbacks_;
  std::set<QString> notBuilt_;
};

// The generated classes of the panels; each pointer is valid for the Workbench's lifetime.
struct Panels {
  Panels();
  ~Panels();
  std::unique_ptr<Ui::Analy> analy;
  std::unique_ptr<Ui::CONVO> convo;
  std::unique_ptr<Ui::Lines> lines;
  std::unique_ptr<Ui::HLines> hlines;
  std::unique_ptr<Ui::SCALING> scaling;
  std::unique_ptr<Ui::SETTINGS> settings;
  std::unique_ptr<Ui::Colors> colors;
  std::unique_ptr<Ui::ASSIGN> assign;
  std::unique_ptr<Ui::SIMWORK> simwork;
  std::unique_ptr<Ui::LM> lm;
  std::unique_ptr<Ui::FitLines> fitLines;
};

class Workbench {
 public:
  // Loads every panel (hidden), binds the callbacks, sets the start-up defaults. The main
  // window is shown only by show().
  explicit Workbench(std::unique_ptr<Dialogs> dialogs);
  ~Workbench();
  Workbench(const Workbench&) = delete;
  Workbench& operator=(const Workbench&) = delete;

  void show();
  // Shut-down: closes the file slots left open, discards the worker. Returns how many file
  // slots had to be closed. Runs once; the destructor calls it too.
  int shutdown();

  Panels ui;

  Store& store() { return store_; }
  CatalogStore& catalogs() { return catalogs_; }
  SimulationResult& simulation() { return simulation_; }
  Registry& registry() { return registry_; }
  Dialogs& dialogs() { return *dialogs_; }
  Worker& worker();
  Graph& graph() { return *graph_; }
  QMainWindow* mainWindow() { return main_; }

  // Panels by their system name ("Analy", "SCALING", ...); nullptr for an unknown name.
  QWidget* panel(const QString& name) const;
  QStringList panelNames() const;
  // Show or hide a secondary panel; showing makes it active.
  void showPanel(const QString& name, bool visible);
  bool panelVisible(const QString& name) const;

  // Driving the program by the system's control names, as a user or a script would (tests,
  // the binding walk). An unknown panel or control name throws std::invalid_argument, so a
  // misspelt name fails loudly instead of reading 0. Commands use `ui` instead.
  QWidget* ctrl(const QString& panel, const QString& name) const;
  QAction* menuItem(const QString& callback) const;
  // The control's value (numbers as they are, rings the selected item's value, toggles 1/0,
  // colours 0xRRGGBB) and a programmatic set (raises no callback).
  double val(const QString& panel, const QString& name) const;
  int ival(const QString& panel, const QString& name) const;
  void set(const QString& panel, const QString& name, double v);
  // What a user does: sets the control's value and commits it (runs its callback).
  void commit(const QString& panel, const QString& name, double v);
  // Presses a button / chooses a menu item by callback name.
  void press(const QString& panel, const QString& name);
  void menu(const QString& callback);
  // Runs a callback by name with an event.
  void invoke(const QString& name, const Event& ev = {});

  // Set by EX/EXIT: the event loop should end.
  bool quitRequested() const { return quit_; }
  void requestQuit();

  // Grab of the main window as an image file.
  bool screenshot(const QString& path);

 private:
  void loadPanels();
  void bindPanel(const QString& name, QWidget* panel);
  void bindMenu();
  void applyDefaults();

  Store store_;
  CatalogStore catalogs_;
  SimulationResult simulation_;
  Registry registry_;
  std::unique_ptr<Dialogs> dialogs_;
  std::unique_ptr<Worker> worker_;
  QMainWindow* main_ = nullptr;
  Graph* graph_ = nullptr;
  std::map<QString, QPointer<QWidget>> panels_;
  bool quit_ = false;
  bool shutDown_ = false;
};

}  // namespace mw
