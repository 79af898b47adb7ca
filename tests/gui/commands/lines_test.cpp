// The line-list panels: the peak finder on every redraw, the catalog tables, marking, labels,
// line-list files, and assignments built, toggled and saved by appending.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "core/catalog/slot_colors.h"
#include "core/lines/assignment_table.h"
#include "core/lines/assignments.h"
#include "core/lines/line_list.h"
#include "gui/controls.h"
#include "gui/gui_support.h"
#include "gui/platform/catalog_table_view.h"
#include "gui/platform/check_list.h"
#include "gui/status_line.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

std::string demo(const char* name) { return test::sourceDir() + "/examples/" + name; }

void openData(Bench& b, const std::string& path) {
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().menu("OD");
  ASSERT_GT(b.store().document.scan.pointCount, 0) << path;
}

void openCatalog(Bench& b, int slot, const std::string& path) {
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().commit("Analy", "CATRING", slot);
  ASSERT_GT(b->catalogs().bySlot[slot].lineCount(), 0) << path;
}

// A catalog-format line (tag 999001's layout from the demo catalog) at frequency f.
std::string catalogLine(double f, int tag = 1001, double logIntensity = -4.0) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%13.4f  0.0100%8.4f 3  152.7000 37%7d1403 1 2 3       4 5 6\n", f,
                logIntensity, tag);
  return buf;
}

std::string writeCatalog(const std::string& name, const std::vector<double>& freqs) {
  std::string text;
  for (double f : freqs) text += catalogLine(f);
  return test::writeTemp(name, text);
}

void zoomTo(Bench& b, double x1, double x2) {
  b.graph().setCursorPos(1, x1, b.store().ylo());
  b.graph().setCursorPos(2, x2, b.store().yhi());
  b.drive().menu("ZIP");
}

CheckList* peakList(Bench& b, const char* panel) {
  return qobject_cast<CheckList*>(b->ctrl(panel, "PEAKLIST"));
}
CatalogTable* table(Bench& b, const char* panel) {
  return qobject_cast<CatalogTable*>(b->ctrl(panel, "TABLE"));
}

std::vector<std::string> textsOnGraph(Bench& b) {
  std::vector<std::string> out;
  for (int i = 0; i < b.graph().itemCount(); ++i)
    if (auto* t = qobject_cast<QCPItemText*>(b.graph().item(i)))
      out.push_back(t->text().toStdString());
  return out;
}

