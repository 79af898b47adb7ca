// The "Series" dock on a generated linear rotor: the same rows as `mwbench-cli series` for the
// same workspace, the gestures on the rows (Up/Down, +/-, Enter, a drag, a click), a member
// missing from the catalog, and the dock saved in a workspace and restored.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/workspace/workspace.h"
#include "gui/gui_support.h"
#include "gui/platform/catalog_table_view.h"
#include "gui/platform/series_rows_view.h"
#include "gui/undo_history.h"
#include "gui/workspace_state.h"
#include "support/series_fixture.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;
SeriesRowsView* rowsOf(Bench& b) {
  return qobject_cast<SeriesRowsView*>(b->ctrl("Series", "SERIESROWS"));
}
QString q(const std::string& s) { return QString::fromStdString(s); }

struct Files {
  test::SeriesFixture f;
  std::string scan, catalog, workspace;
};

const Files& files() {
  static const Files fl = [] {
    Files out;
    out.scan = test::writeTemp("dock-rotor.dat", out.f.scanText());
    out.catalog = test::writeTemp("dock-rotor.cat", out.f.catalogText());
    out.workspace = test::writeTemp("dock-rotor.mwb", R"({
      "format": "mwbench-workspace", "version": "1.1",
      "data": {"file": {"path": ")" + out.scan + R"("}},
      "catalogs": {"slots": [{"file": {"path": ")" + out.catalog +
                                                          R"("}, "format": "catalog",
                              "shown": true}]},
      "view_settings": {"threshold": 30},
      "series": {"slot": 0, "first": "1 : 0", "step": "1 : 1", "m_min": 0, "m_max": 11,
                 "width": 4, "fit": "gauss", "follow": true, "follow_degree": 1, "shown": true}
    })");
    return out;
  }();
  return fl;
}

void openWorkspace(Bench& b, const std::string& path) {
  b.dialogs->queueFile(Dialogs::kExisting, q(path));
  b.drive().menu("OpenWorkspace");
}

TEST(SeriesDock, GivesTheRowsTheCommandLineGivesForTheSameWorkspace) {
  Bench b;
  openWorkspace(b, files().workspace);
  ASSERT_TRUE(b->panelVisible("Series"));
  const SeriesShown& s = b.store().view.series;
  ASSERT_TRUE(s.defined);
  ASSERT_EQ(s.members.size(), 12u);
  b.drive().press("Series", "SERIESFITALL");
  EXPECT_EQ(b->menuItem("EUNDO")->text(), QString("Undo Fit All Series Rows"));
  std::string out;
  ASSERT_EQ(test::run("'" + test::cliPath() + "' series --json --workspace '" + files().workspace +
                          "' 2>/dev/null",
                      out),
            0)
      << out;
  const auto rows = nlohmann::json::parse(out)["rows"];
  ASSERT_EQ(rows.size(), s.members.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]["m"].get<int>(), s.members[i].m);
    if (rows[i]["observed"].is_null()) {
      EXPECT_FALSE(s.measured[i].found) << i;
      continue;
    }
    ASSERT_TRUE(s.measured[i].found) << i;
    EXPECT_EQ(rows[i]["observed"].get<double>(), s.measured[i].observed) << i;
    EXPECT_EQ(rows[i]["error"].get<double>(), s.measured[i].error) << i;
  }
  // The drifting series is followed in the dock too: every member the catalog holds.
  for (std::size_t i = 0; i < s.members.size(); ++i)
    if (s.members[i].present())
      EXPECT_NEAR(s.measured[i].observed, files().f.measured(s.members[i].m), 0.01) << i;
  // Every measured member is a row of the assignment table, the blended line with it: one
  // frequency, weights summing to 1.
  const AssignmentTable& table = b.store().document.assignments;
  ASSERT_EQ(table.rows.size(), 12u);
  int blendRows = 0;
  double weights = 0.0;
  for (const AssignmentRow& r : table.rows) {
    EXPECT_EQ(r.origin, AssignmentOrigin::Series);
    if (r.observed == s.measured[static_cast<std::size_t>(files().f.blendJ)].observed) {
      ++blendRows;
      weights += r.weight;
    }
  }
  EXPECT_EQ(blendRows, 2);
  EXPECT_NEAR(weights, 1.0, 1e-9);
  // The missing member's row says so.
  const SeriesRowsView* view = rowsOf(b);
  ASSERT_NE(view, nullptr);
  ASSERT_GT(view->labels().size(), files().f.missing);
  EXPECT_TRUE(view->labels()[files().f.missing].endsWith("not in the catalog"))
      << view->labels()[files().f.missing].toStdString();
}

