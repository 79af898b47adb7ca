// Every command that writes a file says on the status line what it wrote and where: a count of
// what went in, "written to" a new file or "appended to" one that held something, and the file.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <functional>
#include <string>

#include "core/lines/assignment_table.h"
#include "gui/gui_support.h"
#include "gui/platform/canvas.h"
#include "gui/platform/check_list.h"
#include "gui/platform/graph_export.h"
#include "gui/platform/worker.h"
#include "gui/status_line.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

std::string demo(const char* name) { return test::sourceDir() + "/examples/" + name; }

std::string fresh(const char* name) {
  const std::string p = test::tempDir() + "/" + name;
  std::filesystem::remove(p);
  return p;
}

QString notice(Bench& b) { return b->statusLine().noticeText(); }

// The demo workspace: its ten lines found, a simulation computed and a calculator result.
void openDemoBench(Bench& b) {
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(demo("demo.mwb")));
  b.drive().menu("OpenWorkspace");
  ASSERT_EQ(b.store().document.lineLists.peaks.size(), 10u);
  b.drive().commit("CONVO", "CatStyle", 1);  // "Full"
  ASSERT_TRUE(b->worker().waitIdle(20000));
  ASSERT_GT(b->simulation().points(), 0);
  b.drive().commit("MATH", "SCANBUFFER1", 1);  // the result: the scan itself
}

// Runs a command that asks for a file, answered with path.
void writeThrough(Bench& b, const char* command, const std::string& path) {
  b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(path));
  b.drive().menu(command);
}

TEST(WriteFeedback, EachExportSaysWhatWentIntoWhichFile) {
  Bench b;
  openDemoBench(b);
  const QString points = QString::number(b.store().document.scan.pointCount);
  const QString simulated = QString::number(b->simulation().points());
  struct Case {
    const char* command;
    const char* file;
    QString first, second;  // the notices after the first and the second export
  };
  const Case cases[] = {
      {"FED", "scan.txt", points + " lines written to scan.txt",
       points + " lines appended to scan.txt"},
      {"FED2", "scans.lwa", "1 record written to scans.lwa",
       "1 record appended to scans.lwa (now 2 scans)"},
      {"FES", "sim.txt", simulated + " lines written to sim.txt",
       simulated + " lines appended to sim.txt"},
      {"FEM", "result.txt", points + " lines written to result.txt",
       points + " lines appended to result.txt"},
      {"FEM2", "results.lwa", "1 record written to results.lwa",
       "1 record appended to results.lwa (now 2 scans)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string path = fresh(c.file);
    b->statusLine().clearNotice();
    writeThrough(b, c.command, path);
    EXPECT_TRUE(notice(b).startsWith(c.first)) << notice(b).toStdString();
    writeThrough(b, c.command, path);
    EXPECT_TRUE(notice(b).startsWith(c.second)) << notice(b).toStdString();
  }
  // The simulation's values are no tenths: the notice says they were written in full.
  writeThrough(b, "FES", fresh("sim2.txt"));
  EXPECT_TRUE(notice(b).contains("y written in full")) << notice(b).toStdString();
  EXPECT_TRUE(b.dialogs->messages.empty());
}

TEST(WriteFeedback, LineListsCountTheLinesWritten) {
  Bench b;
  openDemoBench(b);
  b.drive().press("Analy", "ShowLines");
  auto* list = qobject_cast<CheckList*>(b->ctrl("Lines", "PEAKLIST"));
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < 4; ++i) list->setChecked(i, true);
  const std::string path = fresh("lines.txt");
  b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(path));
  b.drive().press("Lines", "Linelist");
  EXPECT_EQ(notice(b), "4 lines written to lines.txt");
  list->setChecked(0, false);
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().press("Lines", "Linelist");
  EXPECT_EQ(notice(b), "3 lines appended to lines.txt");
  EXPECT_EQ(test::slurp(path).size() > 0, true);

  auto* harmonic = qobject_cast<CheckList*>(b->ctrl("HLines", "PEAKLIST"));
  ASSERT_NE(harmonic, nullptr);
  ASSERT_GT(harmonic->count(), 0);
  harmonic->setChecked(0, true);
  b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(fresh("harmonic.txt")));
  b->invoke("Make_Harmonic_Linelist", Event{"HLines", "Linelist"});
  EXPECT_EQ(notice(b), "1 line written to harmonic.txt");
}

TEST(WriteFeedback, WorkspaceAndFigureNameTheirFile) {
  Bench b;
  openDemoBench(b);
  // A notice already there does not keep the save from being said.
  b->statusLine().showNotice("Only the first 3000000 lines of x were read");
  writeThrough(b, "SaveWorkspaceAs", fresh("bench.mwb"));
  EXPECT_EQ(notice(b), "Workspace written to bench.mwb");

  b.dialogs->queueFigureSize(true, FigureSize{});
  writeThrough(b, "FEGI", fresh("figure.png"));
  EXPECT_EQ(notice(b), "Graph written to figure.png");
  EXPECT_TRUE(b.dialogs->messages.empty());
}