TEST(LinesPanel, ZoomMarkAssignSaveAndReadTheFileBack) {
  Bench b;
  openData(b, demo("demo.lwa"));
  openCatalog(b, 0, demo("demo.cat"));
  b.drive().press("Analy", "ShowLines");
  ASSERT_TRUE(b->panelVisible("Lines"));
  EXPECT_TRUE(b.drive().ival("Analy", "ShowLines"));
  zoomTo(b, 240000.0, 240110.0);
  // At start the threshold sits at the top of the y range: nothing can pass it.
  EXPECT_EQ(b.store().document.lineLists.peaks.size(), 0u);
  EXPECT_FALSE(b->ctrl("Lines", "Linelist")->isEnabled());
  b.drive().commit("Analy", "THRESHOLD", 100.0);
  const PeakStore& peaks = b.store().document.lineLists.peaks;
  ASSERT_GE(peaks.size(), 3u);
  EXPECT_TRUE(b->ctrl("Lines", "Linelist")->isEnabled());
  CheckList* list = peakList(b, "Lines");
  ASSERT_EQ(list->count(), static_cast<int>(peaks.size()));
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    EXPECT_GT(peaks.frequency(i), 240000.0);
    EXPECT_LT(peaks.frequency(i), 240110.0);
    EXPECT_EQ(list->value(int(i)), peaks.frequency(i));
    EXPECT_EQ(list->label(int(i)), peakFinderLabel(peaks.frequency(i), peaks.amplitude(i)));
    EXPECT_FALSE(list->isChecked(int(i)));
  }
  // The table holds the demo catalog's lines of the zoomed range, sorted.
  CatalogTable* t = table(b, "Lines");
  ASSERT_GT(t->rows().size(), 0u);
  EXPECT_EQ(t->cellText(1, 1).toStdString(), "240008.7551");
  EXPECT_EQ(t->cellText(6, 1).toStdString(), "0");
  for (const auto& r : t->rows()) {
    EXPECT_GT(r.frequency, 240000.0);
    EXPECT_LT(r.frequency, 240110.0);
  }

  b.drive().press("Lines", "MarkLines");
  // The strong demo lines lie within 0.1 MHz of their catalog lines.
  int marked = 0;
  for (int i = 0; i < list->count(); ++i) marked += list->isChecked(i);
  EXPECT_GE(marked, 3);

  b.drive().press("Lines", "Assignments");
  ASSERT_TRUE(b->panelVisible("ASSIGN"));
  auto* rows = qobject_cast<CheckList*>(b->ctrl("ASSIGN", "ASSIGNMENTS"));
  ASSERT_GE(rows->count(), 3);
  for (int i = 0; i < rows->count(); ++i) {
    EXPECT_TRUE(rows->isChecked(i));
    EXPECT_EQ(rows->value(i), i);
    EXPECT_EQ(rows->label(i).back(), '\n');
  }
  // One row unchecked is not taken: "OK" adds the others to the assignment table, which a new
  // file gets exactly as the panel showed them.
  rows->setChecked(0, false);
  b.drive().press("ASSIGN", "COMMANDBUTTON");
  EXPECT_FALSE(b->panelVisible("ASSIGN"));
  EXPECT_TRUE(b->panelVisible("ASSIGNTABLE"));
  ASSERT_EQ(b.store().document.assignments.rows.size(), std::size_t(rows->count() - 1));
  const std::string lin = test::tempDir() + "/zoom.lin";
  std::filesystem::remove(lin);
  b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(lin));
  b.drive().press("ASSIGNTABLE", "APPEND_LIN");
  std::string want;
  for (int i = 1; i < rows->count(); ++i) want += rows->label(i);
  EXPECT_EQ(test::slurp(lin), want);
  // A row as written: 46-character quantum field, frequency, 4 blanks, error, intensity,
  // tag and offset.
  const std::vector<std::string> back = readAssignmentRows(test::slurp(lin));
  ASSERT_EQ(back.size(), std::size_t(rows->count() - 1));
  const std::string& row = back[0];
  // q = 4: 24 characters of quantum numbers, blanks up to 46.
  EXPECT_EQ(row.substr(24, 22), std::string(22, ' ')) << row;
  double freq = 0;
  ASSERT_EQ(std::sscanf(row.c_str() + 46, "%lf", &freq), 1) << row;
  EXPECT_GT(freq, 240000.0);
  EXPECT_NE(row.find("    0.1000 "), std::string::npos) << row;
  EXPECT_NE(row.find(" // 999001  s  0.000"), std::string::npos) << row;

  // The rows offered again, all checked: only the one left out before is new. Appending again
  // goes below the rows already there; the dialog starts at the last file.
  b.drive().press("Lines", "Assignments");
  b.drive().press("ASSIGN", "COMMANDBUTTON");
  ASSERT_EQ(b.store().document.assignments.rows.size(), std::size_t(rows->count()));
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(lin));
  b.dialogs->queueConfirmText(true);
  b.drive().press("ASSIGNTABLE", "APPEND_LIN");
  const auto& asked = b.dialogs->log[b.dialogs->log.size() - 2].file;
  EXPECT_EQ(asked.startPath.toStdString(), lin);
  EXPECT_EQ(asked.title.toStdString(), "Select a filename to open for output or to append");
  EXPECT_EQ(test::slurp(lin), want + linText(b.store().document.assignments));
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
}

