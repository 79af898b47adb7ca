// Steering a line fit with real mouse events on the graph and the table: the peak finder's
// lines drawn as markers, one dragged, its centre held with the table's box, and the fit
// keeping that centre while it fits the others; a line added in "Add line" mode (a plain click
// still moves a cursor) and one removed with Delete; per-line widths finding two widths; the
// guesses and holds kept with the workspace; a guess move undone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/fit/line_models.h"
#include "gui/gui_support.h"
#include "gui/platform/guess_markers.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

constexpr double kStart = 5000.0, kStep = 0.05;  // MHz

// 600 points from 5000 MHz over a level of 2: lines of the given shape, (centre in points,
// amplitude) pairs, each with its own Gaussian width (MHz).
std::string writeScan(const std::string& name, LineShape shape,
                      const std::vector<std::vector<double>>& lines) {
  std::string text = "fit guesses test scan\n";
  char row[80];
  for (int j = 0; j < 600; ++j) {
    double y = 2.0;
    for (const std::vector<double>& l : lines) {
      const LineShapeParameters p{l[2], 1, kStep};
      y += lineModel(shape, j, l.data(), 2, p);
    }
    std::snprintf(row, sizeof row, "%.2f %.12f\n", kStart + kStep * j, y);
    text += row;
  }
  return test::writeTemp(name, text);
}

const std::vector<std::vector<double>> kThree = {
    {100.4, 40.0, 0.3}, {300.2, 25.0, 0.3}, {480.6, 60.0, 0.3}};

// The scan open with the whole of it in view, the fit panel up for 2nd Der Gauss at the true
// width, the baseline at the level, and the graph laid out on screen.
void setUp(Bench& b, const std::string& path) {
  b->mainWindow()->resize(1200, 800);
  b->mainWindow()->show();
  test::openFile(b, path);
  ASSERT_GT(b.store().document.scan.pointCount, 0);
  b.drive().set("Analy", "THRESHOLD", 10.0);
  b->invoke("SHOWFIT");
  b.drive().set("FitLines", "SWITCH", 0);
  b.drive().set("FitLines", "ConstBase", 2.0);
  b.drive().commit("FitLines", "LineChoice", 1);
  b.drive().set("FitLines", "Linewidth", 0.3);
  QApplication::processEvents();
  b.graph().replot(QCustomPlot::rpImmediateRefresh);
}

GuessMarkers& markers(Bench& b) { return b->guessMarkers(); }

void drag(Bench& b, QPoint from, QPoint to) {
  QWidget* g = &b.graph();
  QTest::mousePress(g, Qt::LeftButton, {}, from);
  QTest::mouseMove(g, (from + to) / 2);
  QTest::mouseMove(g, to);
  QTest::mouseRelease(g, Qt::LeftButton, {}, to);
  QApplication::processEvents();
  b.graph().replot(QCustomPlot::rpImmediateRefresh);
}

QPoint pixel(Bench& b, int marker) { return markers(b).pixelOf(marker).toPoint(); }

QTableWidget* table(Bench& b) {
  return qobject_cast<QTableWidget*>(b->ctrl("FitLines", "LINETABLE"));
}

// A mouse click on the check box of a cell, where the table's style draws it.
void clickBox(Bench& b, int row, int column) {
  QTableWidget* t = table(b);
  const QModelIndex ix = t->model()->index(row, column);
  t->scrollTo(ix);
  QStyleOptionViewItem opt;
  opt.initFrom(t);
  opt.rect = t->visualRect(ix);
  opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  const QRect box = t->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, t);
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, box.center());
  QApplication::processEvents();
}

const std::vector<FitGuess>& guesses(Bench& b) { return b.store().document.fit.guesses.lines; }

