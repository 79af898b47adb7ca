// The residual pane under the graph and the lines drawn alone, driven with real clicks: the
// fitted model (baseline plus lines) over the data, the data less it in the pane with the
// main graph's x range, each a curve of the Curves list, the pane in a figure, a line alone
// over the baseline, an undo, and the whole kept with the workspace and reopened point for
// point without refitting.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QMainWindow>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/fit/line_models.h"
#include "gui/curves.h"
#include "gui/gui_support.h"
#include "gui/platform/graph_export.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

// The scan's baseline: 2 + 0.01 per point, what the panel's Constant and Linear are set to.
constexpr double kConstant = 2.0, kSlope = 0.01;
// Three Voigt lines (Gaussian 0.3, Lorentzian 0.2 MHz) in window points and heights.
const double kLines[] = {100.37, 40.0, 230.81, 25.0, 355.5, 60.0};

LineShapeParameters voigt() {
  LineShapeParameters p{0.3, 1, 0.05};
  p.lorentzWidth = 0.2;
  return p;
}

// 600 points from 5000 MHz, 0.05 MHz apart: the three lines over the sloping baseline.
std::string writeScan(const std::string& name) {
  std::string text = "residual pane test scan\n";
  char line[80];
  for (int j = 0; j < 600; ++j) {
    std::snprintf(line, sizeof line, "%.2f %.12f\n", 5000.0 + 0.05 * j,
                  kConstant + kSlope * j + lineModel(LineShape::Voigt, j, kLines, 6, voigt()));
    text += line;
  }
  return test::writeTemp(name, text);
}

// Opens the scan and fits it with the Voigt shape and the baseline given on the panel.
void openAndFit(Bench& b, const std::string& path) {
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().menu("OD");
  ASSERT_EQ(b.store().document.scan.pointCount, 600);
  b.drive().set("Analy", "THRESHOLD", 10.0);
  // Shown, so the clicks land on laid-out controls.
  b->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(b->mainWindow()));
  b->invoke("SHOWFIT");
  b.drive().set("FitLines", "SWITCH", 0);
  b.drive().set("FitLines", "ConstBase", kConstant);
  b.drive().set("FitLines", "Linear_Base", kSlope);
  b.drive().commit("FitLines", "LineChoice", 3);  // Voigt
  b.drive().set("FitLines", "Linewidth", 0.3);
  b.drive().set("FitLines", "LorentzWidth", 0.2);
  b.drive().press("FitLines", "Fit2");
  ASSERT_TRUE(b.dialogs->messages.empty()) << b.dialogs->messages[0].text.toStdString();
  ASSERT_EQ(b.store().document.fit.lines.size(), 3u);
}

QCheckBox* paneBox(Bench& b) {
  return qobject_cast<QCheckBox*>(b->ctrl("FitLines", "RESIDUALPANE"));
}

// A check box is clicked on its box, at its left.
void click(QWidget* w) {
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
  QApplication::processEvents();
}

// Clicks a row of the "Fitted lines" table and chooses "Show line alone" of its menu.
void showAlone(Bench& b, int row) {
  auto* t = qobject_cast<QTableWidget*>(b->ctrl("FitLines", "LINETABLE"));
  ASSERT_NE(t->item(row, 2), nullptr);
  const QRect cell = t->visualItemRect(t->item(row, 2));
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_EQ(t->currentRow(), row);
  QAction* alone = nullptr;
  for (QAction* a : t->actions())
    if (a->text() == "Show line alone") alone = a;
  ASSERT_NE(alone, nullptr) << "the table has no \"Show line alone\"";
  alone->trigger();
}

std::vector<QPointF> points(Bench& b, int handle) { return b.graph().plotPoints(handle); }

bool listed(Bench& b, const std::string& id) {
  const std::vector<Curve> curves = drawnCurves(*b);
  return std::any_of(curves.begin(), curves.end(), [&](const Curve& c) { return c.id == id; });
}