TEST(LinesPanel, AssignmentsPanelToggleCancelAndAFileThatCannotBeWritten) {
  Bench b;
  openData(b, demo("demo.lwa"));
  openCatalog(b, 0, demo("demo.cat"));
  zoomTo(b, 240000.0, 240110.0);
  b.drive().commit("Analy", "THRESHOLD", 100.0);
  b.drive().press("Lines", "Assignments");
  auto* rows = qobject_cast<CheckList*>(b->ctrl("ASSIGN", "ASSIGNMENTS"));
  ASSERT_GE(rows->count(), 3);
  rows->setChecked(1, false);
  b.drive().press("ASSIGN", "ToggleChecks_2");
  for (int i = 0; i < rows->count(); ++i) EXPECT_EQ(rows->isChecked(i), i == 1) << i;
  // "Cancel" closes the panel and adds nothing.
  b.drive().press("ASSIGN", "COMMANDBUTTON_2");
  EXPECT_FALSE(b->panelVisible("ASSIGN"));
  EXPECT_TRUE(b.store().document.assignments.rows.empty());
  EXPECT_EQ(rows->count(), b.store().document.lineLists.assignmentRows);
  // "OK" adds the one checked row.
  b.drive().press("Lines", "Assignments");
  rows->setChecked(0, false);
  for (int i = 2; i < rows->count(); ++i) rows->setChecked(i, false);
  b.drive().press("ASSIGN", "COMMANDBUTTON");
  ASSERT_EQ(b.store().document.assignments.rows.size(), 1u);
  EXPECT_EQ(assignmentLine(b.store().document.assignments.rows[0]), std::string(rows->label(1)));
  // A cancelled file dialog writes nothing; a file in a folder that does not exist gets a
  // message naming it, and nothing is written.
  b.dialogs->queueFile(Dialogs::kCancelled, "");
  b.drive().press("ASSIGNTABLE", "APPEND_LIN");
  EXPECT_TRUE(b.dialogs->messages.empty());
  const std::string bad = test::tempDir() + "/no-such-folder/a.lin";
  b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(bad));
  b.drive().press("ASSIGNTABLE", "APPEND_LIN");
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_TRUE(b.dialogs->messages[0].text.contains("no-such-folder/a.lin"));
  EXPECT_FALSE(std::filesystem::exists(bad));
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
}

