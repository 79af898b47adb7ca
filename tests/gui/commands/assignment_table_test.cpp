// The "Assignments" dock driven by real mouse and key events: rows taken from the assignment
// panel's OK, edited, sorted, deleted and copied, appended to a copy of a real .lin after the
// confirmation, written with blends as consecutive lines, and kept in a workspace.
#include "core/lines/assignment_table.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QtTest/QTest>
#include <filesystem>

#include "gui/assignment_session.h"
#include "gui/gui_support.h"
#include "gui/platform/assignment_table_view.h"
#include "gui/platform/check_list.h"
#include "gui/status_line.h"
#include "test_support.h"

namespace mw {
namespace {

namespace fs = std::filesystem;
using test::Bench;

std::string demo(const char* name) { return test::sourceDir() + "/examples/" + name; }

void openCatalog(Bench& b, int slot, const std::string& path) {
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().commit("Analy", "CATRING", slot);
  ASSERT_GT(b->catalogs().bySlot[slot].lineCount(), 0) << path;
}

void zoomTo(Bench& b, double x1, double x2) {
  b.graph().setCursorPos(1, x1, b.store().ylo());
  b.graph().setCursorPos(2, x2, b.store().yhi());
  b.drive().menu("ZIP");
}

// The demo scan and catalog on a bench on screen, zoomed to where strong lines lie, with the
// peak finder's lines above a threshold.
void demoBench(Bench& b) {
  b->mainWindow()->resize(1400, 900);
  b->show();
  test::openFile(b, demo("demo.lwa"));
  openCatalog(b, 0, demo("demo.cat"));
  zoomTo(b, 240000.0, 240110.0);
  b.drive().commit("Analy", "THRESHOLD", 100.0);
  ASSERT_GE(b.store().document.lineLists.peaks.size(), 3u);
}

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// A mouse click on the check box of a cell, where the view's style draws it.
void clickCheckBox(QAbstractItemView* v, const QModelIndex& ix, bool withText) {
  v->scrollTo(ix);
  QStyleOptionViewItem opt;
  opt.initFrom(v);
  opt.rect = v->visualRect(ix);
  opt.features = QStyleOptionViewItem::HasCheckIndicator;
  if (withText) opt.features |= QStyleOptionViewItem::HasDisplay;
  const QRect box = v->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, v);
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, box.center());
}

