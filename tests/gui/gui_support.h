// Panel tests: a fresh Workbench whose dialogs are answered from a script.
#pragma once

#include <QProcess>
#include <QString>
#include <memory>
#include <string>

#include "gui/assembly.h"
#include "gui/platform/graph.h"
#include "gui/platform/scripted_dialogs.h"
#include "gui/script_driver.h"
#include "gui/workbench.h"
#include "test_support.h"

namespace mw::test {

struct Bench {
  ScriptedDialogs* dialogs;
  std::unique_ptr<Workbench> wb;

  Bench() {
    auto d = std::make_unique<ScriptedDialogs>();
    dialogs = d.get();
    wb = assembleWorkbench(std::move(d));
  }
  Workbench& operator*() { return *wb; }
  Workbench* operator->() { return wb.get(); }
  Store& store() { return wb->store(); }
  // Controls driven by their names, as a user would.
  ScriptDriver drive() { return ScriptDriver(*wb); }
  Graph& graph() { return wb->graph(); }
};

// Opens a data file through File > Open Data, the dialog answered with path.
inline void openFile(Bench& b, const std::string& path) {
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().menu("OD");
}

// Runs the program offscreen as `mwbench --screenshot png file` and waits for it (a minute at
// most); false when it did not finish.
inline bool runScreenshot(QProcess& p, const QString& png, const QString& file) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.start(QString::fromStdString(exePath()), {"--screenshot", png, file});
  return p.waitForFinished(60000);
}

}  // namespace mw::test