TEST(LinesPanel, HarmonicListIsConvertedAndHarmonicAssignmentsUseTheStickPositions) {
  Bench b;
  openData(b, demo("demo.lwa"));
  // A catalog line whose 3/2 harmonic stick falls on the strong demo line at 240057.8 MHz.
  const std::string cat = writeCatalog("harm.cat", {240057.8 * 2.0 / 3.0});
  b.drive().set("CONVO", "harm", 2);
  b.drive().commit("CONVO", "harm_1", 3);
  openCatalog(b, 0, cat);
  b.drive().commit("Analy", "SHIFTER", 0.3);  // the stick moves to 240058.1 on the graph
  zoomTo(b, 240050.0, 240065.0);
  b.drive().commit("Analy", "THRESHOLD", 500.0);
  CheckList* plain = peakList(b, "Lines");
  CheckList* harm = peakList(b, "HLines");
  ASSERT_EQ(plain->count(), 1);
  ASSERT_EQ(harm->count(), 1);
  const double x = plain->value(0);
  EXPECT_NEAR(x, 240057.8, 0.05);
  EXPECT_EQ(harm->value(0), x * 2 / 3);
  EXPECT_EQ(std::string(harm->label(0)).substr(0, 11),
            QString::number(x * 2 / 3, 'f', 4).toStdString().substr(0, 11));
  // Shown, the harmonic table lists the line by its stick position; column 1 shows where it is
  // matched on the list's scale: the catalog value plus the shift times 2/3.
  b.drive().press("CONVO", "ShowHLines");
  CatalogTable* t = table(b, "HLines");
  ASSERT_EQ(t->rows().size(), 1u);
  EXPECT_NEAR(t->rows()[0].frequency, 240057.8 * 2.0 / 3.0, 1e-4);
  EXPECT_EQ(t->cellText(1, 1), QString::number(240057.8 * 2.0 / 3.0 + 0.2, 'f', 4));
  // Marking: the stick at 240058.1 is 0.3 MHz from the peak, 0.2 on the list's scale. With a
  // window of 0.25 it matches; the shift added unscaled (0.3 on the list's scale) would not.
  b.drive().set("HLines", "ERROR", 0.25);
  b.drive().press("HLines", "MarkLines");
  EXPECT_TRUE(harm->isChecked(0));
  b.drive().press("HLines", "Assignments");
  auto* rows = qobject_cast<CheckList*>(b->ctrl("ASSIGN", "ASSIGNMENTS"));
  ASSERT_EQ(rows->count(), 1);
  const std::string row(rows->label(0));
  // q = 3: 18 characters of quantum numbers, 17 blanks, then the list's value.
  EXPECT_EQ(row.substr(18, 17), std::string(17, ' '));
  EXPECT_EQ(row.substr(35, 11), QString::number(x * 2 / 3, 'f', 4).toStdString().substr(0, 11));
  // Taken into the assignment table, the row keeps its harmonic layout, and its catalog value
  // is where the line was matched on the list's scale.
  b.drive().press("ASSIGN", "COMMANDBUTTON");
  ASSERT_EQ(b.store().document.assignments.rows.size(), 1u);
  const AssignmentRow& taken = b.store().document.assignments.rows[0];
  EXPECT_EQ(assignmentLine(taken), row);
  EXPECT_NEAR(taken.calculated, 240057.8 * 2.0 / 3.0 + 0.2, 1e-4);
  b.drive().press("CONVO", "ShowHLines");
  EXPECT_FALSE(b->panelVisible("HLines"));
}

TEST(PeakFinderCommands, MenuPromptsSetTheirControls) {
  Bench b;
  struct Case {
    const char* reply;
    int smooth;
  } cases[] = {{"4", 5}, {"7", 7}, {"0", 1}, {"12abc", 13}};
  for (const Case& c : cases) {
    b.dialogs->queuePrompt(true, c.reply);
    b.drive().menu("SDDS");
    EXPECT_EQ(b.drive().ival("SETTINGS", "SMOOTH"), c.smooth) << c.reply;
    EXPECT_EQ(b.dialogs->log.back().title.toStdString(), "Smoothing");
  }
  // Cancelled or not a number: unchanged.
  b.dialogs->queuePrompt(false, "9");
  b.drive().menu("SDDS");
  b.dialogs->queuePrompt(true, "abc");
  b.drive().menu("SDDS");
  EXPECT_EQ(b.drive().ival("SETTINGS", "SMOOTH"), 13);
  b.dialogs->queuePrompt(true, "6");
  b.drive().menu("SDD2");
  EXPECT_EQ(b.drive().ival("SETTINGS", "DERIV"), 6);
  b.dialogs->queuePrompt(true, "9");
  b.drive().menu("SDPW");
  EXPECT_EQ(b.drive().ival("SETTINGS", "WIDTH"), 9);
  b.dialogs->queuePrompt(true, "0.1");
  b.drive().menu("SDPT");
  EXPECT_NEAR(b.drive().val("Analy", "THRESHOLD"), 0.1, 1e-6);
  b.drive().menu("SDPP");
  EXPECT_EQ(b.drive().ival("SETTINGS", "PEAKVALLEY"), 1);
  b.drive().menu("SDPP");
  EXPECT_EQ(b.drive().ival("SETTINGS", "PEAKVALLEY"), 0);
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
}

