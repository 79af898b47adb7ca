// Workspace files in the program: the whole bench saved and opened again in a fresh program,
// files that moved, went missing or changed since the save, workspaces that cannot be read,
// a save that fails, the title bar's asterisk and the question before unsaved changes go.
#include "core/workspace/workspace.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QUrl>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "gui/controls.h"
#include "gui/gui_support.h"
#include "gui/platform/graph.h"
#include "gui/status_line.h"
#include "gui/workspace_session.h"
#include "gui/workspace_state.h"
#include "test_support.h"

namespace mw {
namespace {

namespace fs = std::filesystem;
using test::Bench;

std::string demo(const char* name) { return test::sourceDir() + "/examples/" + name; }
std::string realCatalog(const char* name) { return test::realTestdata() + "/catalogs/" + name; }
QString q(const std::string& s) { return QString::fromStdString(s); }

// Empties the folder first, so files left by an earlier run cannot satisfy a check that a file
// exists or disturb one that it does not.
std::string freshDir(const std::string& name) {
  const std::string dir = test::tempDir() + "/" + name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The dialog's answer has to be waiting before the commit, which asks for the file while it runs.
void openCatalog(Bench& b, int slot, const std::string& path) {
  b.dialogs->queueFile(Dialogs::kExisting, q(path));
  b.drive().commit("Analy", "CATRING", slot);
}

// Zooms in to x1 .. x2 (MHz) over the shown y range between the cursors, as a right click on
// the graph does.
void zoomTo(Bench& b, double x1, double x2) {
  // The two cursors mark opposite corners of the new view, lower left and upper right. The first
  // event reports that they moved, the second is the right click that zooms to them.
  b.graph().setCursorPos(1, x1, b.store().ylo());
  b.graph().setCursorPos(2, x2, b.store().yhi());
  b->invoke("Graph", Event{"Analy", "GRAPH", EventType::ValueChanged});
  b->invoke("Graph", Event{"Analy", "GRAPH", EventType::RightClick});
}

void saveAs(Bench& b, const std::string& path) {
  b.dialogs->queueFile(Dialogs::kNewFile, q(path));
  b.drive().menu("SaveWorkspaceAs");
}

// Queues the answer for the file dialog only. On a bench with unsaved changes the caller must also
// queue an answer to the question that comes before it.
void openWorkspace(Bench& b, const std::string& path) {
  b.dialogs->queueFile(Dialogs::kExisting, q(path));
  b.drive().menu("OpenWorkspace");
}

// The bench set up as a spectroscopist would leave it: the demo scan, two catalogs with their
// own shifts, intensities and colours, temperature, harmonics, conditioning, a threshold,
// fit, Loomis-Wood and calculator values, zoomed to a band.
void setEverything(Bench& b, const std::string& data, const std::string& cat1,
                   const std::string& cat2) {
  test::openFile(b, data);
  // An ASSERT in a helper leaves only the helper, so the calling test would go on with a bench
  // half set up. It also requires the helper to return void.
  ASSERT_EQ(b.store().document.scan.pointCount, 4000);
  openCatalog(b, 0, cat1);
  // Intensity and shift go to the catalog chosen last, here slot 0. Once slot 3 is opened below,
  // the colour and the second shift go there, so the two slots end up with different values: shift
  // 1.25 in slot 0 and -2.5 in slot 3.
  b.drive().commit("CONVO", "COARSEINT", 5);
  b.drive().commit("CONVO", "FINEINT", 2.5);
  b.drive().commit("Analy", "SHIFTER", 1.25);
  b.dialogs->queueFile(Dialogs::kExisting, q(cat2));
  b.drive().commit("Analy", "CATRING", 3);
  b.drive().commit("Analy", "COLORNUM_M", 0x00AA44);
  b.drive().commit("Analy", "SHIFTER", -2.5);
  b.drive().commit("CONVO", "Temperature", 150.5);
  b.drive().set("CONVO", "harm", 2);
  b.drive().set("CONVO", "harm_1", 3);
  b.drive().commit("CONVO", "HARM_PCT", 40);
  b.drive().commit("CONVO", "SCALESIM", 1);
  b.drive().commit("SETTINGS", "DERIV", 2);
  b.drive().commit("SETTINGS", "SMOOTH", 5);
  b.drive().commit("FitLines", "Linewidth", 0.75);
  b.drive().set("FitLines", "MaxIt", 42);
  b.drive().set("LM", "LMWidth", 25.5);
  b.drive().set("MATH", "SCALAR", 3.5);
  b.drive().set("Lines", "ERROR", 0.35);
  b.drive().commit("Colors", "DATA1_2", 0x112233);
  b.drive().menu("PGRID");  // grid lines on
  zoomTo(b, 240150, 240260);
  // The second band lies inside the first, so the zoom history has two levels. The tests check
  // this depth after opening the workspace.
  zoomTo(b, 240180, 240230);
  // Read after the zooms, so the threshold and the cursors are placed as fractions of the y range
  // that is finally shown.
  const double lo = b.store().ylo(), hi = b.store().yhi();
  b.drive().commit("Analy", "THRESHOLD", lo + 0.3 * (hi - lo));
  b.graph().setCursorPos(1, 240190, lo + 0.1 * (hi - lo));
  b.graph().setCursorPos(2, 240215, lo + 0.6 * (hi - lo));
  // Only the move is reported, with no right click, so the cursors stay inside the view and no
  // third zoom level is made.
  b->invoke("Graph", Event{"Analy", "GRAPH", EventType::ValueChanged});
}

QImage graphImage(Bench& b) {
  // The notices differ (one bench saved the workspace, the other opened it), and a long one
  // takes a second line of the status bar from the graph's height.
  b->statusLine().clearNotice();
  // A fixed window size gives both benches a graph of the same number of pixels, without which the
  // images could not be compared.
  b->mainWindow()->resize(1200, 800);
  b->mainWindow()->show();
  // Lets the resize and the layout take effect before the graph is drawn and grabbed.
  QApplication::processEvents();
  b.graph().replot(QCustomPlot::rpImmediateRefresh);
  // One common pixel format for both images, since QImage's comparison takes the format into
  // account too.
  return b.graph().grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(Workspace, RoundTripBringsBackTheWholeBenchAndItsPicture) {
  const std::string dir = freshDir("ws-roundtrip");
  const std::string path = dir + "/bench.mwb";
  Bench a;
  // The two catalogs are different files, so slots that were mixed up on opening would show.
  setEverything(a, demo("demo.lwa"), demo("demo.cat"), realCatalog("c064502.cat"));
  ASSERT_EQ(a.store().view.zoom.depth(), 2);
  saveAs(a, path);
  ASSERT_TRUE(QFileInfo::exists(q(path)));
  EXPECT_EQ(a->mainWindow()->windowTitle(), "bench.mwb \u2014 Microwave Data Analysis");
  // Both captures are made from running benches, one after saving and the other after opening. The
  // comparison therefore covers writing and reading together.
  const Workspace saved = captureWorkspace(*a);
  const QImage before = graphImage(a);

  Bench b;
  openWorkspace(b, path);
  EXPECT_TRUE(b.dialogs->messages.empty()) << b.dialogs->messages.front().text.toStdString();
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
  const Workspace opened = captureWorkspace(*b);
  // The verdict on the whole saved form. The checks that follow repeat it in parts to show which
  // one is wrong.
  EXPECT_TRUE(sameSaved(saved, opened));
  // The parts one by one, so a difference says where it is.
  EXPECT_TRUE(saved.data.file.sameSaved(opened.data.file));
  for (int slot = 0; slot < kWorkspaceSlots; ++slot) {
    const CatalogSlotSetup &s = saved.catalogs[slot], &o = opened.catalogs[slot];
    EXPECT_TRUE(s.file.sameSaved(o.file)) << slot;
    EXPECT_EQ(s.shift, o.shift) << slot;
    EXPECT_EQ(s.fineIntensity, o.fineIntensity) << slot;
    EXPECT_EQ(s.coarseExponent, o.coarseExponent) << slot;
    EXPECT_EQ(s.color, o.color) << slot;
  }
  EXPECT_TRUE(saved.viewSettings == opened.viewSettings);
  EXPECT_TRUE(saved.view == opened.view);
  EXPECT_TRUE(saved.appearance == opened.appearance);
  EXPECT_TRUE(saved.fit == opened.fit);
  EXPECT_TRUE(saved.loomisWood == opened.loomisWood);
  EXPECT_TRUE(saved.calculator == opened.calculator);

  // What the user sees of it.
  const Store& s = b.store();
  EXPECT_EQ(s.document.scan.pointCount, 4000);
  EXPECT_EQ(s.view.zoom.depth(), 2);
  // Bench a is still open at its second zoom level and serves as the reference for the view, the
  // threshold, the peaks and the ring labels.
  EXPECT_EQ(s.view.zoom.current(), a.store().view.zoom.current());
  EXPECT_EQ(b->catalogs().bySlot[0].path, demo("demo.cat"));
  EXPECT_EQ(b->catalogs().bySlot[3].path, realCatalog("c064502.cat"));
  EXPECT_EQ(b->catalogs().bySlot[3].color, 0x00AA44);
  EXPECT_DOUBLE_EQ(b->catalogs().bySlot[0].shift, 1.25);
  EXPECT_EQ(b->catalogs().linesInView(), a->catalogs().linesInView());
  EXPECT_EQ(b.drive().val("CONVO", "Temperature"), 150.5);
  EXPECT_EQ(b.drive().val("Analy", "THRESHOLD"), a.drive().val("Analy", "THRESHOLD"));
  EXPECT_TRUE(b.graph().gridVisible(true));
  EXPECT_EQ(b.store().view.look.scanColor, 0x112233);
  EXPECT_EQ(s.document.lineLists.peaks.size(), a.store().document.lineLists.peaks.size());
  EXPECT_EQ(ringLabel(b->ctrl("Analy", "CATRING"), 3), ringLabel(a->ctrl("Analy", "CATRING"), 3));
  // One redraw: the scan was drawn once, at the restored level.
  EXPECT_EQ(b->mainWindow()->windowTitle(), "bench.mwb \u2014 Microwave Data Analysis");
  const QImage after = graphImage(b);
  ASSERT_EQ(before.size(), after.size());
  // The two pictures are written only if they differ, into the test's folder, where they can be
  // looked at.
  if (before != after) {
    before.save(q(dir + "/before.png"));
    after.save(q(dir + "/after.png"));
  }
  EXPECT_TRUE(before == after) << "the graph differs after the workspace was opened again: " << dir;
  // "Zoom out" goes back through the saved levels.
  b->invoke("Graph", Event{"Analy", "GRAPH", EventType::LeftDoubleClick});
  // A double click goes one level out, from depth 2 to 1. Bench a was not zoomed out, so its level
  // 1 is the view that b must now show.
  EXPECT_EQ(b.store().view.zoom.depth(), 1);
  EXPECT_EQ(b.store().view.zoom.current(), a.store().view.zoom.level(1));
}

TEST(Workspace, OpeningReadsEachFileOnceAndRedrawsOnce) {
  const std::string dir = freshDir("ws-once");
  Bench a;
  setEverything(a, demo("demo.lwa"), demo("demo.cat"), demo("demo.cat"));
  saveAs(a, dir + "/w.mwb");
  Bench b;
  // A copy, not a reference: the counters go on counting while the workspace is opened, and the
  // differences below need the old values.
  const RedrawCounts before = b.store().view.redraw.counts;
  openWorkspace(b, dir + "/w.mwb");
  const RedrawCounts& after = b.store().view.redraw.counts;
  // Many settings are restored, and each of them set alone could redraw. One redraw of each kind
  // shows that the drawing waits until all of them are in place.
  EXPECT_EQ(after.scan - before.scan, 1);
  EXPECT_EQ(after.catalogLines - before.catalogLines, 1);
  EXPECT_EQ(after.peaks - before.peaks, 1);
}

// The scan and two catalogs copied into a folder of their own, with the workspace saved there.
struct Project {
  std::string dir, data, cat1, cat2, workspace;
};

Project makeProject(const std::string& name) {
  Project p;
  p.dir = freshDir(name);
  fs::create_directories(p.dir + "/cats");
  p.data = p.dir + "/demo.lwa";
  // The same catalog is copied under two names, so slots 0 and 3 refer to separate files that can
  // be moved or removed one at a time.
  p.cat1 = p.dir + "/cats/one.cat";
  p.cat2 = p.dir + "/cats/two.cat";
  fs::copy_file(demo("demo.lwa"), p.data);
  fs::copy_file(demo("demo.cat"), p.cat1);
  fs::copy_file(demo("demo.cat"), p.cat2);
  p.workspace = p.dir + "/project.mwb";
  // This bench is gone when the function returns. The tests open the saved file in a fresh one, so
  // nothing can come back from memory.
  Bench b;
  setEverything(b, p.data, p.cat1, p.cat2);
  saveAs(b, p.workspace);
  return p;
}

TEST(Workspace, MovedFolderIsFoundByRelativePathsAndSaidInOneMessage) {
  const Project p = makeProject("ws-moved-src");
  const std::string moved = test::tempDir() + "/ws-moved-dst";
  fs::remove_all(moved);
  // After the rename no absolute path stored in the workspace exists any more. The target was
  // removed first, because a rename onto a folder with files in it fails.
  fs::rename(p.dir, moved);
  Bench b;
  openWorkspace(b, moved + "/project.mwb");
  EXPECT_EQ(b.store().document.texts.dataPath, moved + "/demo.lwa");
  EXPECT_EQ(b->catalogs().bySlot[0].path, moved + "/cats/one.cat");
  EXPECT_EQ(b->catalogs().bySlot[3].path, moved + "/cats/two.cat");
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  const QString text = b.dialogs->messages[0].text;
  EXPECT_EQ(b.dialogs->messages[0].title, "Open Workspace");
  EXPECT_TRUE(text.contains(q(moved + "/project.mwb")));
  EXPECT_TRUE(text.contains(q(moved + "/cats/two.cat"))) << text.toStdString();
  // Once for each of the three files found elsewhere: the scan and the two catalogs, all within a
  // single message.
  EXPECT_EQ(text.count("was not at"), 3) << text.toStdString();
  // Saving would record the new paths: the workspace is changed until it is saved.
  QMainWindow* w = b->mainWindow();
  EXPECT_EQ(w->windowTitle(), "project.mwb* \u2014 Microwave Data Analysis");
  b.drive().menu("SaveWorkspace");
  EXPECT_EQ(w->windowTitle(), "project.mwb \u2014 Microwave Data Analysis");
  // After the save the stored paths are the new ones, so a further opening has nothing to report
  // and starts without an asterisk.
  Bench again;
  openWorkspace(again, moved + "/project.mwb");
  EXPECT_EQ(again->mainWindow()->windowTitle(), "project.mwb \u2014 Microwave Data Analysis");
  EXPECT_TRUE(again.dialogs->messages.empty());
}

TEST(Workspace, MissingFilesAreAskedForOrLeftOut) {
  const Project p = makeProject("ws-missing");
  const std::string elsewhere = test::tempDir() + "/ws-missing-elsewhere.cat";
  fs::remove(elsewhere);
  fs::rename(p.cat1, elsewhere);  // the user knows where it went
  fs::remove(p.cat2);             // gone for good
  Bench b;
  b.dialogs->queueFile(Dialogs::kExisting, q(p.workspace));
  // The answers are used in the order they are asked for: the workspace, then the catalog of slot
  // 0, which is located, then that of slot 3, where the user cancels.
  b.dialogs->queueFile(Dialogs::kExisting, q(elsewhere));
  b.dialogs->queueFile(Dialogs::kCancelled, "");
  b.drive().menu("OpenWorkspace");
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
  EXPECT_TRUE(b.dialogs->allAnswered());
  // Asked once per missing file, naming it.
  int asked = 0;
  for (const auto& a : b.dialogs->log)
    if (a.kind == "file" && a.title.startsWith("Locate")) ++asked;
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(b->catalogs().bySlot[0].path, elsewhere);
  EXPECT_GT(b->catalogs().bySlot[0].lineCount(), 0);
  EXPECT_EQ(b->catalogs().bySlot[3].lineCount(), 0);
  // With its file left out the slot reads like one that was never filled, and its label offers to
  // open a catalog.
  EXPECT_TRUE(ringLabel(b->ctrl("Analy", "CATRING"), 3).contains("Open Catalog"));
  // The rest is restored.
  EXPECT_EQ(b.store().document.scan.pointCount, 4000);
  EXPECT_EQ(b.drive().val("CONVO", "Temperature"), 150.5);
  EXPECT_EQ(b.store().view.zoom.depth(), 2);
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  const QString text = b.dialogs->messages[0].text;
  EXPECT_TRUE(text.contains("two.cat")) << text.toStdString();
  EXPECT_TRUE(text.contains("left empty")) << text.toStdString();
  EXPECT_TRUE(text.contains("where you located it")) << text.toStdString();
  // The bench no longer matches the file: one catalog has another path and one slot is empty. That
  // counts as an unsaved change.
  EXPECT_TRUE(b->mainWindow()->windowTitle().startsWith("project.mwb* \u2014"));
}

TEST(Workspace, FileChangedSinceTheSaveIsReadAsItIsNowWithANote) {
  const Project p = makeProject("ws-changed");
  {
    // The inner block closes the stream, so the added byte is in the file before the workspace is
    // opened.
    std::ofstream f(p.data, std::ios::app);
    f << "\n";  // another size
  }
  Bench b;
  openWorkspace(b, p.workspace);
  EXPECT_EQ(b.store().document.texts.dataPath, p.data);
  // The added empty line changes the size but gives no point, so the scan still has 4000.
  EXPECT_EQ(b.store().document.scan.pointCount, 4000);
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_TRUE(b.dialogs->messages[0].text.contains(q(p.data + " (the data file) has changed")))
      << b.dialogs->messages[0].text.toStdString();
}

// A workspace written by hand (or by a script) without a `view` shows the scan as opening the
// data file does, not the empty 0 .. 100 MHz of a view never set.
TEST(Workspace, AWorkspaceWithoutAViewShowsTheWholeScan) {
  const std::string dir = freshDir("ws-no-view");
  const std::string path = dir + "/hand.mwb";
  // The smallest workspace needed here: format, version and the path of the data file. Everything
  // else has to come from defaults or from the scan.
  std::ofstream(path) << R"({"format": "mwbench-workspace", "version": "1.1", "data": {"file": )"
                      << R"({"path": ")" << demo("demo.lwa") << R"("}}})";
  Bench opened;
  // A bench that opens the same scan directly supplies the expected range, so no limits are
  // written into the test.
  test::openFile(opened, demo("demo.lwa"));
  Bench b;
  openWorkspace(b, path);
  ASSERT_EQ(b.store().document.scan.pointCount, 4000);
  EXPECT_EQ(b.store().xlo(), opened.store().xlo());
  EXPECT_EQ(b.store().xhi(), opened.store().xhi());
  EXPECT_EQ(b.store().ylo(), opened.store().ylo());
  EXPECT_EQ(b.store().yhi(), opened.store().yhi());
  // Equal ranges would also come out if both benches still had the view that was never set. A
  // right end above 240000 MHz rules that out.
  EXPECT_GT(b.store().xhi(), 240000.0);
}

TEST(Workspace, UnreadableWorkspaceChangesNothingAndNamesTheFile) {
  const std::string dir = freshDir("ws-bad");
  const Project p = makeProject("ws-bad-project");
  const std::string good = test::slurp(p.workspace);
  // A real workspace with only its version changed: it finds the key, then the colon, then the
  // opening quote, and replaces the text up to the closing quote with 2.0. Being otherwise
  // complete, it can be refused for its version alone.
  const std::string future = [&] {
    std::string t = good;
    const auto at = t.find("\"version\"");
    const auto start = t.find('"', t.find(':', at)) + 1;
    t.replace(start, t.find('"', start) - start, "2.0");
    return t;
  }();
  struct Case {
    const char* name;
    std::string text;
    const char* says;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"truncated", good.substr(0, good.size() / 2), ""},
      {"not-json", "DATE 12/15/2026\n240000.0 0.1 4000\n", ""},
      {"other-format", "{\"format\": \"something-else\", \"version\": \"1.0\"}", ""},
      {"future", future, "newer"},
  };
  for (const Case& c : cases) {
    const std::string path = dir + "/" + c.name + ".mwb";
    std::ofstream(path, std::ios::binary) << c.text;
    Bench b;
    // The bench has something worth keeping: it is saved first, so nothing asks on open.
    test::openFile(b, demo("demo.lwa"));
    openCatalog(b, 1, demo("demo.cat"));
    zoomTo(b, 240100, 240300);
    const std::string kept = dir + "/kept-" + c.name + ".mwb";
    saveAs(b, kept);
    const Workspace before = captureWorkspace(*b);
    // The captured workspace does not count what is drawn. The number of plots shows whether a
    // failed opening has removed or added anything on the graph.
    const int plots = b.graph().plotCountOnGraph();
    openWorkspace(b, path);
    EXPECT_TRUE(sameSaved(before, captureWorkspace(*b))) << c.name;
    EXPECT_EQ(b.graph().plotCountOnGraph(), plots) << c.name;
    // The workspace kept earlier must still be the current one, so that a later save does not go
    // to the file that could not be read.
    EXPECT_EQ(b->workspace().path, q(kept)) << c.name;
    EXPECT_FALSE(b->workspace().changed) << c.name;
    ASSERT_EQ(b.dialogs->messages.size(), 1u) << c.name;
    EXPECT_EQ(b.dialogs->messages[0].title, "Open Workspace");
    EXPECT_TRUE(b.dialogs->messages[0].text.contains(q(path))) << c.name;
    EXPECT_TRUE(b.dialogs->messages[0].text.contains(c.says))
        << c.name << ": " << b.dialogs->messages[0].text.toStdString();
    EXPECT_EQ(b.dialogs->unexpectedCount(), 0) << c.name;
  }
}

TEST(Workspace, ValueOutOfAControlsRangeIsClampedWithANote) {
  const Project p = makeProject("ws-clamp");
  std::string text = test::slurp(p.workspace);
  const auto at = text.find("\"temperature\"");
  ASSERT_NE(at, std::string::npos) << text;
  // The old number runs from the colon to the next comma, line end or closing brace, whichever
  // comes first. Only that stretch is replaced, so the file stays valid JSON.
  const auto start = text.find(':', at) + 1;
  text.replace(start, text.find_first_of(",\n}", start) - start, " 20000");
  std::ofstream(p.workspace, std::ios::binary) << text;
  Bench b;
  openWorkspace(b, p.workspace);
  // The limit is read from the control, so the test still holds if the range changes. The next
  // check fails if 20000 should ever come within it.
  const double top = static_cast<QDoubleSpinBox*>(b->ctrl("CONVO", "Temperature"))->maximum();
  ASSERT_LT(top, 20000);
  EXPECT_EQ(b.drive().val("CONVO", "Temperature"), top);
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_TRUE(b.dialogs->messages[0].text.contains("temperature 20000 is outside"))
      << b.dialogs->messages[0].text.toStdString();
  // The rest came back.
  EXPECT_EQ(b.drive().val("SETTINGS", "DERIV"), 2);
  EXPECT_EQ(b.store().view.zoom.depth(), 2);
}

TEST(Workspace, FailedSaveKeepsTheOldFileAndSaysSo) {
  const std::string dir = freshDir("ws-failed-save");
  const std::string path = dir + "/w.mwb";
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  saveAs(b, path);
  const std::string old = test::slurp(path);
  ASSERT_FALSE(old.empty());
  // Gives the second save something to write that differs from the file on disk.
  b.drive().commit("CONVO", "Temperature", 77);
  ASSERT_TRUE(b->workspace().changed);
  // Files may not grow past 64 bytes: the new workspace cannot be written.
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be set
  // again without special rights.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  b.drive().menu("SaveWorkspace");
  // The limit holds for the whole process, so it is lifted right after the save, before anything
  // else has to write a file.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(test::slurp(path), old);
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_EQ(b.dialogs->messages[0].title, "Save Workspace");
  EXPECT_TRUE(b.dialogs->messages[0].text.contains(q(path)));
  // Still unsaved: the title keeps its asterisk and closing would ask.
  EXPECT_TRUE(b->workspace().changed);
  EXPECT_TRUE(b->mainWindow()->windowTitle().startsWith("w.mwb*"));
}

TEST(Workspace, SavingOverAnOpenDataFileIsRefused) {
  const std::string dir = freshDir("ws-over-input");
  const std::string data = dir + "/demo.lwa";
  // A copy is used, so the example itself would survive if the refusal ever failed.
  fs::copy_file(demo("demo.lwa"), data);
  Bench b;
  test::openFile(b, data);
  const std::string old = test::slurp(data);
  // Refused before any question whether to replace it.
  b.dialogs->queueFile(Dialogs::kExisting, q(data));
  b.drive().menu("SaveWorkspaceAs");
  EXPECT_EQ(test::slurp(data), old);
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_TRUE(b.dialogs->messages[0].text.contains("Nothing was written"));
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
}

TEST(Workspace, TitleShowsTheNameAndAnAsteriskWhileChanged) {
  const std::string dir = freshDir("ws-title");
  Bench b;
  QMainWindow* w = b->mainWindow();
  const QString program = "Microwave Data Analysis";
  EXPECT_EQ(w->windowTitle(), program);
  // Without a workspace the data file names the window.
  test::openFile(b, demo("demo.lwa"));
  // The data file gives the window its name until a workspace has been saved. From then on the
  // workspace's name takes its place.
  EXPECT_EQ(w->windowTitle(), "demo.lwa \u2014 " + program);
  saveAs(b, dir + "/t.mwb");
  EXPECT_EQ(w->windowTitle(), "t.mwb \u2014 " + program);
  const double t = b.drive().val("CONVO", "Temperature");
  b.drive().commit("CONVO", "Temperature", t + 10);
  EXPECT_EQ(w->windowTitle(), "t.mwb* \u2014 " + program);
  // Back to the saved value: nothing is unsaved any more.
  b.drive().commit("CONVO", "Temperature", t);
  EXPECT_EQ(w->windowTitle(), "t.mwb \u2014 " + program);
  // A dialog cancelled changes nothing.
  b.dialogs->queueFile(Dialogs::kCancelled, "");
  b.drive().menu("OpenOtherData");
  EXPECT_EQ(w->windowTitle(), "t.mwb \u2014 " + program);
  // A zoom is a change of the view.
  b.graph().setCursorPos(1, 240100, 0);
  b.graph().setCursorPos(2, 240200, 1);
  b->invoke("Graph", Event{"Analy", "GRAPH", EventType::RightClick});
  EXPECT_EQ(w->windowTitle(), "t.mwb* \u2014 " + program);
  // No answer is queued for this save, so a file dialog here would show up in the count of
  // unexpected ones below.
  b.drive().menu("SaveWorkspace");  // Ctrl+S: to the same file, no question
  EXPECT_EQ(w->windowTitle(), "t.mwb \u2014 " + program);
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
  EXPECT_EQ(b->menuItem("SaveWorkspace")->shortcut(), QKeySequence("Ctrl+S"));
}

TEST(Workspace, ClosingWithUnsavedChangesAsks) {
  const std::string dir = freshDir("ws-close");
  {
    Bench b;  // nothing changed: no question
    b.drive().menu("EX");
    EXPECT_TRUE(b->quitRequested());
    EXPECT_TRUE(b.dialogs->log.empty());
  }
  {
    Bench b;
    test::openFile(b, demo("demo.lwa"));
    b.dialogs->queueUnsavedChanges(Dialogs::kKeepOpen);
    b.drive().menu("EX");
    EXPECT_FALSE(b->quitRequested());
    // The window's close button asks the same; "Cancel" keeps it open.
    b->mainWindow()->show();
    b.dialogs->queueUnsavedChanges(Dialogs::kKeepOpen);
    // QWidget::close returns false when the window refuses the close event, which is how the
    // answer to keep the program open reaches the caller.
    EXPECT_FALSE(b->mainWindow()->close());
    EXPECT_FALSE(b->quitRequested());
    b.dialogs->queueUnsavedChanges(Dialogs::kDiscardThem);
    // The third way out, the button in the panel. All three ask the same question, and this time
    // the changes are dropped and the program may quit.
    b.drive().press("Analy", "Exit");
    EXPECT_TRUE(b->quitRequested());
    EXPECT_TRUE(b.dialogs->allAnswered());
    EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
  }
  {
    Bench b;  // "Save" saves first, then closes
    test::openFile(b, demo("demo.lwa"));
    b.dialogs->queueUnsavedChanges(Dialogs::kSaveThem);
    // The name is given without an extension. The check below expects the program to have added
    // .mwb.
    b.dialogs->queueFile(Dialogs::kNewFile, q(dir + "/closing"));
    b.drive().menu("EX");
    EXPECT_TRUE(b->quitRequested());
    EXPECT_TRUE(QFileInfo::exists(q(dir + "/closing.mwb")));
  }
  {
    Bench b;  // a save cancelled keeps the program open
    test::openFile(b, demo("demo.lwa"));
    b.dialogs->queueUnsavedChanges(Dialogs::kSaveThem);
    b.dialogs->queueFile(Dialogs::kCancelled, "");
    b.drive().menu("EX");
    // Choosing to save is not enough: as no file was named, nothing was saved, and quitting would
    // lose the changes.
    EXPECT_FALSE(b->quitRequested());
  }
  {
    Bench b;  // opening another workspace asks too
    test::openFile(b, demo("demo.lwa"));
    // Only the question is answered. If the program went on to its file dialog in spite of it,
    // that dialog would have no answer and be counted as unexpected.
    b.dialogs->queueUnsavedChanges(Dialogs::kKeepOpen);
    b.drive().menu("OpenWorkspace");
    EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
    EXPECT_EQ(b.store().document.scan.pointCount, 4000);
  }
}

TEST(Workspace, RecentWorkspacesAreOfferedAndReopened) {
  const std::string dir = freshDir("ws-recent");
  Bench a;
  test::openFile(a, demo("demo.lwa"));
  saveAs(a, dir + "/r.mwb");
  ASSERT_FALSE(a->session().recentWorkspaces.isEmpty());
  EXPECT_EQ(a->session().recentWorkspaces.front(), q(dir + "/r.mwb"));
  Bench b;
  // The list is handed over in code, which stands in for a program started later that remembers
  // it.
  b->session().recentWorkspaces = a->session().recentWorkspaces;
  // Opens by path, without a file dialog, so none is queued.
  openRecentWorkspace(*b, b->session().recentWorkspaces.front());
  EXPECT_EQ(b.store().document.scan.pointCount, 4000);
  EXPECT_EQ(b->workspace().path, q(dir + "/r.mwb"));
  EXPECT_FALSE(b->workspace().changed);
  // A threshold the user never set keeps following the view.
  EXPECT_TRUE(std::isnan(b.store().view.wantedThreshold));
  EXPECT_EQ(b.drive().val("Analy", "THRESHOLD"), a.drive().val("Analy", "THRESHOLD"));
}

// What the program saves, the command line reads: `peaks --workspace` on a workspace saved
// from the menu lists the peaks the program shows, value for value.
TEST(Workspace, SavedWorkspaceGivesTheCommandLineTheProgramsPeaks) {
  const std::string dir = freshDir("ws-cli");
  Bench b;
  setEverything(b, demo("demo.lwa"), demo("demo.cat"), realCatalog("c064502.cat"));
  saveAs(b, dir + "/p.mwb");
  const PeakStore& peaks = b.store().document.lineLists.peaks;
  ASSERT_GT(peaks.size(), 0u);
  std::string out;
  // The paths stand in single quotes, so a folder name with a space in it stays one argument.
  ASSERT_EQ(
      test::run("'" + test::cliPath() + "' peaks --json --workspace '" + dir + "/p.mwb'", out), 0)
      << out;
  const nlohmann::json doc = nlohmann::json::parse(out);
  // Compared exactly, not nearly: the numbers must pass through the workspace and the printed JSON
  // without losing a digit.
  EXPECT_EQ(doc["threshold"].get<double>(), b.drive().val("Analy", "THRESHOLD"));
  // The sizes must agree before the loop, which indexes the JSON array by the program's own number
  // of peaks.
  ASSERT_EQ(doc["peaks"].size(), peaks.size());
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    EXPECT_EQ(doc["peaks"][i]["frequency"].get<double>(), peaks.frequency(i)) << i;
    EXPECT_EQ(doc["peaks"][i]["amplitude"].get<double>(), peaks.amplitude(i)) << i;
  }
}

TEST(Workspace, DroppedWorkspaceIsOpenedNotReadAsData) {
  const std::string dir = freshDir("ws-drop");
  Bench a;
  setEverything(a, demo("demo.lwa"), demo("demo.cat"), demo("demo.cat"));
  saveAs(a, dir + "/d.mwb");
  Bench b;
  // The events keep only a pointer to this object, so it has to live until both have been
  // delivered.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(q(dir + "/d.mwb"))});
  QMainWindow* w = b->mainWindow();
  const QPoint at(w->width() / 2, w->height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // The drag has to enter the window before the drop, as it does with a real mouse. sendEvent
  // returns only after the event was handled, so events on the stack are enough.
  QApplication::sendEvent(w, &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &drop);
  EXPECT_TRUE(b.dialogs->messages.empty());
  EXPECT_EQ(b->workspace().path, q(dir + "/d.mwb"));
  // Read as data, the file could not give the same bench. Equal saved forms show that it was
  // opened as a workspace.
  EXPECT_TRUE(sameSaved(captureWorkspace(*a), captureWorkspace(*b)));
}

TEST(Workspace, ProgramOpensAWorkspaceNamedOnTheCommandLine) {
  const std::string dir = freshDir("ws-cmdline");
  Bench a;
  setEverything(a, demo("demo.lwa"), demo("demo.cat"), demo("demo.cat"));
  saveAs(a, dir + "/c.mwb");
  // Runs the program as a process of its own, so its command line and exit code are tested too,
  // which a Bench inside the test cannot do.
  QProcess p;
  const QString png = q(dir + "/c.png");
  ASSERT_TRUE(test::runScreenshot(p, png, q(dir + "/c.mwb")));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_FALSE(QImage(png).isNull());
  // One that cannot be read ends the run with its message and no picture.
  std::ofstream(dir + "/broken.mwb") << "{\"format\": ";
  QProcess bad;
  const QString none = q(dir + "/none.png");
  ASSERT_TRUE(test::runScreenshot(bad, none, q(dir + "/broken.mwb")));
  // Exit code 1 and the file's name on standard error let a script notice the failure and see
  // which file caused it.
  EXPECT_EQ(bad.exitCode(), 1);
  EXPECT_TRUE(bad.readAllStandardError().contains("broken.mwb"));
  EXPECT_FALSE(QFileInfo::exists(none));
}

}  // namespace
}  // namespace mw