// Types text into a cell as a user does: a double click opens the editor, Enter commits.
void typeIntoCell(QAbstractItemView* v, const QModelIndex& ix, const QString& text) {
  v->scrollTo(ix);
  const QPoint at = v->visualRect(ix).center();
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
  auto* editor = v->viewport()->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(editor, nullptr) << "no editor opened";
  editor->selectAll();
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  // The delegate commits a Return through the event loop, and deletes the editor later.
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void clickHeader(AssignmentTableView* v, int column) {
  QHeaderView* h = v->horizontalHeader();
  const int x = h->sectionViewportPosition(column) + h->sectionSize(column) / 2;
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
}

struct Dock {
  AssignmentTableView* view;
  QPushButton *append, *save, *del, *copy;
};
Dock dock(Bench& b) {
  return {qobject_cast<AssignmentTableView*>(b->ctrl("ASSIGNTABLE", "ASSIGNMENT_TABLE")),
          qobject_cast<QPushButton*>(b->ctrl("ASSIGNTABLE", "APPEND_LIN")),
          qobject_cast<QPushButton*>(b->ctrl("ASSIGNTABLE", "SAVE_LIN")),
          qobject_cast<QPushButton*>(b->ctrl("ASSIGNTABLE", "DELETE_ROWS")),
          qobject_cast<QPushButton*>(b->ctrl("ASSIGNTABLE", "COPY_ROWS"))};
}

CheckList* offered(Bench& b) { return qobject_cast<CheckList*>(b->ctrl("ASSIGN", "ASSIGNMENTS")); }
const AssignmentTable& table(Bench& b) { return b.store().document.assignments; }
QString status(Bench& b) { return b->statusLine().noticeText(); }

TEST(AssignmentTable, OkAddsTheCheckedRowsOnceAndARowUncheckedStaysUnchecked) {
  Bench b;
  demoBench(b);
  click(b->ctrl("Lines", "Assignments"));
  CheckList* rows = offered(b);
  const int n = rows->count();
  ASSERT_GE(n, 3);
  // The rows' fields are headed, each name over its field of the first row.
  const std::string heading = rows->headers().toStdString();
  const std::string first(rows->label(0));
  EXPECT_EQ(heading.rfind(" 1' 2'", 0), 0u) << heading;
  EXPECT_NE(heading.find("Frequency"), std::string::npos) << heading;
  EXPECT_EQ(first.find_first_not_of(' ', heading.find("Frequency")), heading.find("Frequency"))
      << first;
  // Row 0 unchecked on the panel by a click on its box: OK takes the others.
  clickCheckBox(rows, rows->model()->index(0, 0), true);
  ASSERT_FALSE(rows->isChecked(0));
  click(b->ctrl("ASSIGN", "COMMANDBUTTON"));
  EXPECT_FALSE(b->panelVisible("ASSIGN"));
  ASSERT_TRUE(b->panelVisible("ASSIGNTABLE"));
  EXPECT_TRUE(b->menuItem("TA")->isChecked());
  ASSERT_EQ(table(b).rows.size(), std::size_t(n - 1));
  EXPECT_EQ(status(b), QString("%1 rows added to the assignment table").arg(n - 1));
  // Each row is the panel's row, written alike.
  for (int i = 1; i < n; ++i)
    EXPECT_EQ(assignmentLine(table(b).rows[i - 1]), std::string(rows->label(i))) << i;

  // In the table the user unchecks the first row's write box.
  Dock d = dock(b);
  const int write = d.view->columnOf(AssignmentColumn::Write);
  clickCheckBox(d.view, d.view->model()->index(0, write), false);
  ASSERT_FALSE(table(b).rows[0].write);
  const AssignmentRow unchecked = table(b).rows[0];

  // Built again (all checked on the panel) and OK twice: only row 0 is new, once; the row
  // unchecked in the table stays so.
  for (int round = 0; round < 2; ++round) {
    click(b->ctrl("Lines", "Assignments"));
    click(b->ctrl("ASSIGN", "COMMANDBUTTON"));
  }
  ASSERT_EQ(table(b).rows.size(), std::size_t(n));
  EXPECT_EQ(table(b).rows[0], unchecked);
  EXPECT_EQ(assignmentLine(table(b).rows[n - 1]), std::string(rows->label(0)));
  EXPECT_EQ(status(b),
            QString("0 rows added to the assignment table (%1 rows already there)").arg(n));
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
}

TEST(AssignmentTable, CellsAreEditedSortedDeletedAndCopiedByHand) {
  Bench b;
  demoBench(b);
  click(b->ctrl("Lines", "Assignments"));
  click(b->ctrl("ASSIGN", "COMMANDBUTTON"));
  Dock d = dock(b);
  const std::size_t n = table(b).rows.size();
  ASSERT_GE(n, 3u);
  QAbstractItemModel* m = d.view->model();
  const int obs = d.view->columnOf(AssignmentColumn::Observed);
  const int omc = d.view->columnOf(AssignmentColumn::ObsMinusCalc);
  const int unc = d.view->columnOf(AssignmentColumn::Uncertainty);
  const int wt = d.view->columnOf(AssignmentColumn::Weight);
  const int cat = d.view->columnOf(AssignmentColumn::Calculated);
  const int q1 = d.view->columnOf(AssignmentColumn::Upper, 0);
  // One headed column per quantum number of each state (the demo catalog has 4).
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Q1'");
  EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), "Q1\"");
  EXPECT_EQ(obs, 8);

  // Observed typed: the row and its obs - calc follow.
  const double calc1 = table(b).rows[1].calculated;
  typeIntoCell(d.view, m->index(1, obs), "240050.1234");
  EXPECT_EQ(table(b).rows[1].observed, 240050.1234);
  EXPECT_EQ(m->index(1, omc).data().toString(), QString::number(240050.1234 - calc1, 'f', 4));
  // An uncertainty of 0 is refused with a message; the cell keeps its value.
  typeIntoCell(d.view, m->index(1, unc), "0");
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_TRUE(b.dialogs->messages[0].text.contains("uncertainty"));
  EXPECT_EQ(table(b).rows[1].uncertainty, 0.1);
  EXPECT_EQ(m->index(1, unc).data().toString(), "0.1000");
  typeIntoCell(d.view, m->index(1, unc), "0.025");
  EXPECT_EQ(table(b).rows[1].uncertainty, 0.025);
  // A decimal comma is read as a point; text that is no number is refused.
  typeIntoCell(d.view, m->index(2, wt), "0,5");
  EXPECT_EQ(table(b).rows[2].weight, 0.5);
  typeIntoCell(d.view, m->index(2, wt), "half");
  EXPECT_EQ(b.dialogs->messages.size(), 2u);
  EXPECT_EQ(table(b).rows[2].weight, 0.5);

  // A header click sorts by that column, a second click the other way.
  const auto column = [&](int c) {
    std::vector<double> v;
    for (int r = 0; r < m->rowCount(); ++r) v.push_back(m->index(r, c).data().toDouble());
    return v;
  };
  clickHeader(d.view, cat);
  std::vector<double> got = column(cat);
  EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
  clickHeader(d.view, cat);
  got = column(cat);
  EXPECT_TRUE(std::is_sorted(got.rbegin(), got.rend()));
  clickHeader(d.view, q1);
  got = column(q1);
  EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
  for (std::size_t i = 0; i < n; ++i)
    EXPECT_EQ(m->index(int(i), obs).data().toString().toStdString(),
              assignmentCellText(table(b).rows[i], obs, 4, 0));

  // Two rows selected by hand: Ctrl+C copies them with the header, Delete takes them out.
  QTest::mouseClick(d.view->viewport(), Qt::LeftButton, {},
                    d.view->visualRect(m->index(0, obs)).center());
  QTest::mouseClick(d.view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    d.view->visualRect(m->index(2, obs)).center());
  const std::size_t picked[] = {0, 2};
  const std::string copied = assignmentTsv(table(b), picked);
  QTest::keyClick(d.view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), copied);
  EXPECT_EQ(status(b), "2 rows copied as tab-separated text");
  const AssignmentRow kept = table(b).rows[1];
  QTest::keyClick(d.view, Qt::Key_Delete);
  ASSERT_EQ(table(b).rows.size(), n - 2);
  EXPECT_EQ(table(b).rows[0], kept);
  EXPECT_EQ(status(b), "2 rows deleted");
}

