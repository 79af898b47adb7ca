/*
 * Each call finds its control or menu item through the workbench and then reads it, sets it or
 * invokes its callback by name.
 */
#include "gui/script_driver.h"

#include <QAbstractButton>
#include <QAction>
#include <cmath>

#include "gui/controls.h"
#include "gui/workbench.h"

namespace mw {

double ScriptDriver::val(const QString& p, const QString& n) const {
  return anyCtrlValue(wb_.ctrl(p, n));
}

int ScriptDriver::ival(const QString& p, const QString& n) const {
  // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
  return static_cast<int>(std::trunc(val(p, n)));
}

void ScriptDriver::set(const QString& p, const QString& n, double v) {
  setAnyCtrlValue(wb_.ctrl(p, n), v);
}

void ScriptDriver::commit(const QString& p, const QString& n, double v) {
  QWidget* w = wb_.ctrl(p, n);
  setAnyCtrlValue(w, v);
  // The value is already set here, so a disabled control still changes but runs no callback.
  const QString cb = w->property("callback").toString();
  if (cb.isEmpty() || !w->isEnabled()) return;
  wb_.invoke(cb, Event{p, n});
}

void ScriptDriver::press(const QString& p, const QString& n) {
  QWidget* w = wb_.ctrl(p, n);
  if (!w->isEnabled()) return;
  if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable()) {
    // Blocked signals keep the flip from reaching slots; the callback runs once, below, and finds
    // the new state.
    QSignalBlocker block(b);
    b->setChecked(!b->isChecked());
  }
  const QString cb = w->property("callback").toString();
  if (!cb.isEmpty()) wb_.invoke(cb, Event{p, n});
}

void ScriptDriver::menu(const QString& callback) {
  QAction* a = wb_.menuItem(callback);
  if (!a || !a->isEnabled()) return;
  wb_.invoke(callback, Event{"MENU", callback});
}

}  // namespace mw