TEST(SeriesDock, KeysMoveWidenAndAssignADragFitsAClickCentresTheGraph) {
  Bench b;
  openWorkspace(b, files().workspace);
  SeriesRowsView* view = rowsOf(b);
  ASSERT_NE(view, nullptr);
  view->resize(600, 400);  // 10 rows of 40 pixels
  const SeriesShown& s = b.store().view.series;
  ASSERT_TRUE(s.defined);
  QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(s.top, 2);
  QTest::keyClick(view, Qt::Key_Up);
  EXPECT_EQ(s.top, 1);
  const double width = b.drive().val("Series", "SERIESWIDTH");
  QTest::keyClick(view, Qt::Key_Plus);
  EXPECT_NEAR(b.drive().val("Series", "SERIESWIDTH"), width * 1.25, 1e-9);
  QTest::keyClick(view, Qt::Key_Minus);
  EXPECT_NEAR(b.drive().val("Series", "SERIESWIDTH"), width, 1e-9);
  // Enter assigns the strongest peak near the prediction in the selected (first) row: m = 1,
  // whose line lies within +-1 MHz of its prediction.
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_TRUE(s.measured[1].found);
  EXPECT_FALSE(s.measured[1].fit.has_value());
  EXPECT_NEAR(s.measured[1].observed, files().f.measured(1), 0.03);
  // A drag over the middle of the first row fits the line there.
  const int y = 20;
  QTest::mousePress(view, Qt::LeftButton, {}, QPoint(200, y));
  QTest::mouseMove(view, QPoint(400, y));
  QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(400, y));
  ASSERT_TRUE(s.measured[1].fit.has_value());
  EXPECT_NEAR(s.measured[1].observed, files().f.measured(1), 0.01);
  // A click on the second row centres the main graph there, as wide as a row.
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(300, 60));
  EXPECT_NEAR(b.store().xhi() - b.store().xlo(), width, 1e-6);
  EXPECT_EQ(s.selected, 1);
}

TEST(SeriesDock, IsSavedInTheWorkspaceAndRestored) {
  Bench b;
  openWorkspace(b, files().workspace);
  b.drive().set("Series", "SERIESWIDTH", 7.5);
  b.drive().set("Series", "SERIESDEGREE", 2);
  QTest::keyClick(rowsOf(b), Qt::Key_Down);
  const Workspace w = captureWorkspace(*b);
  EXPECT_EQ(w.series.width, 7.5);
  EXPECT_EQ(w.series.followDegree, 2);
  EXPECT_EQ(w.series.top, 1);
  EXPECT_TRUE(w.series.shown);
  EXPECT_EQ(w.series.fitShape, "gauss");
  EXPECT_EQ(quantumPairText(w.series.definition.first), "1 : 0");
  const std::string saved = test::tempDir() + "/dock-saved.mwb";
  ASSERT_TRUE(writeWorkspace(w, saved));
  Bench other;
  openWorkspace(other, saved);
  EXPECT_TRUE(other->panelVisible("Series"));
  EXPECT_EQ(other.store().view.series.top, 1);
  EXPECT_EQ(other.drive().val("Series", "SERIESWIDTH"), 7.5);
  EXPECT_EQ(captureWorkspace(*other).series, w.series);
}

// A drag over a row assigns its member in one step: Edit > Undo gives the assignment table
// back as it was before that drag (a second assignment undone leaves the first), Redo brings
// each back.
TEST(SeriesDock, AnAssignmentFromARowIsOneUndoableStep) {
  Bench b;
  openWorkspace(b, files().workspace);
  SeriesRowsView* view = rowsOf(b);
  ASSERT_NE(view, nullptr);
  view->resize(600, 400);
  const AssignmentTable& table = b.store().document.assignments;
  const AssignmentTable before = table;
  const int steps = b->history().position();
  const auto drag = [&](int y) {
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(200, y));
    QTest::mouseMove(view, QPoint(400, y));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(400, y));
  };
  drag(20);  // m = 0
  ASSERT_EQ(b->history().position(), steps + 1);
  ASSERT_NE(table.rows, before.rows);
  const AssignmentTable first = table;
  ASSERT_EQ(first.rows.size(), 1u);
  EXPECT_NEAR(first.rows[0].observed, files().f.measured(0), 0.01);
  drag(60);  // m = 1
  ASSERT_EQ(b->history().position(), steps + 2);
  ASSERT_EQ(table.rows.size(), 2u);
  const AssignmentTable both = table;

  // Edit > Undo and Redo as the menu gives them.
  const auto edit = [&](const char* item) {
    QAction* a = b->menuItem(item);
    ASSERT_TRUE(a->isEnabled()) << item;
    a->trigger();
    QApplication::processEvents();
  };
  EXPECT_EQ(b->menuItem("EUNDO")->text(), QString("Undo Assign from Series Row"));
  edit("EUNDO");
  EXPECT_EQ(table.rows, first.rows);
  edit("EUNDO");
  EXPECT_EQ(table.rows, before.rows);
  EXPECT_EQ(b->history().position(), steps);
  edit("EREDO");
  EXPECT_EQ(table.rows, first.rows);
  edit("EREDO");
  EXPECT_EQ(table.rows, both.rows);
}