TEST(ResidualPane, ShowsTheDataLessTheModelUnderTheGraph) {
  Bench b;
  openAndFit(b, writeScan("pane.dat"));
  PlotHandles& plots = b.store().view.plots;
  // Without the pane: the fitted lines and the data less them over the data, as before.
  ASSERT_NE(plots.fit(), 0);
  ASSERT_NE(plots.fitResidual(), 0);
  EXPECT_EQ(plots.fitModel(), 0);
  EXPECT_FALSE(b.graph().paneShown());

  click(paneBox(b));
  ASSERT_TRUE(b.graph().paneShown());
  EXPECT_TRUE(b->menuItem("VRP")->isChecked());
  EXPECT_EQ(plots.fit(), 0);
  EXPECT_EQ(plots.fitResidual(), 0);
  ASSERT_NE(plots.fitModel(), 0);
  ASSERT_NE(plots.paneResidual(), 0);
  EXPECT_FALSE(b.graph().inPane(plots.fitModel()));
  EXPECT_TRUE(b.graph().inPane(plots.paneResidual()));
  // The model is the baseline plus the lines, the pane the data less it: together the data.
  const std::vector<QPointF> model = points(b, plots.fitModel());
  const std::vector<QPointF> rest = points(b, plots.paneResidual());
  ASSERT_EQ(model.size(), rest.size());
  ASSERT_GT(model.size(), 500u);
  const double* x = b.store().document.scan.x();
  double largest = 0.0;
  for (std::size_t k = 0; k < model.size(); ++k) {
    const long j = std::lround((model[k].x() - x[0]) / 0.05);
    const double y = kConstant + kSlope * j + lineModel(LineShape::Voigt, j, kLines, 6, voigt());
    EXPECT_NEAR(model[k].y() + rest[k].y(), y, 1e-9) << "at " << model[k].x();
    largest = std::max(largest, std::abs(rest[k].y()));
  }
  EXPECT_LT(largest, 1e-6);  // the model is the one the scan was made with
  EXPECT_TRUE(listed(b, "fitModel"));
  EXPECT_TRUE(listed(b, "paneResidual"));
  EXPECT_FALSE(listed(b, "fitResidual"));
  EXPECT_TRUE(b.graph().legendNames().contains("Fitted model"));

  // The pane's x range is the graph's through a zoom between the cursors (the "i" key); its y
  // range holds the residual.
  b.graph().setCursorPos(1, 5005.0, 3.0);
  b.graph().setCursorPos(2, 5012.0, 3.0);
  QTest::keyClick(&b.graph(), 'i');
  double lo = 0, hi = 0, plo = 0, phi = 0;
  b.graph().xRange(lo, hi);
  b.graph().paneXRange(plo, phi);
  EXPECT_EQ(b.store().view.zoom.depth(), 1);
  EXPECT_NEAR(lo, 5005.0, 0.5);
  EXPECT_DOUBLE_EQ(plo, lo);
  EXPECT_DOUBLE_EQ(phi, hi);
  double inView = 0.0;
  for (const QPointF& p : rest)
    if (p.x() >= lo && p.x() <= hi) inView = std::max(inView, std::abs(p.y()));
  b.graph().paneYRange(plo, phi);
  EXPECT_LE(plo, -inView);
  EXPECT_GE(phi, inView);
  EXPECT_LT(phi, 2 * inView);

  // A figure shows the pane: the residual's colour (orange) only in its lower part. The
  // legend, which shows it too, is left out.
  setLegendShown(*b, false);
  const QImage img =
      renderGraphImage(b.graph(), {800, 600, 96}).convertToFormat(QImage::Format_RGB32);
  int found = 0, above = 0;
  for (int r = 0; r < img.height(); ++r)
    for (int c = 0; c < img.width(); ++c) {
      const QColor p = img.pixelColor(c, r);
      if (p.red() > 180 && p.green() > 80 && p.green() < 180 && p.blue() < 90)
        (r > img.height() * 6 / 10 ? found : above)++;
    }
  EXPECT_GT(found, 100);
  EXPECT_EQ(above, 0);

  // Hidden from the Curves list, the pane's curve stays hidden; the menu item hides the pane.
  setCurveShown(*b, "paneResidual", false);
  EXPECT_FALSE(b.graph().plotVisible(plots.paneResidual()));
  b->menuItem("VRP")->trigger();
  EXPECT_FALSE(b.graph().paneShown());
  EXPECT_FALSE(paneBox(b)->isChecked());
  EXPECT_NE(plots.fit(), 0);
  EXPECT_NE(plots.fitResidual(), 0);
  EXPECT_EQ(plots.paneResidual(), 0);
}