TEST(CatalogTables, CapOnThePlainTableOnlyAndRefilledOnlyWhileShown) {
  Bench b;
  openData(b, demo("demo.lwa"));
  std::vector<double> freqs;
  for (int i = 0; i < 150; ++i) freqs.push_back(240300.0 - i * 0.5);  // all in view, falling
  openCatalog(b, 2, writeCatalog("many.cat", freqs));
  openCatalog(b, 5, writeCatalog("one.cat", {240250.25}));
  b.drive().commit("Analy", "COLORNUM_M", 0x00AA00);
  b.drive().press("Analy", "ShowLines");
  b.drive().press("CONVO", "ShowHLines");
  CatalogTable* plain = table(b, "Lines");
  CatalogTable* harm = table(b, "HLines");
  // Slot 2 gives its first 100 lines in file order (240300 down to 240250.5), slot 5 its one.
  ASSERT_EQ(plain->rows().size(), 101u);
  EXPECT_EQ(plain->rows().front().frequency, 240250.25);
  EXPECT_EQ(plain->rows()[1].frequency, 240250.5);
  EXPECT_EQ(plain->rows().back().frequency, 240300.0);
  EXPECT_EQ(plain->rowColor(1), 0x00AA00);
  EXPECT_EQ(plain->rowColor(2), slotColor(2));  // slot 2's own colour, taken when opened
  EXPECT_EQ(plain->cellText(3, 2).toStdString(), " 1 2 3  4 5 6");
  EXPECT_EQ(harm->rows().size(), 151u);
  // Hidden, the plain table is not refilled by a zoom; shown again, it is.
  b.drive().press("Lines", "HIDELINES");
  EXPECT_FALSE(b.drive().ival("Analy", "ShowLines"));
  zoomTo(b, 240000.0, 240100.0);
  EXPECT_EQ(plain->rows().size(), 101u);
  EXPECT_EQ(harm->rows().size(), 0u);
  EXPECT_EQ(harm->shownRowCount(), 1);  // one empty row
  EXPECT_EQ(harm->cellText(1, 1), "");
  b.drive().press("Analy", "ShowLines");
  EXPECT_EQ(plain->rows().size(), 0u);
  // Closing a slot and changing a colour refill the shown tables.
  b.drive().menu("ZOP");
  EXPECT_EQ(plain->rows().size(), 101u);
  b.drive().commit("Analy", "CATRING", 5);
  b.drive().press("Analy", "Close_Cat");
  EXPECT_EQ(plain->rows().size(), 100u);
  b.drive().commit("Analy", "CATRING", 2);
  b.drive().commit("CONVO", "COLORNUM_M", 0x0000CC);
  EXPECT_EQ(plain->rowColor(1), 0x0000CC);
  // The font ring sizes list and table.
  b.drive().commit("Lines", "FONT_CHANGE", 18);
  EXPECT_EQ(peakList(b, "Lines")->font().pointSize(), 18);
  EXPECT_EQ(plain->font().pointSize(), 18);
}

// A data file that is itself a line list: frequency and intensity per point.
std::string picksFile() {
  return test::writeTemp(
      "picks.dat",
      "picks\n99.0 1\n100.09 50\n100.10 60\n150.0 5\n200.5 70\n234.5678 80\n300.0 "
      "1.5e21\n");
}

TEST(LineListCommands, MarkLinesUsesEachRowsOwnSlotShift) {
  Bench b;
  openData(b, picksFile());
  openCatalog(b, 0, writeCatalog("a.cat", {100.0}));
  openCatalog(b, 1, writeCatalog("b.cat", {200.0}));
  b.drive().commit("Analy", "SHIFTER", 0.5);  // slot 1: its line sits at 200.5
  b.drive().commit("Analy", "CATRING", 0);    // slot 0 selected again: SHIFTER shows its 0
  ASSERT_EQ(b.drive().val("Analy", "SHIFTER"), 0.0);
  b.drive().press("Analy", "ShowLines");
  b.drive().commit("Analy", "THRESHOLD", 10.0);
  b.drive().press("Analy", "XY_Data_2");
  CheckList* list = peakList(b, "Lines");
  ASSERT_EQ(list->count(), 5);  // 150.0 is below the threshold
  EXPECT_EQ(list->label(0), picksLabel(100.09, 50));
  b.drive().press("Lines", "MarkLines");
  // 100.09 matches 100.00 within 0.1; 100.10 does not (strict); 200.5 matches slot 1's line at
  // its own shift.
  const bool want[] = {true, false, true, false, false};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list->isChecked(i), want[i]) << list->value(i);
  EXPECT_FALSE(peakList(b, "HLines")->count());  // picks fill the plain list only
}