// A workspace naming no scan of a two-column file reads it without a note, and the catalog
// table's context menu, opened with a right click on a row, starts a series there: "Series
// from this line" opens the dock with that line as member m = 0 of its slot, in the first row.
TEST(SeriesDock, TheCatalogTablesMenuStartsASeriesFromTheLineUnderThePointer) {
  Bench b;
  openWorkspace(b, files().workspace);
  for (const auto& m : b.dialogs->messages)
    EXPECT_FALSE(m.text.contains("data.scan")) << m.text.toStdString();
  b.drive().press("Series", "SERIESCLOSE");
  ASSERT_FALSE(b->panelVisible("Series"));
  b.drive().press("Analy", "ShowLines");
  ASSERT_TRUE(b->panelVisible("Lines"));
  const int J = 3;
  const double at = files().f.predicted(J);
  b.graph().setCursorPos(1, at - 3.0, b.store().ylo());
  b.graph().setCursorPos(2, at + 3.0, b.store().yhi());
  b.drive().menu("ZIP");
  auto* table = qobject_cast<CatalogTable*>(b->ctrl("Lines", "TABLE"));
  ASSERT_NE(table, nullptr);
  int row = -1;
  for (std::size_t r = 0; r < table->rows().size(); ++r)
    if (std::fabs(table->rows()[r].frequency - at) < 1e-6) row = static_cast<int>(r);
  ASSERT_GE(row, 0) << "the member's line is listed";
  b->mainWindow()->show();
  QApplication::processEvents();
  const auto rightClick = [&](QPoint p) {
    QContextMenuEvent e(QContextMenuEvent::Mouse, p, table->viewport()->mapToGlobal(p));
    QApplication::sendEvent(table->viewport(), &e);
    QApplication::processEvents();
    return table->findChild<QMenu*>("SERIESMENU");
  };
  // Below the listed rows the item is dimmed.
  QMenu* menu = rightClick(QPoint(5, table->viewport()->height() - 3));
  ASSERT_NE(menu, nullptr);
  QAction* item = menu->findChild<QAction*>("series_from_line");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QString("Series from this line"));
  EXPECT_FALSE(item->isEnabled());
  menu->close();
  QApplication::processEvents();
  menu = rightClick(table->visualRect(table->model()->index(row, 2)).center());
  ASSERT_NE(menu, nullptr);
  item = menu->findChild<QAction*>("series_from_line");
  ASSERT_TRUE(item && item->isEnabled());
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  QApplication::processEvents();
  ASSERT_TRUE(b->panelVisible("Series"));
  EXPECT_EQ(qobject_cast<QLineEdit*>(b->ctrl("Series", "SERIESFIRST"))->text(), "4 : 3");
  EXPECT_EQ(b.drive().ival("Series", "SERIESSLOT"), 0);
  const SeriesShown& s = b.store().view.series;
  ASSERT_TRUE(s.defined);
  EXPECT_EQ(s.top, 0);
  ASSERT_FALSE(s.members.empty());
  EXPECT_EQ(s.members[0].quantum.upper, std::vector<int>{J + 1});
  EXPECT_DOUBLE_EQ(s.members[0].predicted, at);
  ASSERT_FALSE(rowsOf(b)->labels().isEmpty());
  EXPECT_TRUE(rowsOf(b)->labels()[0].contains("4 : 3")) << rowsOf(b)->labels()[0].toStdString();
}

