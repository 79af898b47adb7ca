// Files beside the specified menu items: drops on the window, Open Other Data, the recent
// files, the settings kept between runs, the panels' docks and the watched data file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QDropEvent>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <fstream>

#include "gui/controls.h"
#include "gui/file_menu.h"
#include "gui/gui_support.h"
#include "gui/platform/file_watch.h"
#include "gui/status_line.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;
using test::fixture;

QString demo(const char* name) {
  return QString::fromStdString(test::sourceDir() + "/examples/" + name);
}
QString fix(const char* name) { return QString::fromStdString(fixture(name)); }

// Drags the files over the main window and drops them there, as a file manager does.
bool dropFiles(Bench& b, const QStringList& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
  data.setUrls(urls);
  QMainWindow* w = b->mainWindow();
  const QPoint at(w->width() / 2, w->height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &drop);
  return drop.isAccepted();
}

QString catalogLabel(Bench& b, int slot) { return ringLabel(b->ctrl("Analy", "CATRING"), slot); }

TEST(DropFiles, DataAndCatalogsGoWhereTheyBelong) {
  Bench b;
  // A catalog already in slot 0: dropped catalogs take the next free slots.
  b.dialogs->queueFile(Dialogs::kExisting, fix("catalog/sample.par"));
  b.drive().commit("Analy", "CATRING", 0);
  ASSERT_FALSE(catalogLabel(b, 0).contains("Open Catalog"));

  ASSERT_TRUE(dropFiles(b, {demo("demo.cat"), demo("demo.lwa"), fix("catalog/lf_only.cat")}));
  EXPECT_EQ(b.store().document.scan.pointCount, 4000);
  EXPECT_EQ(b.store().document.texts.dataPath, demo("demo.lwa").toStdString());
  EXPECT_EQ(ringLabel(b->ctrl("Analy", "DATARING"), 0), demo("demo.lwa"));
  const CatalogStore& cs = b->catalogs();
  EXPECT_EQ(cs.bySlot[1].path, demo("demo.cat").toStdString());
  EXPECT_EQ(cs.bySlot[2].path, fixture("catalog/lf_only.cat"));
  EXPECT_GT(cs.bySlot[1].lines().frequency.size(), 0u);
  EXPECT_TRUE(catalogLabel(b, 1).contains("demo.cat"));
  EXPECT_TRUE(catalogLabel(b, 3).contains("Open Catalog"));
  EXPECT_NE(b.store().view.plots.catalog(1), 0);  // the demo catalog has lines in the demo's view
  EXPECT_EQ(b.drive().ival("Analy", "CATRING"), 2);  // the last one opened is selected
  EXPECT_TRUE(b.dialogs->messages.empty());
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
}

TEST(DropFiles, FullSlotsAndSeveralDataFilesAreSaid) {
  Bench b;
  QStringList cats;
  for (int i = 0; i < 11; ++i) cats << demo("demo.cat");
  ASSERT_TRUE(dropFiles(b, cats));
  for (int slot = 0; slot < 10; ++slot)
    EXPECT_FALSE(catalogLabel(b, slot).contains("Open Catalog"));
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_EQ(b.dialogs->messages[0].title, "Open Catalog");
  EXPECT_TRUE(b.dialogs->messages[0].text.contains("All ten catalog slots are in use"));
  EXPECT_TRUE(b.dialogs->messages[0].text.contains("demo.cat"));

  ASSERT_TRUE(dropFiles(b, {fix("data/crlf.dat"), demo("demo.lwa")}));
  EXPECT_EQ(b.store().document.texts.dataPath, fixture("data/crlf.dat"));
  EXPECT_EQ(b.store().document.scan.pointCount, 3);
  ASSERT_EQ(b.dialogs->messages.size(), 2u);
  EXPECT_TRUE(b.dialogs->messages[1].text.contains("demo.lwa"));
}

