// Graph appearance and settings commands: printing, grid lines, the comment as the graph's
// title, axis names and tick labels, colours, fonts and the show/hide pairs of the Colors and
// SETTINGS panels.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QSpinBox>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "gui/controls.h"
#include "gui/gui_support.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

std::string demo() { return test::sourceDir() + "/examples/demo.lwa"; }

void openDemo(Bench& b) {
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(demo()));
  b.drive().menu("OD");
  ASSERT_EQ(b.store().document.scan.pointCount, 4000);
}

QAbstractButton* button(Bench& b, const char* panel, const char* name) {
  return qobject_cast<QAbstractButton*>(b->ctrl(panel, name));
}

QCPTextElement* title(Bench& b) {
  return qobject_cast<QCPTextElement*>(b.graph().plotLayout()->element(0, 0));
}

// What a printed PDF page holds: the page size (points) and the filled rectangles of the
// page's content, mapped to page points through the content's first transform.
struct PrintedPage {
  int pages = 0;
  double pageWidth = 0, pageHeight = 0;
  std::vector<QRectF> rects;
};

PrintedPage readPdf(const QString& path) {
  PrintedPage out;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return out;
  const QByteArray pdf = f.readAll();
  out.pages = static_cast<int>(pdf.count("/Type /Page\n"));
  const auto box = QRegularExpression(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])").match(pdf);
  if (box.hasMatch()) {
    out.pageWidth = box.captured(1).toDouble();
    out.pageHeight = box.captured(2).toDouble();
  }
  // The page's content is the first compressed stream; qUncompress wants the zlib data
  // behind a 4-byte size guess (it grows its buffer as needed).
  const qsizetype start = pdf.indexOf("stream\n") + 7, end = pdf.indexOf("endstream", start);
  if (start < 7 || end < 0) return out;
  QByteArray z("\x00\x10\x00\x00", 4);
  z += pdf.mid(start, end - start);
  const QString content = QString::fromLatin1(qUncompress(z));
  const QString num = R"((-?[\d.]+))";
  const auto cm = QRegularExpression(QString("%1 %1 %1 %1 %1 %1 cm").arg(num)).match(content);
  if (!cm.hasMatch()) return out;
  const QTransform t(cm.captured(1).toDouble(), cm.captured(2).toDouble(),
                     cm.captured(3).toDouble(), cm.captured(4).toDouble(),
                     cm.captured(5).toDouble(), cm.captured(6).toDouble());
  auto it = QRegularExpression(QString("%1 %1 %1 %1 re\\s+f").arg(num)).globalMatch(content);
  while (it.hasNext()) {
    const auto m = it.next();
    const QRectF r(m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                   m.captured(4).toDouble());
    out.rects.push_back(t.mapRect(r));
  }
  return out;
}

double area(const QRectF& r) { return r.width() * r.height(); }

TEST(PrintGraph, FillsOnePdfPageThroughThePrintDialog) {
  Bench b;
  openDemo(b);
  const QString pdf = QString::fromStdString(test::tempDir() + "/printed_graph.pdf");
  QFile::remove(pdf);
  b.dialogs->queuePrint(true, pdf);
  b.drive().menu("PG");
  ASSERT_EQ(b.dialogs->log.back().kind, "print");
  EXPECT_EQ(b.dialogs->log.back().title, "Print Graph");
  const PrintedPage page = readPdf(pdf);
  EXPECT_EQ(page.pages, 1);
  ASSERT_GT(page.pageWidth, 0);
  EXPECT_GT(page.pageWidth, page.pageHeight);  // landscape: the graph is wider than high
  ASSERT_GE(page.rects.size(), 2u);
  std::vector<double> areas;
  for (const QRectF& r : page.rects) areas.push_back(area(r));
  std::sort(areas.rbegin(), areas.rend());
  const double pageArea = page.pageWidth * page.pageHeight;
  // The graph's background covers the page inside its margins, and the plot area inside the
  // axes and their labels most of it (a graph drawn at window size on a high-resolution page
  // would cover a few percent).
  EXPECT_GT(areas[0] / pageArea, 0.85);
  EXPECT_GT(areas[1] / pageArea, 0.6);
  EXPECT_LT(areas[1], areas[0]);
}

TEST(PrintGraph, CancelPrintsNothing) {
  Bench b;
  openDemo(b);
  const QString pdf = QString::fromStdString(test::tempDir() + "/cancelled.pdf");
  QFile::remove(pdf);
  b.dialogs->queuePrint(false, pdf);
  b.drive().menu("PG");
  EXPECT_TRUE(b.dialogs->allAnswered());
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
}

