// The fit panel's added shapes, driven through its controls: a Voigt fit with both widths
// free fills the table, "Write width back" puts the fitted widths into Linewidth and
// Lorentzian width, the controls a shape does not use are dimmed, the lines table is ten rows
// tall with every column in view, and a fit whose width runs off past the window is refused on the
// panel and the status line with nothing changed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QScrollBar>
#include <QTableWidget>
#include <cstdio>
#include <string>
#include <vector>

#include "core/fit/line_models.h"
#include "gui/gui_support.h"
#include "gui/status_line.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

// 600 points from 5000 MHz, 0.05 MHz apart: three Voigt lines (u 0.3, g 0.2 MHz) over 2.
std::string writeVoigt(const std::string& name) {
  LineShapeParameters p{0.3, 1, 0.05};
  p.lorentzWidth = 0.2;
  const double lines[] = {100.37, 40.0, 230.81, 25.0, 355.5, 60.0};
  std::string text = "voigt panel test scan\n";
  char line[80];
  for (int j = 0; j < 600; ++j) {
    std::snprintf(line, sizeof line, "%.2f %.12f\n", 5000.0 + 0.05 * j,
                  2.0 + lineModel(LineShape::Voigt, j, lines, 6, p));
    text += line;
  }
  return test::writeTemp(name, text);
}

void open(Bench& b, const std::string& path) {
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().menu("OD");
  ASSERT_GT(b.store().document.scan.pointCount, 0) << path;
  b.drive().set("Analy", "THRESHOLD", 10.0);
}

double spin(Bench& b, const char* name) {
  return qobject_cast<QDoubleSpinBox*>(b->ctrl("FitLines", name))->value();
}

TEST(FitShapesPanel, VoigtFitAndWriteWidthBack) {
  Bench b;
  open(b, writeVoigt("voigt3.dat"));
  b->invoke("SHOWFIT");
  b.drive().set("FitLines", "SWITCH", 0);
  b.drive().set("FitLines", "ConstBase", 2.0);
  b.drive().commit("FitLines", "LineChoice", 3);  // Voigt
  EXPECT_TRUE(b->ctrl("FitLines", "LorentzWidth")->isEnabled());
  EXPECT_TRUE(b->ctrl("FitLines", "Linewidth")->isEnabled());
  b.drive().set("FitLines", "Linewidth", 0.25);
  b.drive().set("FitLines", "LorentzWidth", 0.25);
  b.drive().set("FitLines", "FITWIDTH", 1);
  b.drive().press("FitLines", "Fit2");
  ASSERT_TRUE(b.dialogs->messages.empty()) << b.dialogs->messages[0].text.toStdString();
  const FitState& fit = b.store().document.fit;
  ASSERT_EQ(fit.lines.size(), 3u);
  EXPECT_NEAR(fit.lines[0].centre, 5000.0 + 0.05 * 100.37, 1e-6);
  EXPECT_NEAR(fit.fittedWidth, 0.3, 1e-6);
  EXPECT_NEAR(fit.fittedLorentzWidth, 0.2, 1e-6);
  auto* table = qobject_cast<QTableWidget*>(b->ctrl("FitLines", "LINETABLE"));
  EXPECT_EQ(table->rowCount(), 3);
  EXPECT_GE(table->minimumHeight(), 10 * table->verticalHeader()->defaultSectionSize());

  b.drive().press("FitLines", "WRITEWIDTH");
  EXPECT_NEAR(spin(b, "Linewidth"), 0.3, 1e-4);  // the control's four decimals
  EXPECT_NEAR(spin(b, "LorentzWidth"), 0.2, 1e-4);

  // Gaussian shapes do not use the Lorentzian width, a Lorentzian not the Gaussian one, and
  // 2nd Der Gauss has its own order.
  b.drive().commit("FitLines", "LineChoice", 1);
  EXPECT_FALSE(b->ctrl("FitLines", "LorentzWidth")->isEnabled());
  EXPECT_FALSE(b->ctrl("FitLines", "LineDerivative")->isEnabled());
  b.drive().commit("FitLines", "LineChoice", 2);
  EXPECT_FALSE(b->ctrl("FitLines", "Linewidth")->isEnabled());
  EXPECT_TRUE(b->ctrl("FitLines", "LineDerivative")->isEnabled());
}

TEST(FitShapesPanel, AWidthPastTheWindowIsNoFit) {
  Bench b;
  open(b, writeVoigt("voigt3b.dat"));
  b->invoke("SHOWFIT");
  b.drive().set("FitLines", "SWITCH", 0);
  b.drive().set("FitLines", "ConstBase", 2.0);
  b.drive().press("FitLines", "Fit2");  // a good fit first (2nd Der Gauss, the default)
  const std::vector<FittedLine> before = b.store().document.fit.lines;
  ASSERT_FALSE(before.empty());
  b.drive().commit("FitLines", "LineChoice", 0);
  b.drive().set("FitLines", "Linewidth", 1e5);
  b.drive().set("FitLines", "FITWIDTH", 1);
  b.drive().press("FitLines", "Fit2");
  auto* progress = qobject_cast<QLabel*>(b->ctrl("FitLines", "FitProgress"));
  EXPECT_TRUE(progress->text().startsWith("Not a usable fit, nothing was changed"))
      << progress->text().toStdString();
  EXPECT_TRUE(b->statusLine().noticeText().startsWith("Not a usable fit"));
  ASSERT_EQ(b.store().document.fit.lines.size(), before.size());
  for (std::size_t k = 0; k < before.size(); ++k)
    EXPECT_EQ(b.store().document.fit.lines[k].centre, before[k].centre);
}