// The rows follow the assignment table: a real Ctrl+Z on an assignment made with Enter takes
// its obs - calc and its label from the row, Ctrl+Shift+Z brings both back.
TEST(SeriesDock, UndoTakesTheUndoneAssignmentFromItsRow) {
  Bench b;
  openWorkspace(b, files().workspace);
  QMainWindow* w = b->mainWindow();
  w->show();
  QApplication::setActiveWindow(w);
  QApplication::processEvents();
  SeriesRowsView* view = rowsOf(b);
  ASSERT_NE(view, nullptr);
  const SeriesShown& s = b.store().view.series;
  ASSERT_TRUE(s.defined);
  const auto label = [&] { return rowsOf(b)->labels().value(0); };
  ASSERT_FALSE(label().contains("obs ")) << label().toStdString();
  QTest::keyClick(view, Qt::Key_Return);  // m = 0, the selected first row
  ASSERT_TRUE(s.measured[0].found);
  ASSERT_EQ(b.store().document.assignments.rows.size(), 1u);
  EXPECT_TRUE(label().contains("obs ")) << label().toStdString();
  QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(b.store().document.assignments.rows.empty());
  EXPECT_FALSE(s.measured[0].found);
  EXPECT_FALSE(label().contains("obs ")) << label().toStdString();
  EXPECT_FALSE(label().contains("o−c")) << label().toStdString();
  EXPECT_EQ(qobject_cast<QLabel*>(b->ctrl("Series", "SERIESREADOUT"))->text(),
            "0 of 12 members assigned in the assignment table.");
  QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QApplication::processEvents();
  ASSERT_EQ(b.store().document.assignments.rows.size(), 1u);
  EXPECT_TRUE(s.measured[0].found);
  EXPECT_EQ(s.measured[0].observed, b.store().document.assignments.rows[0].observed);
  EXPECT_TRUE(label().contains("obs ")) << label().toStdString();
}

// A series as a list of frequencies, pasted from the clipboard or read from a file: one row
// each, read as `mwbench-cli series --frequencies` reads its file (a typo named by its line,
// the rows kept), and kept in the workspace.
TEST(SeriesDock, AListOfFrequenciesPastedOrFromAFileIsOneRowEach) {
  Bench b;
  openWorkspace(b, files().workspace);
  const SeriesShown& s = b.store().view.series;
  const double f2 = files().f.predicted(2), f5 = files().f.predicted(5);
  QApplication::clipboard()->setText(
      QString("# two members\r\n%1\r\n  %2 \r\n").arg(f2, 0, 'f', 4).arg(f5, 0, 'f', 4));
  b.drive().press("Series", "SERIESPASTE");
  EXPECT_TRUE(b.dialogs->messages.empty());
  ASSERT_TRUE(s.defined);
  ASSERT_EQ(s.members.size(), 2u);
  EXPECT_NEAR(s.members[0].predicted, f2, 1e-4);
  EXPECT_NEAR(s.members[1].predicted, f5, 1e-4);
  ASSERT_EQ(rowsOf(b)->labels().size(), 2);
  EXPECT_TRUE(rowsOf(b)->labels()[1].contains(QString::number(f5, 'f', 4)))
      << rowsOf(b)->labels()[1].toStdString();
  // A typo is named by its line; the rows stay.
  QApplication::clipboard()->setText("1000.5\n10O0.5\n");
  b.drive().press("Series", "SERIESPASTE");
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_TRUE(b.dialogs->messages[0].text.contains("line 2"))
      << b.dialogs->messages[0].text.toStdString();
  EXPECT_EQ(s.members.size(), 2u);
  // From a file: three rows; the list goes into the workspace and comes back.
  const std::string path =
      test::writeTemp("dock-frequencies.txt", "1001.25\n1002.5\n# a comment\n1003.75\n");
  b.dialogs->queueFile(Dialogs::kExisting, q(path));
  b.drive().press("Series", "SERIESFREQFILE");
  ASSERT_EQ(s.members.size(), 3u);
  EXPECT_EQ(s.members[2].predicted, 1003.75);
  const Workspace w = captureWorkspace(*b);
  EXPECT_EQ(w.series.definition.frequencies, (std::vector<double>{1001.25, 1002.5, 1003.75}));
  const std::string saved = test::tempDir() + "/dock-frequencies.mwb";
  ASSERT_TRUE(writeWorkspace(w, saved));
  Bench other;
  openWorkspace(other, saved);
  ASSERT_TRUE(other.store().view.series.defined);
  EXPECT_EQ(other.store().view.series.definition.frequencies, w.series.definition.frequencies);
}

}  // namespace
}  // namespace mw