// An assignment file of 277 lines in the layout the fitting program's users keep (8 quantum
// number fields, a reference after the uncertainty, one negative uncertainty) and no line end
// after its last line.
std::string linFixture() {
  std::string text;
  char buf[160];
  for (int i = 0; i < 277; ++i) {
    std::snprintf(buf, sizeof buf, "%3d%3d%3d%3d%3d%3d%3d%3d%17s%10.4f%10s  /Kuko et al. 1973",
                  i % 30 + 1, 0, i % 30 + 1, 1, i % 30, 0, i % 30, 1, "", 18396.7253 + i,
                  i == 5 ? "-.0010" : ".0010");
    text += buf;
    if (i + 1 < 277) text += '\n';
  }
  return text;
}

// The confirmation names the file, its line count and the rows to be added; rows whose
// quantum numbers it holds are marked; "No" leaves it as it was; the status line says what
// was done.
TEST(AssignmentTable, AppendingToARealLinAsksFirstAndSaysWhatItDid) {
  Bench b;
  demoBench(b);
  click(b->ctrl("Lines", "Assignments"));
  click(b->ctrl("ASSIGN", "COMMANDBUTTON"));
  const int rows = rowsToWrite(table(b));
  ASSERT_GE(rows, 3);
  const std::string lin = test::writeTemp("ch3oh.lin", linFixture());
  const std::string original = test::slurp(lin);
  ASSERT_EQ(countTextLines(original), 277);
  Dock d = dock(b);

  // Declined: nothing written.
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(lin));
  b.dialogs->queueConfirmText(false);
  click(d.append);
  EXPECT_EQ(test::slurp(lin), original);
  const ScriptedDialogs::Asked& asked = b.dialogs->log.back();
  ASSERT_EQ(asked.kind, "confirmText");
  EXPECT_EQ(asked.title, "Append to .lin");
  EXPECT_EQ(asked.message, QString("Append %1 rows to %2?\nch3oh.lin has 277 lines now.")
                               .arg(rows)
                               .arg(QString::fromStdString(lin)));
  QString shown;
  for (const std::size_t i : rowsInWriteOrder(table(b)))
    shown += "  " + QString::fromStdString(assignmentLine(table(b).rows[i]));
  EXPECT_EQ(asked.text, shown);

  // Accepted: the rows below the file's own lines (its last line ended first), and the status
  // line says so.
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(lin));
  b.dialogs->queueConfirmText(true);
  click(d.append);
  EXPECT_EQ(test::slurp(lin), original + "\n" + linText(table(b)));
  EXPECT_EQ(status(b),
            QString("%1 rows appended to ch3oh.lin (277 → %2 lines)").arg(rows).arg(277 + rows));

  // Once more: the file holds every row's quantum numbers now, and the rows are marked.
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(lin));
  b.dialogs->queueConfirmText(false);
  click(d.append);
  const ScriptedDialogs::Asked& again = b.dialogs->log.back();
  EXPECT_TRUE(again.message.endsWith(
      QString("\n%1 rows marked * have quantum numbers the file already holds.").arg(rows)))
      << again.message.toStdString();
  EXPECT_TRUE(again.message.contains(QString("has %1 lines now").arg(277 + rows)));
  for (const QString& line : again.text.split('\n', Qt::SkipEmptyParts))
    EXPECT_TRUE(line.startsWith("* ")) << line.toStdString();
  // A file whose last line is empty is said to be so: the rows would go below the empty line.
  const std::string blank = test::writeTemp("blank.lin", "  1  0  1  0  0  0   100.0 0.1\r\n\r\n");
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(blank));
  b.dialogs->queueConfirmText(false);
  click(d.append);
  EXPECT_TRUE(b.dialogs->log.back().message.endsWith(
      "blank.lin has 2 lines now.\nIts last line is empty: the rows go below it."))
      << b.dialogs->log.back().message.toStdString();
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
}