TEST(ShowHidePairs, ToggleAndHideButtonStayInStep) {
  struct Case {
    const char *toggle, *panel, *hide, *offText, *onText;
  } cases[] = {
      {"Colors", "Colors", "HIDECOLORS", "Graph Stuff", "Hide Stuff"},
      {"SHOWSETTINGS", "SETTINGS", "HIDESETTINGS", "Show Data Settings", "Hide Data Settings"}};
  for (const Case& c : cases) {
    Bench b;
    QAbstractButton* toggle = button(b, "Analy", c.toggle);
    ASSERT_TRUE(toggle->isCheckable()) << c.toggle;  // the toggle, not the panel of that name
    toggle->click();
    EXPECT_TRUE(b->panelVisible(c.panel)) << c.panel;
    EXPECT_EQ(toggle->text(), c.onText);
    button(b, c.panel, c.hide)->click();
    EXPECT_FALSE(b->panelVisible(c.panel)) << c.panel;
    EXPECT_FALSE(toggle->isChecked()) << c.toggle;
    EXPECT_EQ(toggle->text(), c.offText);
    toggle->click();
    toggle->click();  // switched off: hidden again
    EXPECT_FALSE(b->panelVisible(c.panel)) << c.panel;
  }
}

TEST(ShowHidePairs, ASecondaryPanelsControlRunsItsCommandOnce) {
  Bench b;
  b.dialogs->queueFont(true, FontChoice{"DejaVu Sans", 14, false, 0});
  button(b, "Colors", "DOFONT")->click();
  EXPECT_EQ(b.dialogs->log.size(), 1u);
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
}

TEST(GridLines, EachAxisIsInvertedOnItsOwn) {
  for (const char* how : {"button", "menu"}) {
    Bench b;
    Graph& g = b.graph();
    g.setGridVisible(true, true);  // only the x grid shown
    g.setGridVisible(false, false);
    if (std::string(how) == "button")
      b.drive().press("SCALING", "GRID");
    else
      b.drive().menu("PGRID");
    EXPECT_FALSE(g.gridVisible(true)) << how;
    EXPECT_TRUE(g.gridVisible(false)) << how;
  }
}

TEST(GridLines, SettingsGridCarriesACheckMarkWhileTheGridIsOn) {
  Bench b;
  Graph& g = b.graph();
  QAction* item = b->menuItem("PGRID");
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isCheckable());
  EXPECT_FALSE(item->isChecked());
  item->trigger();  // the user's choice of Settings > Grid
  EXPECT_TRUE(g.gridVisible(true) && g.gridVisible(false));
  EXPECT_TRUE(item->isChecked());
  b.drive().press("SCALING", "GRID");  // the panel's button switches it off again
  EXPECT_FALSE(g.gridVisible(true) || g.gridVisible(false));
  EXPECT_FALSE(item->isChecked());
  item->trigger();
  EXPECT_TRUE(item->isChecked());
  // Seen at the default colours: the lines stand apart from the plot area behind them.
  EXPECT_GE(std::abs(g.gridColor().lightness() - g.plotAreaColor().lightness()), 60);
}

TEST(Comment, ButtonsChooseWhatTheTitleShows) {
  Bench b;
  openDemo(b);
  Store& s = b.store();
  b.dialogs->queueThreeButton(2, "only this");
  b.drive().menu("SEC");
  const auto& asked = b.dialogs->log.back();
  EXPECT_EQ(asked.title, "New Comment");
  EXPECT_EQ(asked.message, "Enter Comment");
  EXPECT_EQ(asked.maxLength, 261);
  EXPECT_EQ(asked.buttons,
            QStringList({"Show Comment with Header", "Show Comment Only", "Cancel"}));
  EXPECT_EQ(s.document.texts.commentMode, 0);
  EXPECT_EQ(s.document.texts.dataHeader, "only this");
  EXPECT_EQ(b.graph().titleText(), "only this");
  EXPECT_TRUE(QString::fromStdString(s.document.texts.comment).endsWith(",  only this"));

  // Hidden, the title keeps its text; shown again it still shows the comment typed last.
  b.drive().menu("SGHS");
  EXPECT_FALSE(b.graph().titleVisible());
  EXPECT_FALSE(title(b)->visible());
  b.drive().menu("SGHS");
  EXPECT_TRUE(title(b)->visible());
  EXPECT_EQ(b.graph().titleText(), "only this");
  // While hidden, a new comment goes to the text box but not to the title.
  b.drive().menu("SGHS");
  b.dialogs->queueThreeButton(1, "with header");
  b.drive().menu("SEC");
  EXPECT_EQ(b.graph().titleText(), "only this");
  b.drive().menu("SGHS");
  EXPECT_EQ(b.graph().titleText(), "only this");
  // Shown: the whole composed comment.
  b.dialogs->queueThreeButton(1, "with header");
  b.drive().menu("SEC");
  EXPECT_EQ(s.document.texts.commentMode, 1);
  EXPECT_EQ(b.graph().titleText(), QString::fromStdString(s.document.texts.comment));
  EXPECT_TRUE(b.graph().titleText().contains("demo.lwa"));
  // Cancel changes nothing.
  b.dialogs->queueThreeButton(3, "");
  b.drive().menu("SEC");
  EXPECT_EQ(s.document.texts.commentMode, 1);
  EXPECT_EQ(s.document.texts.dataHeader, "with header");
  EXPECT_TRUE(b.dialogs->allAnswered());
}