// What a user needs to see why lines are or are not marked: the lists and tables headed, the
// table listing lines where they are matched (with the shift), and "Mark Lines" saying what it
// did, also when it marked nothing.
TEST(LineListCommands, ListsAreHeadedTheTableShowsShiftsAndMarkLinesSaysWhatItDid) {
  Bench b;
  openData(b, picksFile());
  openCatalog(b, 0, writeCatalog("a.cat", {100.0, 200.35}));
  b.drive().press("Analy", "ShowLines");
  b.drive().commit("Analy", "THRESHOLD", 10.0);
  b.drive().press("Analy", "XY_Data_2");
  CheckList* list = peakList(b, "Lines");
  ASSERT_EQ(list->count(), 5);
  EXPECT_EQ(list->headers(), "Frequency (MHz)\tAmplitude");
  EXPECT_EQ(peakList(b, "HLines")->headers(), "Harmonic Frequency (MHz)\tAmplitude");
  EXPECT_GT(list->viewport()->y(), list->frameWidth() + 5);  // room for the heading row
  // The amplitude heading sits where the picks put their values: left-aligned at 75 pixels.
  EXPECT_EQ(list->firstColumnCode().pixels, 75);
  EXPECT_EQ(list->firstColumnCode().align, 'l');

  CatalogTable* t = table(b, "Lines");
  QAbstractItemModel* m = t->model();
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Frequency");
  EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Quantum Numbers");
  EXPECT_EQ(t->cellText(1, 1), "100.0000");
  b.drive().press("Lines", "MarkLines");
  EXPECT_EQ(b->statusLine().noticeText(),
            "1 of 5 lines marked (error window ± 0.1 MHz, shift 0.000 MHz)");

  // Shifted by 0.2 MHz: the table shows 100.2 and 200.55, and says so in its heading; nothing
  // lies within 0.01 MHz of them, and "Mark Lines" says that too.
  b.drive().commit("Analy", "SHIFTER", 0.2);
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Frequency + Shift");
  EXPECT_EQ(t->cellText(1, 1), "100.2000");
  EXPECT_EQ(t->cellText(1, 2), "200.5500");
  EXPECT_EQ(t->rows()[0].frequency, 100.0);
  b.drive().set("Lines", "ERROR", 0.01);
  b.drive().press("Lines", "MarkLines");
  EXPECT_EQ(b->statusLine().noticeText(),
            "0 of 5 lines marked (error window ± 0.01 MHz, shift 0.200 MHz)");
  // With a wider window the shifted lines at 100.2 and 200.55 find 100.09, 100.10 and 200.5.
  b.drive().set("Lines", "ERROR", 0.15);
  for (int i = 0; i < list->count(); ++i) list->setChecked(i, false);
  b.drive().press("Lines", "MarkLines");
  int marked = 0;
  for (int i = 0; i < list->count(); ++i) marked += list->isChecked(i);
  EXPECT_EQ(marked, 3);
  EXPECT_EQ(b->statusLine().noticeText(),
            "3 of 5 lines marked (error window ± 0.15 MHz, shift 0.200 MHz)");
}