TEST(DropFiles, NoCatalogIsOpenedWhileTheCatalogRingIsLocked) {
  Bench b;
  // A simulation run dims the ring; a drop must not go round it.
  b->ctrl("Analy", "CATRING")->setEnabled(false);
  ASSERT_TRUE(dropFiles(b, {demo("demo.cat")}));
  EXPECT_TRUE(catalogLabel(b, 0).contains("Open Catalog"));
  EXPECT_TRUE(b->catalogs().bySlot[0].lines().frequency.empty());
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_TRUE(b.dialogs->messages[0].text.contains("simulation is running"));
}

TEST(DropFiles, UnreadableFileIsNamedAndTheLoadedScanStays) {
  Bench b;
  ASSERT_TRUE(dropFiles(b, {demo("demo.lwa")}));
  ASSERT_EQ(b.store().document.scan.pointCount, 4000);
  const QString dir = QString::fromStdString(test::tempDir());
  ASSERT_TRUE(dropFiles(b, {dir}));  // a folder is no data file
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_TRUE(b.dialogs->messages[0].text.contains(dir));
  EXPECT_EQ(b.store().document.scan.pointCount, 4000);

  // Text or web links are not files: the drag is refused.
  QMimeData text;
  text.setText("hello");
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(b->mainWindow(), &enter);
  EXPECT_FALSE(enter.isAccepted());
}

TEST(OpenOtherData, AlwaysAsksAndShowsTheDataFile) {
  Bench b;
  QAction* other = b->menuItem("OpenOtherData");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->shortcut(), QKeySequence("Ctrl+Shift+O"));
  b.dialogs->queueFile(Dialogs::kExisting, demo("demo.lwa"));
  other->trigger();
  ASSERT_EQ(b.store().document.scan.pointCount, 4000);
  // With a file loaded Open Data re-reads it; Open Other Data asks, from the file's folder.
  b.dialogs->queueFile(Dialogs::kExisting, fix("data/crlf.dat"));
  other->trigger();
  ASSERT_EQ(b.dialogs->log.size(), 2u);
  EXPECT_EQ(b.dialogs->log[1].title, "Select a Data File to Graph");
  EXPECT_EQ(b.dialogs->log[1].file.startPath, demo("demo.lwa"));
  EXPECT_EQ(b.store().document.scan.pointCount, 3);
  EXPECT_EQ(ringLabel(b->ctrl("Analy", "DATARING"), 0), fix("data/crlf.dat"));
  // Cancelled: nothing changes.
  b.dialogs->queueFile(Dialogs::kCancelled, "");
  other->trigger();
  EXPECT_EQ(b.store().document.texts.dataPath, fixture("data/crlf.dat"));
  EXPECT_EQ(b.store().document.scan.pointCount, 3);
}