TEST(AxisLabels, NamesAndTickLabels) {
  Bench b;
  Graph& g = b.graph();
  const QString xName = g.axisName(true);
  b.dialogs->queuePrompt(false, "ignored");
  b.drive().menu("CXL");
  EXPECT_EQ(g.axisName(true), xName);  // cancelled
  const auto& asked = b.dialogs->log.back();
  EXPECT_EQ(asked.title, "New Axis Name");
  EXPECT_EQ(asked.message, "Enter the Desired Axis Name.");
  EXPECT_EQ(asked.maxLength, 261);
  b.dialogs->queuePrompt(true, "Frequency / GHz");
  b.drive().menu("CXL");
  EXPECT_EQ(g.axisName(true), "Frequency / GHz");
  b.dialogs->queuePrompt(true, "Absorption");
  b.drive().menu("CLY");
  EXPECT_EQ(g.axisName(false), "Absorption");
  EXPECT_EQ(g.axisName(true), "Frequency / GHz");

  b.drive().menu("x_show_hide");
  EXPECT_FALSE(g.tickLabelsVisible(true));
  EXPECT_TRUE(g.tickLabelsVisible(false));
  b.drive().menu("y_show_hide");
  EXPECT_FALSE(g.tickLabelsVisible(false));
  b.drive().menu("x_show_hide");
  EXPECT_TRUE(g.tickLabelsVisible(true));
  EXPECT_FALSE(g.tickLabelsVisible(false));
}

TEST(Fonts, SizeControlSetsAxisNamesFourLarger) {
  struct Case {
    int font, axisName, tick, title;
  } cases[] = {{0, 5, 1, 1}, {1, 5, 1, 1}, {11, 15, 11, 11}, {30, 34, 30, 30}};
  for (const Case& c : cases) {
    Bench b;
    b.drive().commit("Colors", "FONT", c.font);
    Graph& g = b.graph();
    EXPECT_EQ(g.xAxis->labelFont().pointSize(), c.axisName) << c.font;
    EXPECT_EQ(g.yAxis->labelFont().pointSize(), c.axisName) << c.font;
    EXPECT_EQ(g.xAxis->tickLabelFont().pointSize(), c.tick) << c.font;
    EXPECT_EQ(g.yAxis->tickLabelFont().pointSize(), c.tick) << c.font;
    EXPECT_EQ(title(b)->font().pointSize(), c.title) << c.font;
  }
}

TEST(Fonts, DialogChoiceGoesToAllTextsAndStaysAsPresets) {
  Bench b;
  b.dialogs->queueFont(true, FontChoice{"DejaVu Serif", 20, true, 0x112233});
  b.drive().press("Colors", "DOFONT");
  EXPECT_EQ(b.dialogs->log.back().title, "Choose Font");
  EXPECT_EQ(b.dialogs->log.back().sample, "example");
  Graph& g = b.graph();
  for (const QFont& f : {g.xAxis->labelFont(), g.yAxis->tickLabelFont(), title(b)->font()}) {
    EXPECT_EQ(f.pointSize(), 20);  // the same size for all three, no + 4
    EXPECT_TRUE(f.bold());
    EXPECT_EQ(f.family(), "DejaVu Serif");
  }
  EXPECT_EQ(g.xAxis->labelColor(), QColor(0x11, 0x22, 0x33));
  EXPECT_EQ(title(b)->textColor(), QColor(0x11, 0x22, 0x33));
  const Appearance& look = b.store().view.look;
  EXPECT_EQ(look.fontName, "DejaVu Serif");
  EXPECT_EQ(look.fontBold, 1);
  EXPECT_EQ(look.fontColor, 0x112233);
  // Cancelled: the presets (the last choice, size from the tick labels) apply again.
  b.drive().commit("Colors", "FONT", 8);
  b.dialogs->queueFont(false, FontChoice{"ignored", 50, false, 0});
  b.drive().press("Colors", "DOFONT");
  EXPECT_EQ(g.xAxis->labelFont().pointSize(), 8);
  EXPECT_EQ(g.xAxis->labelFont().family(), "DejaVu Serif");
  EXPECT_TRUE(b.dialogs->allAnswered());
}

