// Each kind of file dialog starts in a folder of its own, kept between runs; a save dialog with
// nothing to remember starts beside the data file. A message about the file named on the
// command line comes up over the main window once it is on the screen.
#include <gtest/gtest.h>

#include <QFile>
#include <QMainWindow>
#include <QSettings>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "gui/file_session.h"
#include "gui/gui_support.h"
#include "gui/platform/graph_export.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

QString demo(const char* name) {
  return QString::fromStdString(test::sourceDir() + "/examples/" + name);
}
std::string examplesFolder() { return test::sourceDir() + "/examples"; }

std::string folder(const char* name) {
  const std::string p = test::tempDir() + "/folders/" + name;
  std::filesystem::create_directories(p);
  return p;
}

std::unique_ptr<QSettings> settingsAt(const QString& ini) {
  return std::make_unique<QSettings>(ini, QSettings::IniFormat);
}

// The dialogs that save, each run once and cancelled: the command that asks, and what it needs
// answered before the file dialog.
struct SaveDialog {
  const char* what;
  std::function<void(Bench&)> ask;
};

const SaveDialog kSaves[] = {
    {"export", [](Bench& b) { b.drive().menu("FED"); }},
    {"figure",
     [](Bench& b) {
       b.dialogs->queueFigureSize(true, FigureSize{});
       b.drive().menu("FEGI");
     }},
    {"line list",
     [](Bench& b) {
       b->invoke("Make_Linelist", Event{"Lines", "Linelist"});
     }},
    {"workspace", [](Bench& b) { b.drive().menu("SaveWorkspaceAs"); }},
};

// The start of the next file dialog, asked by ask and cancelled.
std::string startOf(Bench& b, const std::function<void(Bench&)>& ask) {
  const std::size_t before = b.dialogs->log.size();
  b.dialogs->queueFile(Dialogs::kCancelled, "");
  ask(b);
  for (std::size_t i = before; i < b.dialogs->log.size(); ++i)
    if (b.dialogs->log[i].kind == "file") return b.dialogs->log[i].file.startPath.toStdString();
  ADD_FAILURE() << "no file dialog was shown";
  return {};
}

TEST(DialogFolders, EachKindStartsInTheFolderItLastUsedInAnEarlierRun) {
  const QString ini = QString::fromStdString(test::tempDir()) + "/folders.ini";
  QFile::remove(ini);
  {
    QSettings s(ini, QSettings::IniFormat);
    const char* const kinds[][2] = {
        {"data", "data"},      {"catalog", "catalogs"},     {"lines", "lines"},
        {"export", "exports"}, {"workspace", "workspaces"}, {"figure", "figures"}};
    for (const auto& k : kinds)
      s.setValue(QString("folders/") + k[0], QString::fromStdString(folder(k[1])));
  }
  Bench b;
  b->useSettings(settingsAt(ini));
  // Nothing loaded yet: the open dialogs and the workspace's save.
  EXPECT_EQ(startOf(b, [](Bench& b) { b.drive().menu("OD"); }), folder("data"));
  EXPECT_EQ(startOf(b, [](Bench& b) { b.drive().commit("Analy", "CATRING", 0); }),
            folder("catalogs"));
  EXPECT_EQ(startOf(b, [](Bench& b) { b.drive().menu("OpenWorkspace"); }), folder("workspaces"));
  // A scan loaded (from another folder) moves none of the other kinds.
  test::openFile(b, demo("demo.lwa").toStdString());
  ASSERT_EQ(b.store().document.scan.pointCount, 4000);
  const std::string expected[] = {folder("exports"), folder("figures"), folder("lines"),
                                  folder("workspaces")};
  for (std::size_t i = 0; i < std::size(kSaves); ++i) {
    SCOPED_TRACE(kSaves[i].what);
    EXPECT_EQ(startOf(b, kSaves[i].ask), expected[i]);
  }

  // An export written to a new folder: the next run's export dialog starts there, the others
  // where they were.
  const std::string moved = folder("exports-moved");
  b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(moved + "/scan.txt"));
  b.drive().menu("FED");
  ASSERT_TRUE(std::filesystem::exists(moved + "/scan.txt"));
  b->shutdown();
  Bench next;
  next->useSettings(settingsAt(ini));
  test::openFile(next, demo("demo.lwa").toStdString());
  EXPECT_EQ(startOf(next, kSaves[0].ask), moved);
  EXPECT_EQ(startOf(next, kSaves[1].ask), folder("figures"));
  EXPECT_EQ(startOf(next, [](Bench& b) { b.drive().commit("Analy", "CATRING", 0); }),
            folder("catalogs"));
  EXPECT_EQ(next.dialogs->unexpectedCount(), 0);
}

// The fault seen: with a catalog opened last, a first save started in the catalog's folder.
TEST(DialogFolders, ASaveWithNothingRememberedStartsInTheDataFilesFolder) {
  Bench b;
  test::openFile(b, demo("demo.lwa").toStdString());
  b.dialogs->queueFile(Dialogs::kExisting,
                       QString::fromStdString(test::fixture("catalog/sample.par")));
  b.drive().commit("Analy", "CATRING", 0);
  ASSERT_GT(b->catalogs().bySlot[0].lineCount(), 0);
  for (const SaveDialog& s : kSaves) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(startOf(b, s.ask), examplesFolder());
  }
  // The catalogs' own dialog starts where the last catalog came from.
  EXPECT_EQ(startOf(b, [](Bench& b) { b.drive().commit("Analy", "CATRING", 1); }),
            test::fixture("catalog"));
}

// A save into another folder is what the same kind's next dialog starts from, in this run too.
TEST(DialogFolders, AChosenFolderIsWhereThatKindStartsNext) {
  Bench b;
  test::openFile(b, demo("demo.lwa").toStdString());
  const std::string figures = folder("figures-chosen");
  b.dialogs->queueFigureSize(true, FigureSize{});
  b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(figures + "/graph.png"));
  b.drive().menu("FEGI");
  ASSERT_TRUE(std::filesystem::exists(figures + "/graph.png"));
  EXPECT_EQ(startOf(b, kSaves[1].ask), figures);
  // Other kinds keep the data file's folder.
  EXPECT_EQ(startOf(b, kSaves[0].ask), examplesFolder());
  EXPECT_EQ(startOf(b, kSaves[3].ask), examplesFolder());
}

TEST(StartFile, AMessageAboutTheFileComesUpOverTheShownMainWindow) {
  const std::string bad = test::writeTemp("start/broken.txt", "a header\nno numbers here\n");
  Bench b;
  showAndOpenStartFile(*b, QString::fromStdString(bad));
  // The file is opened from the event loop, once the window is there.
  EXPECT_TRUE(b.dialogs->messages.empty());
  QTRY_VERIFY_WITH_TIMEOUT(!b.dialogs->messages.empty(), 5000);
  const ScriptedDialogs::Asked* asked = nullptr;
  for (const ScriptedDialogs::Asked& a : b.dialogs->log)
    if (a.kind == "message") asked = &a;
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked->parent, b->mainWindow());
  EXPECT_TRUE(asked->parentShown);
  EXPECT_TRUE(b.dialogs->messages.back().text.contains("broken.txt"))
      << b.dialogs->messages.back().text.toStdString();
}

}  // namespace
}  // namespace mw