// The assignment dock's .lin writes: a new file, an append that gives the line counts before
// and after, and a save that replaces the whole file.
TEST(WriteFeedback, LinWritesCountTheRowsAndNameTheFile) {
  Bench b;
  openDemoBench(b);
  b.drive().press("Analy", "ShowLines");
  b.drive().press("Lines", "Assignments");
  b.drive().press("ASSIGN", "COMMANDBUTTON");
  const int rows = rowsToWrite(b.store().document.assignments);
  ASSERT_GE(rows, 2);
  const QString n = QString::number(rows);
  const std::string lin = fresh("feedback.lin");
  b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(lin));
  b.drive().press("ASSIGNTABLE", "APPEND_LIN");
  EXPECT_EQ(notice(b), n + " rows written to feedback.lin (a new file)");
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(lin));
  b.dialogs->queueConfirmText(true);
  b.drive().press("ASSIGNTABLE", "APPEND_LIN");
  EXPECT_EQ(
      notice(b),
      QString("%1 rows appended to feedback.lin (%1 \u2192 %2 lines)").arg(rows).arg(2 * rows));
  b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(fresh("saved.lin")));
  b.drive().press("ASSIGNTABLE", "SAVE_LIN");
  EXPECT_EQ(notice(b), n + " rows saved as saved.lin");
  EXPECT_TRUE(b.dialogs->messages.empty());
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
}

// "Save Image…" on the Loomis-Wood panel: dimmed until a diagram is drawn, then the picture as
// drawn in a PNG file, its name and size on the status line; a file there is replaced only
// when the user agrees.
TEST(WriteFeedback, TheLoomisWoodImageNamesItsFileAndSize) {
  Bench b;
  EXPECT_FALSE(b->ctrl("LM", "SAVEIMAGE")->isEnabled());
  openDemoBench(b);
  b.drive().press("Analy", "LM");
  ASSERT_TRUE(b->panelVisible("LM"));
  ASSERT_TRUE(b->ctrl("LM", "SAVEIMAGE")->isEnabled());
  const QImage drawn = qobject_cast<Canvas*>(b->ctrl("LM", "CANVAS"))->image();
  ASSERT_FALSE(drawn.isNull());
  const QString size = QString("%1 \u00d7 %2 pixels").arg(drawn.width()).arg(drawn.height());

  const std::string png = fresh("lw.png");
  b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(png));
  b.drive().press("LM", "SAVEIMAGE");
  EXPECT_EQ(notice(b), "Loomis\u2013Wood image written to lw.png (" + size + ")");
  QImage written(QString::fromStdString(png));
  ASSERT_FALSE(written.isNull());
  EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), drawn);

  // A name without extension gets ".png"; an existing file is kept when the user says no.
  const std::string bare = fresh("lw2");
  b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(bare));
  b.drive().press("LM", "SAVEIMAGE");
  EXPECT_TRUE(std::filesystem::exists(bare + ".png"));
  EXPECT_EQ(notice(b), "Loomis\u2013Wood image written to lw2.png (" + size + ")");
  b->statusLine().clearNotice();
  const std::string kept = test::writeTemp("kept.png", "not a picture");
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(kept));
  b.dialogs->queueYesNo(0);
  b.drive().press("LM", "SAVEIMAGE");
  EXPECT_EQ(test::slurp(kept), "not a picture");
  EXPECT_TRUE(notice(b).isEmpty()) << notice(b).toStdString();
  // Another extension would mislabel the PNG: refused with a word, nothing written.
  const std::string jpg = fresh("lw.jpg");
  b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(jpg));
  b.drive().press("LM", "SAVEIMAGE");
  EXPECT_FALSE(std::filesystem::exists(jpg));
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_TRUE(b.dialogs->messages[0].text.contains(".png"));
  EXPECT_TRUE(notice(b).isEmpty()) << notice(b).toStdString();
  b.dialogs->messages.clear();
  // A folder that is not there: a message naming the file, no success claimed.
  b.dialogs->queueFile(Dialogs::kNewFile,
                       QString::fromStdString(test::tempDir() + "/no/such/folder/lw.png"));
  b.drive().press("LM", "SAVEIMAGE");
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_TRUE(b.dialogs->messages[0].text.contains("lw.png"));
  EXPECT_TRUE(notice(b).isEmpty()) << notice(b).toStdString();
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
}

// A write that fails says so in a message and claims nothing on the status line.
TEST(WriteFeedback, AFailedWriteIsNoSuccess) {
  Bench b;
  openDemoBench(b);
  b->statusLine().clearNotice();
  writeThrough(b, "FED", test::tempDir() + "/no/such/folder/scan.txt");
  EXPECT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_FALSE(notice(b).contains("written")) << notice(b).toStdString();
}

}  // namespace
}  // namespace mw