// One measured line, two catalog lines within its window: after a sort sets them apart, both
// are still written as consecutive lines with the same frequency, each with its own weight.
TEST(AssignmentTable, ABlendIsWrittenAsConsecutiveLinesOfOneFrequency) {
  Bench b;
  b->mainWindow()->resize(1400, 900);
  b->show();
  test::openFile(b, demo("demo.lwa"));
  // Two lines 0.04 MHz either side of the strong demo line near 240057.8 MHz, and one far off
  // that sorts between them by its quantum numbers.
  std::string cat;
  const auto line = [&](double f, const char* upper, const char* lower, double logI) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%13.4f  0.0100%8.4f 3  152.7000 37%7d1404%-12s%-12s\n", f, logI,
                  1001, upper, lower);
    cat += buf;
  };
  line(240057.76, " 5 1 4 0", " 4 1 3 0", -3.0);
  line(240057.84, " 7 1 6 0", " 6 1 5 0", -3.30103);
  line(240100.00, " 6 0 6 0", " 5 0 5 0", -4.0);
  openCatalog(b, 0, test::writeTemp("blend.cat", cat));
  zoomTo(b, 240050.0, 240065.0);
  b.drive().commit("Analy", "THRESHOLD", 500.0);
  ASSERT_EQ(b.store().document.lineLists.peaks.size(), 1u);
  click(b->ctrl("Lines", "Assignments"));
  ASSERT_EQ(offered(b)->count(), 2);
  click(b->ctrl("ASSIGN", "COMMANDBUTTON"));
  // The far line's row added the way the series view adds its rows.
  AssignmentRow far = table(b).rows[0];
  far.upper = {6, 0, 6, 0, kNoQuantumNumber, kNoQuantumNumber};
  far.lower = {5, 0, 5, 0, kNoQuantumNumber, kNoQuantumNumber};
  far.observed = far.pairedFrequency = 240100.01;
  far.catalogFrequency = far.calculated = 240100.0;
  far.origin = AssignmentOrigin::Series;
  addAssignmentRows(*b, std::vector{far});
  Dock d = dock(b);
  EXPECT_EQ(blendGroups(table(b)), (std::vector<int>{1, 1, 0}));
  const int blend = d.view->columnOf(AssignmentColumn::Blend);
  EXPECT_EQ(d.view->model()->index(1, blend).data().toString(), "1");
  EXPECT_EQ(d.view->model()->index(2, blend).data().toString(), "");
  clickHeader(d.view, d.view->columnOf(AssignmentColumn::Upper, 0));
  ASSERT_EQ(table(b).rows[1].upper[0], 6);  // the far row sits between the blend's rows

  const std::string lin = test::tempDir() + "/blend.lin";
  fs::remove(lin);
  b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(lin));
  click(d.save);
  const std::vector<std::string> lines = readAssignmentRows(test::slurp(lin));
  ASSERT_EQ(lines.size(), 3u);
  const double v = b.store().document.lineLists.peaks.frequency(0);
  char freq[32];
  std::snprintf(freq, sizeof freq, "%.4f", v);
  EXPECT_EQ(lines[0].substr(0, 12), "  5  1  4  0");
  EXPECT_EQ(lines[1].substr(0, 12), "  7  1  6  0");
  EXPECT_EQ(lines[0].substr(46, 11), freq);
  EXPECT_EQ(lines[1].substr(46, 11), freq);
  EXPECT_NE(lines[0].find(" 1.0000e-03 // "), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(" 5.0003e-04 // "), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2].substr(0, 12), "  6  0  6  0");
  EXPECT_EQ(status(b), "3 rows saved as blend.lin");
}