TEST(FitGuesses, ADraggedGuessWithAHeldCentreStaysWhileTheOthersAreFitted) {
  Bench b;
  setUp(b, writeScan("guesses-three.dat", LineShape::SecondDerivativeGaussian, kThree));
  // The peak finder's three lines, each marker on its peak.
  ASSERT_EQ(markers(b).markers().size(), 3u);
  EXPECT_NEAR(markers(b).markers()[1].x(), kStart + kStep * 300.2, 2 * kStep);
  EXPECT_NEAR(markers(b).markers()[1].y(), 2.0 + 25.0, 2.0);
  EXPECT_FALSE(b.store().document.fit.guesses.steered);

  // The middle one dragged 12 pixels to the right and 20 up.
  const QPoint from = pixel(b, 1);
  const QPointF cursors[2] = {b.graph().cursorPos(1), b.graph().cursorPos(2)};
  drag(b, from, from + QPoint(12, -20));
  ASSERT_TRUE(b.store().document.fit.guesses.steered);
  ASSERT_EQ(guesses(b).size(), 3u);
  const double moved = b.graph().xAxis->pixelToCoord(from.x() + 12);
  EXPECT_NEAR(guesses(b)[1].centre, moved, 1e-9);
  EXPECT_GT(guesses(b)[1].centre - kStart - kStep * 300.2, 3 * kStep);  // well off the line
  EXPECT_NEAR(markers(b).pixelOf(1).x(), from.x() + 12, 1.0);
  // The cursors stayed where they were: the press took the marker, not a cursor.
  EXPECT_EQ(b.graph().cursorPos(1), cursors[0]);
  EXPECT_EQ(b.graph().cursorPos(2), cursors[1]);
  ASSERT_EQ(table(b)->rowCount(), 3);

  // Its centre held with the table's box: its error reads "fixed".
  clickBox(b, 1, 0);
  ASSERT_TRUE(guesses(b)[1].hold.centre);
  EXPECT_EQ(table(b)->item(1, 1)->text(), "fixed");
  EXPECT_EQ(table(b)->item(1, 0)->checkState(), Qt::Checked);
  const double held = guesses(b)[1].centre;

  b.drive().press("FitLines", "Fit2");
  ASSERT_TRUE(b.dialogs->messages.empty()) << b.dialogs->messages[0].text.toStdString();
  const FitState& fit = b.store().document.fit;
  ASSERT_EQ(fit.lines.size(), 3u);
  EXPECT_EQ(fit.lines[1].centre, held);  // not varied
  EXPECT_NEAR(fit.lines[0].centre, kStart + kStep * 100.4, 1e-4);
  EXPECT_NEAR(fit.lines[2].centre, kStart + kStep * 480.6, 1e-4);
  EXPECT_NEAR(fit.lines[0].amplitude, 40.0, 0.05);
  // The guesses are now the fitted lines (the next fit goes on from there), the hold kept.
  EXPECT_EQ(guesses(b)[1].centre, held);
  EXPECT_TRUE(guesses(b)[1].hold.centre);
  EXPECT_EQ(guesses(b)[0].centre, fit.lines[0].centre);
  EXPECT_EQ(table(b)->item(1, 1)->text(), "fixed");
  EXPECT_NE(table(b)->item(0, 1)->text(), "-");  // the free centre's error
}

TEST(FitGuesses, AddLineModeAddsWhereClickedAndDeleteRemovesTheSelected) {
  Bench b;
  setUp(b, writeScan("guesses-add.dat", LineShape::SecondDerivativeGaussian, kThree));
  ASSERT_EQ(markers(b).markers().size(), 3u);
  QWidget* g = &b.graph();
  const QPointF cursorBefore = b.graph().cursorPos(1);
  const QPoint at(static_cast<int>(b.graph().xAxis->coordToPixel(kStart + kStep * 200.0)),
                  static_cast<int>(b.graph().yAxis->coordToPixel(10.0)));

  b.drive().press("FitLines", "ADDLINE");  // on
  QTest::mouseClick(g, Qt::LeftButton, {}, at);
  QApplication::processEvents();
  ASSERT_EQ(guesses(b).size(), 4u);
  // In order of centre, between the first and the second line, 8 above the baseline.
  EXPECT_NEAR(guesses(b)[1].centre, kStart + kStep * 200.0, 2 * kStep);
  EXPECT_NEAR(guesses(b)[1].amplitude, 8.0, 0.5);
  EXPECT_EQ(b.graph().cursorPos(1), cursorBefore);  // no cursor moved
  EXPECT_EQ(table(b)->rowCount(), 4);

  b.drive().press("FitLines", "ADDLINE");  // off: a plain click moves a cursor again
  b.graph().replot(QCustomPlot::rpImmediateRefresh);
  const QPoint elsewhere = at + QPoint(40, 30);
  QTest::mouseClick(g, Qt::LeftButton, {}, elsewhere);
  QApplication::processEvents();
  EXPECT_EQ(guesses(b).size(), 4u);
  EXPECT_NE(b.graph().cursorPos(1), cursorBefore);

  // A click on the third marker selects it; Delete removes it.
  b.graph().replot(QCustomPlot::rpImmediateRefresh);
  const double third = guesses(b)[2].centre;
  QTest::mouseClick(g, Qt::LeftButton, {}, pixel(b, 2));
  EXPECT_EQ(markers(b).selected(), 2);
  QTest::keyClick(g, Qt::Key_Delete);
  QApplication::processEvents();
  ASSERT_EQ(guesses(b).size(), 3u);
  for (const FitGuess& l : guesses(b)) EXPECT_NE(l.centre, third);
  EXPECT_EQ(markers(b).markers().size(), 3u);
}

