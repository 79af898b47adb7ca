// The Loomis Wood panel: shown and hidden with the main panel's toggle and its own Close
// button, drawn only on command, refusals as messages, the arrow step, a cell's frequencies
// on click, and the command line's PNG against the panel's picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <cstdio>
#include <string>

#include "gui/controls.h"
#include "gui/gui_support.h"
#include "gui/platform/canvas.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

// A two-column scan of n points from `start` MHz spaced `step` MHz apart; y = f(i).
template <class F>
std::string writeScan(const std::string& name, int n, double start, double step, F f) {
  std::string text = "loomis-wood test scan\n";
  char line[96];
  for (int i = 0; i < n; ++i) {
    std::snprintf(line, sizeof line, "%.6f %.6f\n", start + step * i, f(i));
    text += line;
  }
  return test::writeTemp(name, text);
}

void openLoadedScan(Bench& b, const std::string& path) {
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().menu("OD");
  ASSERT_GT(b.store().document.scan.pointCount, 0) << path;
}

template <class T = QWidget>
T* lmCtrl(Bench& b, const char* name) {
  T* w = qobject_cast<T*>(b->ctrl("LM", name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}
QDoubleSpinBox* number(Bench& b, const char* name) { return lmCtrl<QDoubleSpinBox>(b, name); }
QSpinBox* integer(Bench& b, const char* name) { return lmCtrl<QSpinBox>(b, name); }
QPushButton* button(Bench& b, const char* name) { return lmCtrl<QPushButton>(b, name); }
QPushButton* lmToggle(Bench& b) { return qobject_cast<QPushButton*>(b->ctrl("Analy", "LM")); }
Canvas& canvas(Bench& b) { return *lmCtrl<Canvas>(b, "CANVAS"); }

void clickCanvas(Bench& b, int x, int y) {
  const QPointF at(x, y);
  QMouseEvent press(QEvent::MouseButtonPress, at, canvas(b).mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&canvas(b), &press);
}

TEST(LoomisWoodPanel, ToggleShowsAndDrawsCloseHidesAndSwitchesTheToggleOff) {
  Bench c;
  // 4000 points at 0.25 MHz with the defaults: 40 x 200 pixels.
  openLoadedScan(
      c, writeScan("lm4000.dat", 4000, 1000.0, 0.25, [](int i) { return (i % 40) * 25.0; }));
  EXPECT_FALSE(c->panelVisible("LM"));
  EXPECT_EQ(canvas(c).canvasWidth(), 0);
  lmToggle(c)->click();  // the user's click on the main panel's toggle
  EXPECT_TRUE(c->panelVisible("LM"));
  EXPECT_TRUE(lmToggle(c)->isChecked());
  EXPECT_EQ(canvas(c).canvasWidth(), 40);
  EXPECT_EQ(canvas(c).canvasHeight(), 200);
  // Column x holds 25x: 256 * 25x / 1000 = 6.4x, the same in every row (no skip).
  EXPECT_EQ(canvas(c).pixel(10, 0), qRgb(64, 0, 0));
  EXPECT_EQ(canvas(c).pixel(10, 199), qRgb(64, 0, 0));
  EXPECT_EQ(canvas(c).pixel(0, 5), qRgb(0, 0, 0));

  button(c, "Close")->click();
  EXPECT_FALSE(c->panelVisible("LM"));
  EXPECT_FALSE(lmToggle(c)->isChecked());
  EXPECT_EQ(lmToggle(c)->text(), "Show LM");
  // Switching on again shows and draws; switching off hides as Close does.
  lmToggle(c)->click();
  EXPECT_TRUE(c->panelVisible("LM"));
  lmToggle(c)->click();
  EXPECT_FALSE(c->panelVisible("LM"));
  EXPECT_FALSE(lmToggle(c)->isChecked());
  EXPECT_EQ(c.dialogs->unexpectedCount(), 0);
}

TEST(LoomisWoodPanel, DrawsHoweverItIsOpened) {
  Bench b;
  openLoadedScan(b, writeScan("lm_open.dat", 4000, 1000.0, 0.25, [](int) { return 500.0; }));
  b->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(b->mainWindow()));
  // Shown as a kept layout or a menu shows it: not through the toggle.
  b->showPanel("LM", true);
  EXPECT_EQ(canvas(b).canvasWidth(), 40);
  EXPECT_EQ(canvas(b).pixel(0, 0), qRgb(128, 0, 0));
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
}

TEST(LoomisWoodPanel, DrawnOnlyOnReplot) {
  Bench b;
  openLoadedScan(b, writeScan("lm_a.dat", 4000, 1000.0, 0.25, [](int) { return 500.0; }));
  button(b, "REPLOT")->click();
  EXPECT_EQ(canvas(b).pixel(0, 0), qRgb(128, 0, 0));
  // A changed setting and a new scan leave the picture as it was until Replot.
  setCtrlValue(number(b, "LMWidth"), 20.0);
  // Open Data re-reads the loaded file, which now holds other values.
  writeScan("lm_a.dat", 4000, 1000.0, 0.25, [](int) { return -250.0; });
  b.drive().menu("OD");
  ASSERT_DOUBLE_EQ(b.store().document.scan.shownY()[0], -250.0);
  EXPECT_EQ(canvas(b).canvasWidth(), 40);
  EXPECT_EQ(canvas(b).pixel(0, 0), qRgb(128, 0, 0));
  button(b, "REPLOT")->click();
  EXPECT_EQ(canvas(b).canvasWidth(), 80);
  EXPECT_EQ(canvas(b).pixel(0, 0), qRgb(0, 0, 64));
}

TEST(LoomisWoodPanel, SettingsWithoutAPictureGetAMessageAndLeaveTheCanvas) {
  Bench b;
  button(b, "REPLOT")->click();  // no scan loaded
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_EQ(b.dialogs->messages[0].title, "Loomis Wood");
  EXPECT_TRUE(b.dialogs->messages[0].text.contains("at least two points"));
  EXPECT_EQ(canvas(b).canvasWidth(), 0);

  // A 20 MHz grid with the defaults: width and skip both under one point (C + Sp = 0).
  openLoadedScan(b, writeScan("lm_20.dat", 100, 1000.0, 20.0, [](int) { return 1.0; }));
  button(b, "REPLOT")->click();
  ASSERT_EQ(b.dialogs->messages.size(), 2u);
  EXPECT_TRUE(b.dialogs->messages[1].text.contains("at least 20 MHz"));
  setCtrlValue(number(b, "LMWidth"), 40.0);
  button(b, "REPLOT")->click();
  EXPECT_EQ(b.dialogs->messages.size(), 2u);
  EXPECT_EQ(canvas(b).canvasWidth(), 2);
  // Amplitude below 1 would divide by zero: refused, the last picture stays.
  setCtrlValue(number(b, "LMAmp"), 0.5);
  button(b, "REPLOT")->click();
  ASSERT_EQ(b.dialogs->messages.size(), 3u);
  EXPECT_TRUE(b.dialogs->messages[2].text.contains("below 1"));
  EXPECT_EQ(canvas(b).canvasWidth(), 2);
}

TEST(LoomisWoodPanel, StepSetsTheArrowStepOfFourControls) {
  Bench b;
  EXPECT_DOUBLE_EQ(number(b, "LMWidth")->singleStep(), 100.0);
  b.drive().commit("LM", "LMStep", 5);
  for (const char* name : {"LMWidth", "LMSkip", "LMOffset", "LMAmp"}) {
    QDoubleSpinBox* w = number(b, name);
    EXPECT_DOUBLE_EQ(w->singleStep(), 5.0) << w->objectName().toStdString();
    const double before = w->value();
    w->stepUp();
    EXPECT_DOUBLE_EQ(w->value(), std::min(before + 5.0, w->maximum()));
  }
  EXPECT_DOUBLE_EQ(number(b, "LMStep")->singleStep(), 1.0);
}

TEST(LoomisWoodPanel, ClickingACellNamesItsFrequencies) {
  Bench b;
  openLoadedScan(b, writeScan("lm_click.dat", 4000, 1000.0, 0.25, [](int) { return 1.0; }));
  setCtrlValue(number(b, "LMSkip"), 10.0);  // rows 40 points (10 MHz) apart
  integer(b, "PixelWidth")->setValue(2);
  button(b, "REPLOT")->click();
  // Pixel (7, 5): column 3, row 2 (2 pixels a row): point 2 * 40 + 3 = 83 = 1020.75 MHz.
  clickCanvas(b, 7, 5);
  EXPECT_EQ(lmCtrl<QLabel>(b, "cellReadout")->text(), "Row 2, column 3: 1020.7500 MHz (point 83)");
  // Wide cells name their first and last point.
  setCtrlValue(number(b, "LMWidth"), 1000.0);
  integer(b, "PixelWidth")->setValue(1);
  button(b, "REPLOT")->click();  // 13 points a cell
  clickCanvas(b, 1, 0);
  EXPECT_EQ(lmCtrl<QLabel>(b, "cellReadout")->text(),
            "Row 0, column 1: 1003.2500 to 1006.2500 MHz (points 13 to 25)");
}

// A click on a cell centres the main graph on it, a row's width wide, as one zoom level: "o"
// goes back to the view before. The y range stays.
TEST(LoomisWoodPanel, ClickingACellCentresTheGraphOnItAsOneZoomLevel) {
  Bench b;
  openLoadedScan(b, writeScan("lm_centre.dat", 4000, 1000.0, 0.25,
                              [](int i) { return static_cast<double>(i % 7); }));
  setCtrlValue(number(b, "LMSkip"), 10.0);  // rows 40 points (10 MHz) apart, 10 MHz wide
  button(b, "REPLOT")->click();
  const ViewRange before = b.store().view.zoom.current();
  const int depth = b.store().view.zoom.depth();
  double lo = 0, hi = 0;

  // Pixel (3, 5): row 2, column 3: point 83 = 1020.75 MHz; the window 1015.75 .. 1025.75.
  clickCanvas(b, 3, 5);
  EXPECT_EQ(b.store().view.zoom.depth(), depth + 1);
  b.graph().xRange(lo, hi);
  EXPECT_NEAR(lo, 1015.75, 1e-9);
  EXPECT_NEAR(hi, 1025.75, 1e-9);
  EXPECT_DOUBLE_EQ(b.store().ylo(), before.ylo);
  EXPECT_DOUBLE_EQ(b.store().yhi(), before.yhi);
  EXPECT_EQ(lmCtrl<QLabel>(b, "cellReadout")->text(), "Row 2, column 3: 1020.7500 MHz (point 83)");
  // Another cell is another level; "o" on the graph goes back one at a time.
  clickCanvas(b, 39, 199);  // row 99, column 39: point 99 * 40 + 39 = 3999: past the end
  EXPECT_EQ(b.store().view.zoom.depth(), depth + 1);
  clickCanvas(b, 20, 0);  // row 0, column 20: 1005 MHz
  EXPECT_EQ(b.store().view.zoom.depth(), depth + 2);
  EXPECT_NEAR(b.store().xlo(), 1000.0, 1e-9);
  QTest::keyClick(&b.graph(), 'o');
  EXPECT_NEAR(b.store().xlo(), 1015.75, 1e-9);
  QTest::keyClick(&b.graph(), 'o');
  EXPECT_EQ(b.store().view.zoom.depth(), depth);
  EXPECT_EQ(b.store().view.zoom.current(), before);

  // With "Fit y to data" the y range follows the values in the new window; wide cells are
  // centred on their middle point.
  b.drive().commit("SCALING", "FITYDATA", 1);
  setCtrlValue(number(b, "LMWidth"), 1000.0);
  setCtrlValue(number(b, "LMSkip"), 0.0);
  // 13 points a cell, 307 columns: rows 997.75 MHz wide. The 14 rows would be 28 pixels high:
  // the cells are drawn 2 x 2 pixels.
  button(b, "REPLOT")->click();
  ASSERT_EQ(canvas(b).canvasWidth(), 614);
  clickCanvas(b, 3, 0);  // column 1: points 13 .. 25: 1003.25 .. 1006.25 MHz
  EXPECT_NEAR(b.store().xlo(), 1004.75 - 997.75 / 2, 1e-9);
  EXPECT_NEAR(b.store().xhi(), 1004.75 + 997.75 / 2, 1e-9);
  // The values 0 .. 6 with the fitted range's 5 % margin on each side.
  EXPECT_NEAR(b.store().ylo(), -0.3, 1e-9);
  EXPECT_NEAR(b.store().yhi(), 6.3, 1e-9);
}

// A survey joined from sweeps of different steps: the layout counts points on the first step,
// but a click reads the cell's frequencies from the scan itself and centres the graph there.
TEST(LoomisWoodPanel, AClickOnAnUnevenlySteppedSurveyUsesItsOwnFrequencies) {
  Bench b;
  std::string text = "two sweeps\n";
  char line[64];
  for (int i = 0; i < 4000; ++i) {
    const double x = i < 2000 ? 1000.0 + 0.25 * i : 1500.0 + 0.5 * (i - 2000);
    std::snprintf(line, sizeof line, "%.6f %d\n", x, i % 5);
    text += line;
  }
  openLoadedScan(b, test::writeTemp("lm_sweeps.dat", text));
  setCtrlValue(number(b, "LMSkip"), 10.0);  // 40 points a row on the first step
  button(b, "REPLOT")->click();
  // Row 60, column 0: point 2400, at 1700 MHz (not 1000 + 2400 * 0.25 = 1600); the row's 40
  // points span 20 MHz there.
  clickCanvas(b, 0, 120);
  EXPECT_EQ(lmCtrl<QLabel>(b, "cellReadout")->text(),
            "Row 60, column 0: 1700.0000 MHz (point 2400)");
  EXPECT_NEAR(b.store().xlo(), 1690.0, 1e-9);
  EXPECT_NEAR(b.store().xhi(), 1710.0, 1e-9);
}

// The command line writes the panel's picture: the same pixels for the same settings.
TEST(LoomisWoodPanel, CommandLinePngEqualsThePanelPicture) {
  struct Case {
    const char* what;
    double width, skip, offset, amplitude;
    int pixelWidth, pixelHeight, maxWidth, maxHeight;
  } cases[] = {
      {"wide cells", 100, 37, 3, 60, 2, 3, 120, 80},
      {"defaults but amplitude", 10, 0, 0, 50, 1, 2, 300, 300},
  };
  const std::string demo = test::sourceDir() + "/examples/demo.lwa";
  for (const Case& c : cases) {
    Bench b;
    openLoadedScan(b, demo);
    setCtrlValue(number(b, "LMWidth"), c.width);
    setCtrlValue(number(b, "LMSkip"), c.skip);
    setCtrlValue(number(b, "LMOffset"), c.offset);
    setCtrlValue(number(b, "LMAmp"), c.amplitude);
    integer(b, "PixelWidth")->setValue(c.pixelWidth);
    integer(b, "PixelHeight")->setValue(c.pixelHeight);
    integer(b, "MaxWidth")->setValue(c.maxWidth);
    integer(b, "MaxHeight")->setValue(c.maxHeight);
    button(b, "REPLOT")->click();
    const QImage panel = canvas(b).image();
    ASSERT_GT(panel.width(), 0) << c.what;
    // The command line draws the pixel sizes it is given; the panel draws the cells of a
    // diagram under 100 pixels high at the default canvas size 2 x 2 pixels (the demo at the
    // defaults: 40 rows).
    const long drawnWidth = b.store().view.loomisWood.layout.pixelWidth;
    const long drawnHeight = b.store().view.loomisWood.layout.pixelHeight;
    EXPECT_EQ(drawnWidth, c.maxWidth == 300 ? 2 : c.pixelWidth) << c.what;

    const std::string png = test::tempDir() + "/lm_" + std::to_string(&c - cases) + ".png";
    std::remove(png.c_str());
    char args[400];
    std::snprintf(args, sizeof args,
                  " loomis-wood '%s' --width %g --skip %g --offset %g --amplitude %g "
                  "--pixel-width %ld --pixel-height %ld --max-width %d --max-height %d -o '%s'",
                  demo.c_str(), c.width, c.skip, c.offset, c.amplitude, drawnWidth, drawnHeight,
                  c.maxWidth, c.maxHeight, png.c_str());
    std::string out;
    ASSERT_EQ(test::run(test::cliPath() + args, out), 0) << c.what << out;
    QImage cli(QString::fromStdString(png));
    ASSERT_FALSE(cli.isNull()) << c.what;
    cli = cli.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(cli.size(), panel.size()) << c.what;
    long differing = 0, coloured = 0;
    for (int y = 0; y < panel.height(); ++y)
      for (int x = 0; x < panel.width(); ++x) {
        differing += cli.pixel(x, y) != panel.pixel(x, y);
        coloured += panel.pixel(x, y) != qRgb(255, 255, 255) && panel.pixel(x, y) != qRgb(0, 0, 0);
      }
    EXPECT_EQ(differing, 0) << c.what;
    EXPECT_GT(coloured, panel.width() * panel.height() / 4)
        << c.what << ": a picture worth comparing";
  }
}

// A short scan at the default canvas size would give a diagram a few dozen pixels high: its
// cells are drawn at least 2 x 2 pixels, the cut into cells unchanged. A canvas size of the
// user's own, or a diagram of 100 pixels or more, is drawn as the settings say.
TEST(LoomisWoodPanel, ASmallDiagramAtTheDefaultCanvasSizeGetsCellsOfTwoByTwoPixels) {
  struct Case {
    const char* what;
    int points, pixelWidth, pixelHeight, maxHeight;
    int width, height;  // the canvas drawn
    bool enlarged;
  } cases[] = {
      // 1000 points, 40 a row: 25 rows, 40 x 50 as specified.
      {"short scan, defaults", 1000, 1, 2, 300, 80, 50, true},
      {"short scan, flat cells", 1000, 3, 1, 300, 120, 50, true},
      {"short scan, own canvas height", 1000, 1, 2, 299, 40, 50, false},
      // 4000 points: 100 rows, 200 pixels high.
      {"long scan, defaults", 4000, 1, 2, 300, 40, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bench b;
    openLoadedScan(b, writeScan(std::string("lm_small_") + std::to_string(&c - cases) + ".dat",
                                c.points, 1000.0, 0.25, [](int i) { return (i % 40) * 25.0; }));
    integer(b, "PixelWidth")->setValue(c.pixelWidth);
    integer(b, "PixelHeight")->setValue(c.pixelHeight);
    integer(b, "MaxHeight")->setValue(c.maxHeight);
    button(b, "REPLOT")->click();
    EXPECT_EQ(canvas(b).canvasWidth(), c.width);
    EXPECT_EQ(canvas(b).canvasHeight(), c.height);
    const QString readout = lmCtrl<QLabel>(b, "cellReadout")->text();
    EXPECT_EQ(readout.contains("Cells drawn"), c.enlarged) << readout.toStdString();
    if (!c.enlarged) continue;
    const int cellWidth = c.width / 40, cellHeight = c.height / 25;
    EXPECT_GE(cellWidth, 2);
    EXPECT_GE(cellHeight, 2);
    // Column 10 (25 x 10 = 250: red 64) fills its whole cell; column 11 is the next colour.
    for (int dx = 0; dx < cellWidth; ++dx)
      for (int dy = 0; dy < cellHeight; ++dy)
        EXPECT_EQ(canvas(b).pixel(10 * cellWidth + dx, cellHeight + dy), qRgb(64, 0, 0));
    EXPECT_EQ(canvas(b).pixel(11 * cellWidth, cellHeight), qRgb(70, 0, 0));
    // A click reads the cell under the pointer on the enlarged picture (no row step: every row
    // shows the first 10 MHz).
    clickCanvas(b, 10 * cellWidth + cellWidth - 1, cellHeight + cellHeight - 1);
    EXPECT_EQ(lmCtrl<QLabel>(b, "cellReadout")->text(),
              "Row 1, column 10: 1002.5000 MHz (point 10)");
  }
}

}  // namespace
}  // namespace mw