TEST(AssignmentTable, TheTableComesBackFromAWorkspace) {
  Bench a;
  demoBench(a);
  click(a->ctrl("Lines", "Assignments"));
  click(a->ctrl("ASSIGN", "COMMANDBUTTON"));
  Dock d = dock(a);
  clickCheckBox(d.view, d.view->model()->index(1, d.view->columnOf(AssignmentColumn::Write)),
                false);
  typeIntoCell(d.view, d.view->model()->index(0, d.view->columnOf(AssignmentColumn::Observed)),
               "240010.5");
  const AssignmentTable saved = table(a);
  ASSERT_FALSE(saved.rows[1].write);
  const std::string path = test::tempDir() + "/assign.mwb";
  fs::remove(path);
  a.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(path));
  a.drive().menu("SaveWorkspaceAs");
  ASSERT_TRUE(fs::exists(path));

  Bench b;
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().menu("OpenWorkspace");
  EXPECT_EQ(table(b), saved);
  Dock e = dock(b);
  ASSERT_EQ(e.view->model()->rowCount(), static_cast<int>(saved.rows.size()));
  EXPECT_EQ(
      e.view->model()->index(0, e.view->columnOf(AssignmentColumn::Observed)).data().toString(),
      "240010.5000");
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
}

}  // namespace
}  // namespace mw

