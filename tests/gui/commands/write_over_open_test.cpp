// Every menu write aimed at a file the bench has open (the data file, a catalog, the workspace)
// is refused as the CLI refuses an output that is one of its inputs: the same file however it
// is named (a symbolic or a hard link), a message naming both, and nothing written. Saving the
// workspace over the file it came from stays a plain save.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <string>

#include "gui/gui_support.h"
#include "gui/platform/check_list.h"
#include "gui/platform/graph_export.h"
#include "gui/platform/worker.h"
#include "gui/status_line.h"
#include "test_support.h"

namespace mw {
namespace {

namespace fs = std::filesystem;
using test::Bench;

struct OpenBench {
  std::string dir, data, catalog, workspace;
};

// The demo workspace opened from copies of its files (a failing refusal must not spoil the
// examples), its peaks found, a simulation and a calculator result made, the Loomis-Wood
// diagram drawn, every line checked and assignments made.
OpenBench openCopies(Bench& b) {
  OpenBench o;
  o.dir = test::tempDir() + "/over-open";
  fs::remove_all(o.dir);
  fs::create_directories(o.dir);
  for (const char* name : {"demo.mwb", "demo.lwa", "demo.cat"})
    fs::copy_file(test::sourceDir() + "/examples/" + name, o.dir + "/" + name);
  o.data = o.dir + "/demo.lwa";
  o.catalog = o.dir + "/demo.cat";
  o.workspace = o.dir + "/demo.mwb";
  fs::create_symlink("demo.lwa", o.dir + "/link.lwa");
  fs::create_hard_link(o.catalog, o.dir + "/hard.cat");
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(o.workspace));
  b.drive().menu("OpenWorkspace");
  EXPECT_EQ(b.store().document.texts.dataPath, o.data);
  b.drive().commit("CONVO", "CatStyle", 1);  // "Full"
  EXPECT_TRUE(b->worker().waitIdle(20000));
  b.drive().commit("MATH", "SCANBUFFER1", 1);
  b.drive().press("Analy", "LM");
  b.drive().press("Analy", "ShowLines");
  auto* list = qobject_cast<CheckList*>(b->ctrl("Lines", "PEAKLIST"));
  EXPECT_NE(list, nullptr);
  if (list)
    for (int i = 0; i < list->count(); ++i) list->setChecked(i, true);
  b.drive().press("Lines", "Assignments");
  b.drive().press("ASSIGN", "COMMANDBUTTON");
  return o;
}

TEST(WriteOverOpenFile, EveryMenuWriteRefusesTheFilesTheBenchHasOpen) {
  Bench b;
  const OpenBench o = openCopies(b);
  ASSERT_GT(b->simulation().points(), 0);
  const std::string before[] = {test::slurp(o.data), test::slurp(o.catalog),
                                test::slurp(o.workspace)};
  struct Case {
    const char* what;
    std::function<void(Bench&)> run;  // the command, its file dialog already answered
    std::string target;               // the name given in the dialog
    std::string input;                // the open file it is, as the message names it
  };
  const auto menu = [](const char* key) { return [key](Bench& b) { b.drive().menu(key); }; };
  const auto press = [](const char* panel, const char* control) {
    return [panel, control](Bench& b) { b.drive().press(panel, control); };
  };
  const Case cases[] = {
      {"scan export", menu("FED"), o.data, o.data},
      // A record added to a file of the open data's own format, through a symbolic link.
      {"scan record", menu("FED2"), o.dir + "/link.lwa", o.data},
      {"simulation export", menu("FES"), o.catalog, o.catalog},
      {"result export through a hard link", menu("FEM"), o.dir + "/hard.cat", o.catalog},
      {"result record", menu("FEM2"), o.data, o.data},
      {"export over the workspace", menu("FED"), o.workspace, o.workspace},
      {"figure",
       [](Bench& b) {
         b.dialogs->queueFigureSize(true, FigureSize{});
         b.drive().menu("FEGI");
       },
       o.data, o.data},
      {"Loomis-Wood image", press("LM", "SAVEIMAGE"), o.catalog, o.catalog},
      {"line list", press("Lines", "Linelist"), o.catalog, o.catalog},
      {"Append to .lin", press("ASSIGNTABLE", "APPEND_LIN"), o.data, o.data},
      {"Save .lin As", press("ASSIGNTABLE", "SAVE_LIN"), o.catalog, o.catalog},
      {"workspace over the data", menu("SaveWorkspaceAs"), o.data, o.data},
      {"workspace over a catalog", menu("SaveWorkspaceAs"), o.dir + "/hard.cat", o.catalog},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b.dialogs->messages.clear();
    // The answer a file dialog gives for an existing file; a confirmation, if one came, says no.
    b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(c.target));
    c.run(b);
    ASSERT_EQ(b.dialogs->messages.size(), 1u);
    const QString said = b.dialogs->messages.back().text;
    EXPECT_TRUE(said.contains(QString::fromStdString(c.target))) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromStdString(c.input))) << said.toStdString();
    EXPECT_TRUE(said.contains("Nothing was written")) << said.toStdString();
    EXPECT_EQ(test::slurp(o.data), before[0]);
    EXPECT_EQ(test::slurp(o.catalog), before[1]);
    EXPECT_EQ(test::slurp(o.workspace), before[2]);
  }
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
  // The workspace saved over its own file is a save, said as one.
  b.dialogs->messages.clear();
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(o.workspace));
  b.drive().menu("SaveWorkspaceAs");
  EXPECT_TRUE(b.dialogs->messages.empty());
  EXPECT_EQ(b->statusLine().noticeText(), "Workspace written to demo.mwb");
  fs::remove_all(o.dir);
}

}  // namespace
}  // namespace mw
