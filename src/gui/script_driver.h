// Driving the program by the system's control names, as a user or a script would: tests,
// the binding walk, scripts. An unknown panel or control name throws std::invalid_argument
// (Workbench::ctrl), so a misspelt name fails loudly instead of reading 0. Commands use the
// typed panels (wb.ui) instead.
#pragma once

#include <QString>

namespace mw {

class Workbench;

class ScriptDriver {
 public:
  explicit ScriptDriver(Workbench& wb) : wb_(wb) {}

  // The control's value (numbers as they are, rings the selected item's value, toggles 1/0,
  // colours 0xRRGGBB) and a programmatic set (raises no callback).
  double val(const QString& panel, const QString& name) const;
  int ival(const QString& panel, const QString& name) const;
  void set(const QString& panel, const QString& name, double v);
  // What a user does: sets the control's value and commits it (runs its callback).
  void commit(const QString& panel, const QString& name, double v);
  // Presses a button / chooses a menu item by callback name (a dimmed one does nothing).
  void press(const QString& panel, const QString& name);
  void menu(const QString& callback);

 private:
  Workbench& wb_;
};

}  // namespace mw