namespace mw {
namespace {

// Every table edit is one step of the history, named for it; undo and redo walk them back and
// forth and the dock shows each state; an append to a .lin is taken back byte for byte.
TEST(AssignmentTable, EachEditIsOneUndoableStepAndAnAppendIsTakenBack) {
  Bench b;
  demoBench(b);
  click(b->ctrl("Lines", "Assignments"));
  click(b->ctrl("ASSIGN", "COMMANDBUTTON"));
  const std::size_t n = table(b).rows.size();
  EXPECT_EQ(b->menuItem("EUNDO")->text(), QString("Undo Add %1 Assignments").arg(n));
  std::vector<AssignmentTable> states{table(b)};
  Dock d = dock(b);
  QAbstractItemModel* m = d.view->model();
  typeIntoCell(d.view, m->index(0, d.view->columnOf(AssignmentColumn::Uncertainty)), "0.02");
  EXPECT_EQ(b->menuItem("EUNDO")->text(), "Undo Set Uncertainty");
  states.push_back(table(b));
  clickCheckBox(d.view, m->index(1, d.view->columnOf(AssignmentColumn::Write)), false);
  EXPECT_EQ(b->menuItem("EUNDO")->text(), "Undo Do Not Write Assignment");
  states.push_back(table(b));
  clickHeader(d.view, d.view->columnOf(AssignmentColumn::Observed));  // in that order already
  clickHeader(d.view, d.view->columnOf(AssignmentColumn::Observed));  // descending
  EXPECT_EQ(b->menuItem("EUNDO")->text(), "Undo Sort Assignments by Observed Frequency");
  const QHeaderView* header = d.view->horizontalHeader();
  EXPECT_EQ(header->sortIndicatorSection(), d.view->columnOf(AssignmentColumn::Observed));
  states.push_back(table(b));
  QTest::mouseClick(d.view->viewport(), Qt::LeftButton, {},
                    d.view->visualRect(m->index(0, 9)).center());
  QTest::keyClick(d.view, Qt::Key_Delete);
  EXPECT_EQ(b->menuItem("EUNDO")->text(), "Undo Delete 1 Assignment");
  ASSERT_EQ(table(b).rows.size(), n - 1);

  // Back through every state (the first header click found the rows in ascending order
  // already: no step), the dock following.
  b->invoke("EUNDO");
  EXPECT_EQ(table(b), states[3]);
  EXPECT_EQ(m->rowCount(), static_cast<int>(n));
  // Still in descending order: the header's arrow stays; the sort undone takes it away.
  EXPECT_EQ(header->sortIndicatorSection(), d.view->columnOf(AssignmentColumn::Observed));
  b->invoke("EUNDO");
  EXPECT_EQ(table(b), states[2]);
  EXPECT_EQ(header->sortIndicatorSection(), -1);
  b->invoke("EUNDO");
  EXPECT_EQ(table(b), states[1]);
  EXPECT_TRUE(table(b).rows[1].write);
  EXPECT_TRUE(m->index(1, d.view->columnOf(AssignmentColumn::Write)).data(Qt::CheckStateRole) ==
              Qt::Checked);
  b->invoke("EUNDO");
  EXPECT_EQ(table(b), states[0]);
  EXPECT_EQ(m->index(0, d.view->columnOf(AssignmentColumn::Uncertainty)).data().toString(),
            "0.1000");
  b->invoke("EREDO");
  EXPECT_EQ(table(b), states[1]);

  // "Undo Append to ch3oh.lin" restores the file byte for byte.
  const std::string lin = test::writeTemp("undo-assign.lin", linFixture());
  const std::string original = test::slurp(lin);
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(lin));
  b.dialogs->queueConfirmText(true);
  click(d.append);
  ASSERT_NE(test::slurp(lin), original);
  EXPECT_EQ(b->menuItem("EUNDO")->text(), "Undo Append to undo-assign.lin");
  b->invoke("EUNDO");
  EXPECT_EQ(test::slurp(lin), original);
  EXPECT_TRUE(b.dialogs->messages.empty()) << b.dialogs->messages[0].text.toStdString();
  EXPECT_EQ(table(b), states[1]);  // the append changed no row
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
}

}  // namespace
}  // namespace mw