// Two Gaussian lines of true widths 0.25 and 0.5 MHz: per-line widths give each its own.
TEST(FitGuesses, PerLineWidthsFitTwoDifferentWidths) {
  Bench b;
  setUp(b, writeScan("guesses-widths.dat", LineShape::Gaussian,
                     {{150.3, 30.0, 0.25}, {420.7, 20.0, 0.5}}));
  b.drive().commit("FitLines", "LineChoice", 0);  // Gaussian
  b.drive().set("FitLines", "Linewidth", 0.35);
  b.drive().set("FitLines", "FITWIDTH", 1);
  b.drive().commit("FitLines", "PERLINEWIDTH", 1);
  b.drive().press("FitLines", "Fit2");
  ASSERT_TRUE(b.dialogs->messages.empty()) << b.dialogs->messages[0].text.toStdString();
  const FitState& fit = b.store().document.fit;
  ASSERT_EQ(fit.lines.size(), 2u);
  ASSERT_TRUE(fit.perLineWidth);
  EXPECT_NEAR(fit.lines[0].gaussianWidth, 0.25, 1e-4);
  EXPECT_NEAR(fit.lines[1].gaussianWidth, 0.5, 1e-4);
  EXPECT_GT(fit.lines[1].gaussianWidthError, 0.0);
  EXPECT_NEAR(table(b)->item(0, 4)->text().toDouble(), 0.25, 1e-4);
  EXPECT_NEAR(table(b)->item(1, 4)->text().toDouble(), 0.5, 1e-4);

  // One shared width cannot do that: it lands between them.
  b.drive().commit("FitLines", "PERLINEWIDTH", 0);
  b.drive().press("FitLines", "Fit2");
  EXPECT_FALSE(b.store().document.fit.perLineWidth);
  EXPECT_GT(b.store().document.fit.fittedWidth, 0.26);
  EXPECT_LT(b.store().document.fit.fittedWidth, 0.49);
}

TEST(FitGuesses, GuessesAndHoldsAreKeptWithTheWorkspace) {
  const std::string scan =
      writeScan("guesses-kept.dat", LineShape::SecondDerivativeGaussian, kThree);
  const std::string path = test::tempDir() + "/guesses-kept.mwb";
  FitGuesses kept;
  {
    Bench b;
    setUp(b, scan);
    const QPoint from = pixel(b, 2);
    drag(b, from, from + QPoint(-8, 0));
    clickBox(b, 2, 0);
    clickBox(b, 0, 2);
    b.drive().commit("FitLines", "PERLINEWIDTH", 1);
    kept = b.store().document.fit.guesses;
    ASSERT_TRUE(kept.steered);
    ASSERT_TRUE(kept.lines[2].hold.centre);
    ASSERT_TRUE(kept.lines[0].hold.amplitude);
    b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(path));
    b.drive().menu("SaveWorkspaceAs");
    ASSERT_TRUE(b.dialogs->allAnswered());
  }
  Bench b;
  b->mainWindow()->show();
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().menu("OpenWorkspace");
  ASSERT_TRUE(b.dialogs->allAnswered());
  EXPECT_EQ(b.store().document.fit.guesses, kept);
  EXPECT_TRUE(qobject_cast<QCheckBox*>(b->ctrl("FitLines", "PERLINEWIDTH"))->isChecked());
  b->invoke("SHOWFIT");
  QApplication::processEvents();
  b.graph().replot(QCustomPlot::rpImmediateRefresh);
  ASSERT_EQ(markers(b).markers().size(), 3u);
  ASSERT_EQ(table(b)->rowCount(), 3);
  EXPECT_EQ(markers(b).markers()[2].x(), kept.lines[2].centre);
  EXPECT_EQ(table(b)->item(2, 0)->checkState(), Qt::Checked);
  EXPECT_EQ(table(b)->item(0, 2)->checkState(), Qt::Checked);
  EXPECT_EQ(table(b)->item(1, 0)->checkState(), Qt::Unchecked);
  EXPECT_FALSE(b->mainWindow()->windowTitle().contains('*'));
}

TEST(FitGuesses, AGuessMoveIsUndoneAndRedone) {
  Bench b;
  setUp(b, writeScan("guesses-undo.dat", LineShape::SecondDerivativeGaussian, kThree));
  const std::vector<QPointF> found = markers(b).markers();
  ASSERT_EQ(found.size(), 3u);
  const QPoint from = pixel(b, 0);
  drag(b, from, from + QPoint(15, 0));
  ASSERT_TRUE(b.store().document.fit.guesses.steered);
  const FitGuesses moved = b.store().document.fit.guesses;

  b->invoke("EUNDO");
  QApplication::processEvents();
  EXPECT_FALSE(b.store().document.fit.guesses.steered);
  EXPECT_EQ(markers(b).markers(), found);  // the peak finder's again
  b->invoke("EREDO");
  QApplication::processEvents();
  EXPECT_EQ(b.store().document.fit.guesses, moved);
  EXPECT_NEAR(markers(b).markers()[0].x(), moved.lines[0].centre, 1e-12);
}

}  // namespace
}  // namespace mw