// At the program's default window size, docked or floating, the lines table shows ten rows
// and every column of a Voigt fit (centre, amplitude, both widths, each with its error)
// without a sideways scroll.
TEST(FitShapesPanel, LinesTableShowsEveryColumnAndTenRowsAtTheDefaultSize) {
  for (const bool floating : {false, true}) {
    SCOPED_TRACE(floating ? "floating" : "docked");
    Bench b;
    b->mainWindow()->show();
    open(b, writeVoigt("voigt3c.dat"));
    QDockWidget* dock = b->panelDock("FitLines");
    ASSERT_NE(dock, nullptr);
    dock->setFloating(floating);
    b->invoke("SHOWFIT");
    b.drive().set("FitLines", "SWITCH", 0);
    b.drive().set("FitLines", "ConstBase", 2.0);
    b.drive().commit("FitLines", "LineChoice", 3);  // Voigt
    b.drive().set("FitLines", "Linewidth", 0.25);
    b.drive().set("FitLines", "LorentzWidth", 0.25);
    b.drive().set("FitLines", "FITWIDTH", 1);
    b.drive().press("FitLines", "Fit2");
    ASSERT_TRUE(b.dialogs->messages.empty()) << b.dialogs->messages[0].text.toStdString();
    QApplication::processEvents();
    ASSERT_EQ(dock->isFloating(), floating);
    auto* table = qobject_cast<QTableWidget*>(b->ctrl("FitLines", "LINETABLE"));
    ASSERT_EQ(table->rowCount(), 3);
    ASSERT_EQ(table->columnCount(), 8);
    int columns = 0;
    for (int c = 0; c < table->columnCount(); ++c) {
      for (int r = 0; r < table->rowCount(); ++r)
        EXPECT_GE(table->columnWidth(c),
                  table->fontMetrics().horizontalAdvance(table->item(r, c)->text()))
            << r << ' ' << c;
      columns += table->columnWidth(c);
    }
    EXPECT_LE(columns, table->viewport()->width());
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(table->viewport()->height(), 10 * table->verticalHeader()->defaultSectionSize());
    // Both widths of the Voigt are on every row.
    EXPECT_NEAR(table->item(0, 4)->text().toDouble(), 0.3, 1e-4);
    EXPECT_NEAR(table->item(0, 6)->text().toDouble(), 0.2, 1e-4);
  }
}

QStringList tableTexts(Bench& b, const char* name = "LINETABLE") {
  auto* t = qobject_cast<QTableWidget*>(b->ctrl("FitLines", name));
  QStringList out;
  for (int r = 0; r < t->rowCount(); ++r)
    for (int c = 0; c < t->columnCount(); ++c) out << (t->item(r, c) ? t->item(r, c)->text() : "");
  return out;
}

// A Voigt fit saved with the workspace comes back in a fresh bench without refitting: the
// same table, the same lines and widths, the same two curves, labelled with its scan.
TEST(FitShapesPanel, FitIsKeptWithTheWorkspace) {
  const std::string scan = writeVoigt("voigt-kept.dat");
  const std::string path = test::tempDir() + "/fit-kept.mwb";
  QStringList table, stats;
  FitState fit;
  std::vector<QPointF> lines, residual;
  {
    Bench b;
    open(b, scan);
    b.drive().set("FitLines", "SWITCH", 0);
    b.drive().set("FitLines", "ConstBase", 2.0);
    b.drive().commit("FitLines", "LineChoice", 3);  // Voigt
    b.drive().set("FitLines", "FITWIDTH", 1);
    b.drive().press("FitLines", "Fit2");
    ASSERT_TRUE(b.dialogs->messages.empty()) << b.dialogs->messages[0].text.toStdString();
    fit = b.store().document.fit;
    ASSERT_EQ(fit.lines.size(), 3u);
    table = tableTexts(b);
    stats = tableTexts(b, "TABLE");
    ASSERT_NE(b.store().view.plots.fit(), 0);
    ASSERT_NE(b.store().view.plots.fitResidual(), 0);
    lines = b.graph().plotPoints(b.store().view.plots.fit());
    residual = b.graph().plotPoints(b.store().view.plots.fitResidual());
    ASSERT_GT(lines.size(), 100);
    b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(path));
    b.drive().menu("SaveWorkspaceAs");
    ASSERT_TRUE(b.dialogs->allAnswered());
  }
  Bench b;
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().menu("OpenWorkspace");
  ASSERT_TRUE(b.dialogs->allAnswered());
  const FitState& back = b.store().document.fit;
  EXPECT_EQ(back.lines, fit.lines);
  EXPECT_EQ(back.fittedWidth, fit.fittedWidth);
  EXPECT_EQ(back.fittedLorentzWidth, fit.fittedLorentzWidth);
  EXPECT_EQ(back.fittedWidthError, fit.fittedWidthError);
  EXPECT_EQ(back.generation, b.store().document.scan.generation);
  EXPECT_EQ(tableTexts(b), table);
  EXPECT_EQ(tableTexts(b, "TABLE"), stats);  // Std. Dev. and MSE
  ASSERT_NE(b.store().view.plots.fit(), 0);
  ASSERT_NE(b.store().view.plots.fitResidual(), 0);
  EXPECT_EQ(b.graph().plotPoints(b.store().view.plots.fit()), lines);
  EXPECT_EQ(b.graph().plotPoints(b.store().view.plots.fitResidual()), residual);
  EXPECT_EQ(qobject_cast<QLabel*>(b->ctrl("FitLines", "FitProgress"))->text(),
            "Fitted on voigt-kept.dat (kept with the workspace).");
  // Saved again unchanged, the workspace is not marked changed by its own fit.
  EXPECT_FALSE(b->mainWindow()->windowTitle().contains('*'));
}

}  // namespace
}  // namespace mw