TEST(Colors, ScanColourRedrawsWithTheAutoScaleSwitchAsRescaleFlag) {
  for (bool autoScale : {true, false}) {
    Bench b;
    openDemo(b);
    setCtrlValue(qobject_cast<QAbstractButton*>(b->ctrl("SCALING", "X_Scaling")), autoScale);
    b.graph().setCursorPos(1, 240100, 0);
    b.graph().setCursorPos(2, 240200, 500);
    b->invoke("Graph", Event{"Analy", "GRAPH", EventType::RightClick});
    ASSERT_EQ(b.store().view.zoom.depth(), 1);
    b.drive().commit("Colors", "DATA1_2", 0x00AA00);
    Store& s = b.store();
    EXPECT_EQ(s.view.look.scanColor, 0x00AA00);
    EXPECT_EQ(b.graph().plotColor(s.view.plots.scan()), 0x00AA00);
    EXPECT_EQ(s.view.zoom.depth(), autoScale ? 0 : 1) << autoScale;
  }
}

TEST(Colors, SimulationColourIsKeptAndTheSticksRedrawn) {
  Bench b;
  openDemo(b);
  b.dialogs->queueFile(Dialogs::kExisting,
                       QString::fromStdString(test::sourceDir() + "/examples/demo.cat"));
  b.drive().commit("Analy", "CATRING", 0);
  ASSERT_NE(b.store().view.plots.catalog(0), 0);
  b.drive().commit("Colors", "DATA1_3", 0x123456);
  EXPECT_EQ(b.store().view.look.simColor, 0x123456);
  EXPECT_NE(b.store().view.plots.catalog(0), 0);
}

// The calculator result and the fit curve are drawn again in the new colour; before either
// exists the colour is kept and nothing is drawn.
TEST(Colors, CalculatorAndFitColoursRedrawTheirCurves) {
  struct Case {
    const char* control;
    bool fit;
  } cases[] = {{"DATA1_4", false}, {"DATA1_5", true}};
  for (const Case& c : cases) {
    Bench b;
    openDemo(b);
    Store& s = b.store();
    int& handle = c.fit ? s.view.plots.fit() : s.view.plots.calculator();
    const int plotsBefore = b.graph().plotCountOnGraph();
    b.drive().commit("Colors", c.control, 0x00FF00);
    EXPECT_EQ(c.fit ? s.view.look.fitColor : s.view.look.mathColor, 0x00FF00) << c.control;
    EXPECT_EQ(handle, 0) << c.control << ": nothing to draw yet";
    EXPECT_EQ(b.graph().plotCountOnGraph(), plotsBefore) << c.control;

    if (c.fit) {
      s.document.overlays.fitX = {240010.0, 240010.5, 240011.0};
      s.document.overlays.fitY = {1.0, 4.0, 2.0};
    } else {
      s.document.calc.state.result = {5.0, 6.0, 7.0, 8.0};
    }
    b.drive().commit("Colors", c.control, 0x0000FF);
    ASSERT_NE(handle, 0) << c.control;
    EXPECT_EQ(b.graph().plotColor(handle), 0x0000FF) << c.control;
    const auto pts = b.graph().plotPoints(handle);
    if (c.fit) {
      ASSERT_EQ(pts.size(), 3u);
      EXPECT_DOUBLE_EQ(pts[1].x(), 240010.5);
      EXPECT_DOUBLE_EQ(pts[1].y(), 4.0);
    } else {
      // Over the displayed scan's grid: 240000 MHz in 0.1 MHz steps.
      ASSERT_EQ(pts.size(), 4u);
      EXPECT_DOUBLE_EQ(pts[0].x(), s.document.scan.start);
      EXPECT_NEAR(pts[3].x(), s.document.scan.start + 3 * s.document.scan.step, 1e-9);
      EXPECT_DOUBLE_EQ(pts[3].y(), 8.0);
    }
    // Again: the old curve is removed, not left beside the new one.
    b.drive().commit("Colors", c.control, 0xFF00FF);
    EXPECT_EQ(b.graph().plotCountOnGraph(), plotsBefore + 1) << c.control;
    EXPECT_EQ(b.graph().plotColor(handle), 0xFF00FF) << c.control;
  }
}

}  // namespace
}  // namespace mw