TEST(ResidualPane, ALineAloneIsDrawnOverTheBaselineAndUndone) {
  Bench b;
  openAndFit(b, writeScan("alone.dat"));
  showAlone(b, 1);
  PlotHandles& plots = b.store().view.plots;
  ASSERT_EQ(b.store().document.overlays.linesAlone, std::vector<int>{1});
  ASSERT_EQ(plots.linesAlone().size(), 1u);
  EXPECT_TRUE(listed(b, "linesAlone"));
  EXPECT_TRUE(b.graph().legendNames().contains("Line at 5011.5405 MHz alone"))
      << b.graph().legendNames().join("|").toStdString();
  // The second line only, over the baseline.
  const double second[] = {kLines[2], kLines[3]};
  const std::vector<QPointF> alone = points(b, plots.linesAlone()[0]);
  ASSERT_EQ(alone.size(), b.store().document.overlays.fitX.size());
  const double* x = b.store().document.scan.x();
  for (const QPointF& p : alone) {
    const long j = std::lround((p.x() - x[0]) / 0.05);
    EXPECT_NEAR(p.y(), kConstant + kSlope * j + lineModel(LineShape::Voigt, j, second, 2, voigt()),
                1e-6)
        << "at " << p.x();
  }
  // Chosen again, it is taken off; undone, it is back; undone again, gone.
  showAlone(b, 1);
  EXPECT_TRUE(plots.linesAlone().empty());
  b.drive().menu("EUNDO");
  EXPECT_EQ(plots.linesAlone().size(), 1u);
  b.drive().menu("EUNDO");
  EXPECT_TRUE(plots.linesAlone().empty());
  EXPECT_TRUE(b.store().document.overlays.linesAlone.empty());
}

// Fitted, the pane shown and a line alone, saved: a fresh bench opening the workspace shows
// the same curves point for point, the pane shown and the line alone, without refitting.
TEST(ResidualPane, KeptWithTheWorkspace) {
  const std::string scan = writeScan("pane-kept.dat");
  const std::string path = test::tempDir() + "/pane-kept.mwb";
  std::vector<QPointF> model, rest, alone;
  {
    Bench b;
    openAndFit(b, scan);
    click(paneBox(b));
    showAlone(b, 2);
    PlotHandles& plots = b.store().view.plots;
    model = points(b, plots.fitModel());
    rest = points(b, plots.paneResidual());
    ASSERT_EQ(plots.linesAlone().size(), 1u);
    alone = points(b, plots.linesAlone()[0]);
    ASSERT_GT(model.size(), 500u);
    b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(path));
    b.drive().menu("SaveWorkspaceAs");
    ASSERT_TRUE(b.dialogs->allAnswered());
  }
  Bench b;
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().menu("OpenWorkspace");
  ASSERT_TRUE(b.dialogs->allAnswered());
  EXPECT_TRUE(b.graph().paneShown());
  EXPECT_TRUE(paneBox(b)->isChecked());
  EXPECT_TRUE(b->menuItem("VRP")->isChecked());
  PlotHandles& plots = b.store().view.plots;
  ASSERT_NE(plots.fitModel(), 0);
  ASSERT_NE(plots.paneResidual(), 0);
  EXPECT_EQ(points(b, plots.fitModel()), model);
  EXPECT_EQ(points(b, plots.paneResidual()), rest);
  EXPECT_EQ(b.store().document.overlays.linesAlone, std::vector<int>{2});
  ASSERT_EQ(plots.linesAlone().size(), 1u);
  EXPECT_EQ(points(b, plots.linesAlone()[0]), alone);
  auto* t = qobject_cast<QTableWidget*>(b->ctrl("FitLines", "LINETABLE"));
  EXPECT_TRUE(t->item(2, 0)->font().bold());
  EXPECT_FALSE(t->item(0, 0)->font().bold());
  EXPECT_FALSE(b->mainWindow()->windowTitle().contains('*'));
}

}  // namespace
}  // namespace mw