TEST(LineListCommands, LinelistFileLabelsToggleAndMissingItems) {
  Bench b;
  openData(b, picksFile());
  b.drive().commit("Analy", "THRESHOLD", 10.0);
  b.drive().press("Analy", "XY_Data_2");
  EXPECT_TRUE(b->ctrl("Lines", "Linelist")->isEnabled());
  CheckList* list = peakList(b, "Lines");
  ASSERT_EQ(list->count(), 5);
  list->setChecked(1, true);
  b.drive().press("Lines", "TOGGLE");
  const bool afterToggle[] = {true, false, true, true, true};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list->isChecked(i), afterToggle[i]) << i;
  list->setChecked(0, false);
  list->setChecked(2, false);

  const std::string path = test::tempDir() + "/lines.txt";
  std::filesystem::remove(path);
  b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(path));
  b.drive().press("Lines", "Linelist");
  // The frequency cut to three decimals; an amplitude too wide for 10 characters in a form
  // that fits.
  EXPECT_EQ(test::slurp(path), "234.568   80.0\n300.000   1.500e+21\n");
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().press("Lines", "Linelist");
  EXPECT_EQ(test::slurp(path),
            "234.568   80.0\n300.000   1.500e+21\n"
            "234.568   80.0\n300.000   1.500e+21\n");
  const std::string bad = test::tempDir() + "/no-such-folder/x.txt";
  b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(bad));
  b.drive().press("Lines", "Linelist");
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_TRUE(b.dialogs->messages[0].text.contains("no-such-folder/x.txt"));
  EXPECT_FALSE(std::filesystem::exists(bad));

  // Labels: none until switched on, then one per checked line at 0.9 x amplitude.
  list->setChecked(0, true);
  b->invoke("Plot_picks");
  EXPECT_TRUE(textsOnGraph(b).empty());
  b.drive().press("Lines", "Label");
  EXPECT_EQ(b->ctrl("Lines", "Label")->property("text").toString(), "Label");
  b->invoke("Plot_picks");
  const auto texts = textsOnGraph(b);
  EXPECT_EQ(texts, (std::vector<std::string>{"100.090", "234.568", "300.000"}));
  b.drive().press("HLines", "Label");
  EXPECT_EQ(b->ctrl("Lines", "Label")->property("text").toString(), "No Label");

  // Another producer left fewer items than the store holds: Checks and labels pass over the
  // indices the list does not have.
  list->clear();
  b.drive().press("Lines", "Label");
  b.drive().press("Lines", "TOGGLE");
  b->invoke("Plot_picks");
  EXPECT_EQ(textsOnGraph(b).size(), texts.size());
  EXPECT_FALSE(list->isChecked(3));
  EXPECT_FALSE(list->setChecked(3, true));
}

TEST(PeakFinder, ScanWithANegativeStepGetsAnOrderedViewAndItsLines) {
  Bench b;
  // 200 points from 300 MHz down to 280.1 MHz, one Gaussian line at 290 MHz.
  std::ostringstream text;
  text << "falling\n";
  for (int i = 0; i < 200; ++i) {
    const double x = 300.0 - 0.1 * i;
    text << x << " " << 100.0 * std::exp(-(x - 290.0) * (x - 290.0) / 0.5) << "\n";
  }
  openData(b, test::writeTemp("falling.dat", text.str()));
  openCatalog(b, 0, writeCatalog("falling.cat", {290.02}));
  EXPECT_LT(b.store().xlo(), b.store().xhi());
  EXPECT_EQ(b->catalogs().bySlot[0].plainInView(), 1);
  b.drive().commit("Analy", "THRESHOLD", 50.0);
  const PeakStore& peaks = b.store().document.lineLists.peaks;
  ASSERT_EQ(peaks.size(), 1u);
  EXPECT_NEAR(peaks.frequency(0), 290.0, 0.01);
  b.drive().press("Analy", "ShowLines");
  b.drive().press("Lines", "MarkLines");
  EXPECT_TRUE(peakList(b, "Lines")->isChecked(0));
}

}  // namespace
}  // namespace mw