TEST(OpenData, CtrlOWithAFileLoadedReadsItAgainAndSaysSo) {
  Bench b;
  const std::string path = test::writeTemp("reread.dat", "header\n100.0 1.5\n100.5 2.5\n");
  b->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(b->mainWindow(), 10000));
  // No file yet: Ctrl+O asks for one.
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  QTest::keyClick(b->mainWindow(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(b.dialogs->log.size(), 1u);
  ASSERT_EQ(b.store().document.scan.pointCount, 2);
  EXPECT_EQ(b->statusLine().noticeText(), "");
  // The file grows on disk; Ctrl+O reads it again without a dialog and says how to open
  // another one.
  std::ofstream(path, std::ios::app) << "101.0 3.5\n";
  QTest::keyClick(b->mainWindow(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(b.dialogs->log.size(), 1u);
  EXPECT_EQ(b.store().document.scan.pointCount, 3);
  EXPECT_EQ(b->statusLine().noticeText(),
            "Re-read reread.dat from disk (File > Open Other Data\u2026 opens another file)");
  // A file gone from disk is no re-read: the message names it, the notice claims nothing.
  std::remove(path.c_str());
  b->statusLine().clearNotice();
  QTest::keyClick(b->mainWindow(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_FALSE(b->statusLine().noticeText().startsWith("Re-read"));
  EXPECT_FALSE(b.dialogs->messages.empty());
}

TEST(OpenData, OpenOtherDataStandsRightUnderOpenData) {
  Bench b;
  QMenu* file = b->mainWindow()->findChild<QMenu*>("menu_1");
  ASSERT_NE(file, nullptr);
  const QList<QAction*> items = file->actions();
  const qsizetype od = items.indexOf(b->menuItem("OD"));
  ASSERT_GE(od, 0);
  ASSERT_LT(od + 1, items.size());
  EXPECT_EQ(items[od + 1], b->menuItem("OpenOtherData"));
}

QAction* recentItem(Bench& b, const QString& path) {
  QMenu* m = recentFilesMenu(*b);
  emit m->aboutToShow();
  for (QAction* a : m->actions())
    if (a->data().toString() == path) return a;
  return nullptr;
}

TEST(RecentFiles, ListedMostRecentFirstAndReopened) {
  Bench b;
  QMenu* menu = recentFilesMenu(*b);
  ASSERT_NE(menu, nullptr);
  emit menu->aboutToShow();
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_FALSE(menu->actions()[0]->isEnabled());  // "No Recent Files"

  b.dialogs->queueFile(Dialogs::kExisting, fix("data/crlf.dat"));
  b.drive().menu("OD");
  b.drive().press("Analy", "data_close");
  b.dialogs->queueFile(Dialogs::kExisting, demo("demo.lwa"));
  b.drive().menu("OD");
  b.dialogs->queueFile(Dialogs::kExisting, demo("demo.cat"));
  b.drive().commit("Analy", "CATRING", 0);
  const Session& s = b->session();
  EXPECT_EQ(s.recentData, (QStringList{demo("demo.lwa"), fix("data/crlf.dat")}));
  EXPECT_EQ(s.recentCatalogs, QStringList{demo("demo.cat")});

  // The older data file from the menu, and the catalog again into the next free slot.
  QAction* crlf = recentItem(b, fix("data/crlf.dat"));
  ASSERT_NE(crlf, nullptr);
  crlf->trigger();
  EXPECT_EQ(b.store().document.scan.pointCount, 3);
  EXPECT_EQ(s.recentData.front(), fix("data/crlf.dat"));
  QAction* cat = recentItem(b, demo("demo.cat"));
  ASSERT_NE(cat, nullptr);
  cat->trigger();
  EXPECT_EQ(b->catalogs().bySlot[1].path, demo("demo.cat").toStdString());
  EXPECT_TRUE(b.dialogs->messages.empty());
}

TEST(RecentFiles, AFileGoneIsSaidAndTakenOff) {
  Bench b;
  const std::string path = test::writeTemp("gone.dat", "h\n1 2\n2 3\n");
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().menu("OD");
  ASSERT_EQ(b.store().document.scan.pointCount, 2);
  std::remove(path.c_str());
  QAction* item = recentItem(b, QString::fromStdString(path));
  ASSERT_NE(item, nullptr);
  item->trigger();
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_TRUE(b.dialogs->messages[0].text.contains(QString::fromStdString(path)));
  EXPECT_TRUE(b->session().recentData.isEmpty());
  EXPECT_EQ(b.store().document.scan.pointCount, 2);
}

TEST(Session, ListsAreUniqueAndBounded) {
  Session s;
  for (int i = 0; i < 14; ++i) s.noteData(QString("/data/run%1.lwa").arg(i));
  s.noteData("/data/run5.lwa");
  s.noteData("/data/../data/run5.lwa");
  ASSERT_EQ(s.recentData.size(), Session::kMaxRecent);
  EXPECT_EQ(s.recentData[0], "/data/run5.lwa");
  EXPECT_EQ(s.recentData[1], "/data/run13.lwa");
  EXPECT_EQ(s.recentData.count("/data/run5.lwa"), 1);
  EXPECT_EQ(s.dataFolder, "/data");
  s.forget("/data/run13.lwa");
  EXPECT_FALSE(s.recentData.contains("/data/run13.lwa"));
}

std::unique_ptr<QSettings> settingsFile(const QString& path) {
  return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

TEST(Settings, RoundTripKeepsFilesFoldersAndLayoutButNoControlValue) {
  const QString ini = QString::fromStdString(test::tempDir() + "/roundtrip.ini");
  QFile::remove(ini);
  QRect geometry;
  QRect scalingFloat;
  double defaultFine = 0;
  {
    Bench b;
    b->useSettings(settingsFile(ini));
    defaultFine = b.drive().val("CONVO", "FINEINT");
    b->show();
    b->mainWindow()->setGeometry(40, 50, 900, 640);
    b.dialogs->queueFile(Dialogs::kExisting, demo("demo.lwa"));
    b.drive().menu("OD");
    b.dialogs->queueFile(Dialogs::kExisting, fix("catalog/sample.par"));
    b.drive().commit("Analy", "CATRING", 0);
    // The scaling panel open and floating, a control changed: on the next run the panel is
    // where it was but closed, and the control is back at its default.
    b.drive().press("Analy", "SHOWSCALING");
    QDockWidget* dock = b->panelDock("SCALING");
    ASSERT_NE(dock, nullptr);
    dock->setFloating(true);
    dock->setGeometry(300, 200, 560, 240);
    QApplication::processEvents();
    scalingFloat = dock->geometry();
    b.drive().commit("CONVO", "FINEINT", defaultFine + 2);
    geometry = b->mainWindow()->geometry();
    b->shutdown();
  }
  ASSERT_TRUE(QFile::exists(ini));
  Bench b;
  b->useSettings(settingsFile(ini));
  EXPECT_EQ(b->session().recentData, QStringList{demo("demo.lwa")});
  EXPECT_EQ(b->session().recentCatalogs, QStringList{fix("catalog/sample.par")});
  EXPECT_EQ(b->mainWindow()->size(), geometry.size());
  QDockWidget* dock = b->panelDock("SCALING");
  EXPECT_TRUE(dock->isFloating());
  EXPECT_EQ(dock->size(), scalingFloat.size());
  for (const QString& p : b->panelNames()) EXPECT_FALSE(b->panelVisible(p)) << p.toStdString();
  EXPECT_FALSE(b->ctrl("Analy", "SHOWSCALING")->property("checked").toBool());
  EXPECT_DOUBLE_EQ(b.drive().val("CONVO", "FINEINT"), defaultFine);
  // A floating panel never shown in the last run is placed as on a first run (beside the
  // window where the screen has room), not where the saved layout left it unplaced.
  b->show();
  QDockWidget* lines = b->panelDock("Lines");
  ASSERT_TRUE(lines->isFloating());
  b.drive().press("Analy", "ShowLines");
  QApplication::processEvents();
  {
    Bench first;
    first->mainWindow()->setGeometry(b->mainWindow()->geometry());
    first->show();
    first.drive().press("Analy", "ShowLines");
    QApplication::processEvents();
    EXPECT_EQ(lines->geometry(), first->panelDock("Lines")->geometry());
  }
  b->showPanel("Lines", false);
  // Nothing is loaded at start; the dialogs start in the last folders.
  EXPECT_EQ(b.store().document.scan.pointCount, 0);
  b.dialogs->queueFile(Dialogs::kCancelled, "");
  b.drive().menu("OD");
  b.dialogs->queueFile(Dialogs::kCancelled, "");
  b.drive().commit("Analy", "CATRING", 4);
  ASSERT_EQ(b.dialogs->log.size(), 2u);
  EXPECT_EQ(b.dialogs->log[0].file.startPath, demo("demo.lwa").section('/', 0, -2));
  EXPECT_EQ(b.dialogs->log[1].file.startPath, fix("catalog/sample.par").section('/', 0, -2));
  // The recent menu shows the restored lists.
  EXPECT_NE(recentItem(b, demo("demo.lwa")), nullptr);
}

TEST(Settings, WithoutSettingsNothingIsCarriedOver) {
  {
    Bench b;
    b.dialogs->queueFile(Dialogs::kExisting, demo("demo.lwa"));
    b.drive().menu("OD");
    ASSERT_FALSE(b->session().recentData.isEmpty());
  }
  Bench b;
  EXPECT_TRUE(b->session().recentData.isEmpty());
  EXPECT_TRUE(b->session().dataFolder.isEmpty());
}

TEST(Docks, TogglesShowAndHideTheDockedPanels) {
  struct Case {
    const char *toggle, *panel;
  } cases[] = {{"SHOWSCALING", "SCALING"},
               {"SHOWSETTINGS", "SETTINGS"},
               {"Colors", "Colors"},
               {"SHOWCONVO", "CONVO"},
               {"LM", "LM"}};
  Bench b;
  b->show();
  for (const Case& c : cases) {
    QDockWidget* dock = b->panelDock(c.panel);
    ASSERT_NE(dock, nullptr) << c.panel;
    EXPECT_TRUE(dock->features() & QDockWidget::DockWidgetFloatable);
    EXPECT_EQ(dock->windowTitle(), b->panel(c.panel)->windowTitle());
    auto* toggle = qobject_cast<QAbstractButton*>(b->ctrl("Analy", c.toggle));
    ASSERT_NE(toggle, nullptr) << c.toggle;
    ASSERT_TRUE(toggle->isCheckable()) << c.toggle;
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(dock->isVisible()) << c.panel;
    EXPECT_TRUE(b->panel(c.panel)->isVisible()) << c.panel;
    // Closing the dock (its title bar's close button) turns the toggle off.
    dock->close();
    EXPECT_FALSE(dock->isVisible()) << c.panel;
    EXPECT_FALSE(toggle->isChecked()) << c.toggle;
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(b->panelVisible(c.panel)) << c.panel;
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(b->panelVisible(c.panel)) << c.panel;
  }
  EXPECT_EQ(b->panelDock("SIMWORK"), nullptr);  // the progress popup stays a window
}

TEST(Docks, AFloatingPanelsControlsStayBound) {
  Bench b;
  b->show();
  b.dialogs->queueFile(Dialogs::kExisting, demo("demo.lwa"));
  b.drive().menu("OD");
  b.drive().press("Analy", "SHOWSCALING");
  b->panelDock("SCALING")->setFloating(true);
  // Manual scaling from the floating panel's own switch, then typed limits.
  auto* autoSwitch = qobject_cast<QAbstractButton*>(b->ctrl("SCALING", "X_Scaling"));
  ASSERT_NE(autoSwitch, nullptr);
  QTest::mouseClick(autoSwitch, Qt::LeftButton);
  EXPECT_FALSE(autoSwitch->isChecked());
  EXPECT_TRUE(b->ctrl("SCALING", "X1")->isEnabled());
  // The main panel's `Colors` is its toggle, never the panel of that name.
  EXPECT_TRUE(qobject_cast<QAbstractButton*>(b->ctrl("Analy", "Colors")));
  EXPECT_NE(qobject_cast<QAbstractButton*>(b->ctrl("Colors", "HIDECOLORS")), nullptr);
}

// A two-column file of n points from 100 MHz in steps of 0.5 MHz.
std::string twoColumn(int n) {
  std::string t = "header\n";
  for (int i = 0; i < n; ++i)
    t += std::to_string(100.0 + 0.5 * i) + " " + std::to_string(i % 7) + "\n";
  return t;
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(Watch, ReReadsTheChangedFileKeepingTheView) {
  Bench b;
  const std::string path = test::writeTemp("watched.dat", twoColumn(20));
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().menu("OD");
  ASSERT_EQ(b.store().document.scan.pointCount, 20)
      << (b.dialogs->messages.empty() ? std::string("no message")
                                      : b.dialogs->messages[0].text.toStdString());
  // Zoom onto a part of the scan, then watch.
  b->graph().setCursorPos(1, 101.0, 0);
  b->graph().setCursorPos(2, 103.0, 5);
  b.drive().menu("ZIP");
  const ViewRange view = b.store().view.zoom.current();
  const int depth = b.store().view.zoom.depth();
  ASSERT_EQ(depth, 1);
  QAction* watch = b->menuItem("WatchDataFile");
  ASSERT_NE(watch, nullptr);
  EXPECT_FALSE(watch->isChecked());  // off at start
  watch->trigger();
  ASSERT_TRUE(b->fileWatch().watching());

  // The spectrometer appends points.
  std::ofstream(path, std::ios::app) << "110 3\n110.5 4\n";
  ASSERT_TRUE(QTest::qWaitFor([&] { return b.store().document.scan.pointCount == 22; }, 5000));
  EXPECT_EQ(b.store().view.zoom.current(), view);
  EXPECT_EQ(b.store().view.zoom.depth(), depth);
  EXPECT_TRUE(b.dialogs->messages.empty());

  // An editor writes a new file and renames it over the old one: still watched.
  const std::string tmp = path + ".new";
  writeFile(tmp, twoColumn(30));
  ASSERT_EQ(std::rename(tmp.c_str(), path.c_str()), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return b.store().document.scan.pointCount == 30; }, 5000));
  std::ofstream(path, std::ios::app) << "120 1\n";
  ASSERT_TRUE(QTest::qWaitFor([&] { return b.store().document.scan.pointCount == 31; }, 5000));
  EXPECT_EQ(b.store().view.zoom.current(), view);

  // Watch off: changes are left alone until the user reads the file.
  watch->trigger();
  EXPECT_FALSE(b->fileWatch().watching());
  std::ofstream(path, std::ios::app) << "121 1\n";
  QTest::qWait(800);
  EXPECT_EQ(b.store().document.scan.pointCount, 31);
}

TEST(Watch, FollowsTheOpenedFileAndStopsOnClose) {
  Bench b;
  b->menuItem("WatchDataFile")->trigger();
  EXPECT_FALSE(b->fileWatch().watching());  // nothing loaded yet
  const std::string a = test::writeTemp("watch_a.dat", twoColumn(5));
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(a));
  b.drive().menu("OD");
  EXPECT_EQ(b->fileWatch().path(), QString::fromStdString(a));
  b.drive().press("Analy", "data_close");
  EXPECT_FALSE(b->fileWatch().watching());
}

TEST(FileWatch, QuietTimeGathersWritesAndADeletedFileWaits) {
  const std::string path = test::writeTemp("quiet.dat", "a\n");
  FileWatch w(200);
  QSignalSpy spy(&w, &FileWatch::changed);
  w.watch(QString::fromStdString(path));
  for (int i = 0; i < 5; ++i) {
    std::ofstream(path, std::ios::app) << "b\n";
    QTest::qWait(30);
  }
  ASSERT_TRUE(spy.wait(3000));
  QTest::qWait(400);
  EXPECT_EQ(spy.count(), 1);  // five writes, one report
  // Deleted: no report while the name is empty; written again: reported.
  std::remove(path.c_str());
  QTest::qWait(500);
  EXPECT_EQ(spy.count(), 1);
  writeFile(path, "c\n");
  ASSERT_TRUE(spy.wait(3000));
  EXPECT_EQ(spy.count(), 2);
}

}  // namespace
}  // namespace mw
