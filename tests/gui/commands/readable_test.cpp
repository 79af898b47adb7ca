// A readable workbench: the colour picker on the standard palette, line labels whole inside
// the plot in the graph's font size, long notices on the status line shown whole, and a
// window that takes back its size when its docked panels close. (The prompts' sizes and the
// figure-size dialog are tested with the dialogs.)
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <QtTest/QTest>
#include <string>

#include "gui/controls.h"
#include "gui/gui_support.h"
#include "gui/platform/check_list.h"
#include "gui/platform/widgets.h"
#include "gui/status_line.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

std::string demo(const char* name) { return test::sourceDir() + "/examples/" + name; }

TEST(ColourPicker, ShowsItsLabelsOnTheStandardPaletteNotOnTheSlotsColour) {
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(demo("demo.cat")));
  b.drive().commit("Analy", "CATRING", 0);
  b->mainWindow()->resize(1300, 850);
  b->show();
  b->showPanel("CONVO", true);
  QApplication::processEvents();
  auto* button = static_cast<ColorButton*>(b->ctrl("CONVO", "COLORNUM_M"));
  ASSERT_EQ(button->color(), 0xFF0000);

  double slotColoured = -1;
  bool parentedToButton = true;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    poll.stop();
    parentedToButton = d->parentWidget() == button;
    const QImage img = d->grab().toImage();
    long red = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) red += (img.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    slotColoured = double(red) / (double(img.width()) * img.height());
    d->setCurrentColor(QColor(0x00, 0xAA, 0x00));
    d->accept();
  });
  poll.start();
  QTimer::singleShot(5000, [] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
  });
  QTest::mouseClick(button, Qt::LeftButton);
  // The picker shows the slot's red only where it shows the colour (the current colour's
  // square, a swatch and the spectrum), not behind its labels and fields.
  ASSERT_GE(slotColoured, 0.0) << "no colour dialog";
  EXPECT_LT(slotColoured, 0.15);
  EXPECT_FALSE(parentedToButton);
  // The choice reaches the slot, both colour buttons and the ring's swatch.
  EXPECT_EQ(b->catalogs().bySlot[0].color, 0x00AA00);
  EXPECT_EQ(static_cast<ColorButton*>(b->ctrl("Analy", "COLORNUM_M"))->color(), 0x00AA00);
  EXPECT_EQ(ringSwatch(b->ctrl("Analy", "CATRING"), 0), 0x00AA00);
}

TEST(LineLabels, StayWholeInsideThePlotAndFollowTheFontSize) {
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  b->mainWindow()->resize(1000, 700);
  b->show();
  b.drive().press("Analy", "ShowLines");
  b.drive().press("Lines", "Label");
  b.drive().commit("Analy", "THRESHOLD", 300.0);
  auto* list = static_cast<CheckList*>(b->ctrl("Lines", "PEAKLIST"));
  ASSERT_GT(list->count(), 5);
  for (int i = 0; i < list->count(); ++i) list->setChecked(i, true);
  b->invoke("Plot_picks");
  Graph& g = b.graph();
  auto texts = [&] {
    std::vector<QCPItemText*> out;
    for (int i = 0; i < g.itemCount(); ++i)
      if (auto* t = qobject_cast<QCPItemText*>(g.item(i))) out.push_back(t);
    return out;
  };
  auto checkInside = [&](int points) {
    g.replot(QCustomPlot::rpImmediateRefresh);
    const QRect area = g.axisRect()->rect();
    const auto all = texts();
    ASSERT_EQ(all.size(), static_cast<std::size_t>(list->count()));
    double rightmost = 0;
    for (QCPItemText* t : all) {
      EXPECT_EQ(t->font().pointSize(), points) << t->text().toStdString();
      const QPointF tl = t->topLeft->pixelPosition(), br = t->bottomRight->pixelPosition();
      EXPECT_GE(tl.x(), area.left() - 0.5) << t->text().toStdString();
      EXPECT_LE(br.x(), area.right() + 0.5) << t->text().toStdString();
      EXPECT_GE(tl.y(), area.top() - 0.5) << t->text().toStdString();
      EXPECT_LE(br.y(), area.bottom() + 0.5) << t->text().toStdString();
      rightmost = std::max(rightmost, t->position->coords().x());
    }
    // The last line sits closer to the right edge than half its label's width.
    EXPECT_GT(rightmost, g.xAxis->pixelToCoord(area.right() - 30));
  };
  checkInside(g.tickLabelSize());
  // A larger graph font: old labels take it too, and still stay inside.
  b.drive().commit("Colors", "FONT", 16);
  checkInside(16);
}

TEST(StatusLine, ALongNoticeIsShownWholeOnMoreLinesAndAShortOneOnOne) {
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  b->mainWindow()->resize(1000, 700);
  b->show();
  QApplication::processEvents();
  const int width = b->mainWindow()->width();
  StatusLine& st = b->statusLine();
  auto* notice = b->mainWindow()->findChild<QLabel*>("statusNotice");
  ASSERT_NE(notice, nullptr);
  const QString longNotice =
      "/home/user/spectra/december_campaign_sulfur_dioxide_240GHz_band_second_week/"
      "survey_scan_of_sulfur_dioxide.txt: 4 lines skipped (the first, line 10, it does not "
      "start with two numbers). Only the first 3000000 lines were read";
  st.showNotice(longNotice);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(st.noticeText(), longNotice);
  const QStringList lines = st.noticeShown().split('\n');
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(st.noticeShown().remove('\n').remove(' '), QString(longNotice).remove(' '));
  const QFontMetrics fm = notice->fontMetrics();
  for (const QString& l : lines) EXPECT_LE(fm.horizontalAdvance(l), notice->contentsRect().width());
  EXPECT_GE(notice->height(), lines.size() * fm.height());
  EXPECT_EQ(b->mainWindow()->width(), width);  // the window did not widen for it
  const int tall = b->mainWindow()->statusBar()->height();
  st.showNotice("Graph copied to the clipboard");
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(st.noticeShown(), "Graph copied to the clipboard");
  EXPECT_LT(b->mainWindow()->statusBar()->height(), tall);
}

// A notice given while the window is not yet on screen (a file named on the command line) is
// wrapped at the width the window then has, and does not make the window taller.
TEST(StatusLine, ANoticeBeforeTheWindowIsShownDoesNotMakeItTaller) {
  Bench b;
  b->mainWindow()->resize(1000, 700);
  const QString longNotice =
      "/home/user/spectra/december_campaign_sulfur_dioxide_240GHz_band_second_week/"
      "survey_scan_of_sulfur_dioxide.txt: 4 lines skipped (the first, line 10, it does not "
      "start with two numbers)";
  b->statusLine().showNotice(longNotice);
  b->show();
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(b->mainWindow()->height(), 700);
  const QStringList lines = b->statusLine().noticeShown().split('\n');
  EXPECT_GE(lines.size(), 2);
  EXPECT_LE(lines.size(), 3);
}

TEST(DockedPanels, TheWindowTakesBackItsSizeWhenTheLastDockedPanelCloses) {
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  QMainWindow* w = b->mainWindow();
  b->show();
  w->resize(w->minimumSizeHint());
  QApplication::processEvents();
  const QSize before = w->size();
  // The simulation panel docks at the right; the window grows to hold it.
  b.drive().press("Analy", "SHOWCONVO");
  QApplication::processEvents();
  ASSERT_TRUE(b->panelVisible("CONVO"));
  ASSERT_GT(w->width(), before.width());
  // A second docked panel, then both closed: by the toggle and by the panel's own button.
  b.drive().press("Analy", "SHOWSCALING");
  QApplication::processEvents();
  b.drive().press("Analy", "SHOWSCALING");
  QApplication::processEvents();
  EXPECT_GT(w->width(), before.width());  // one docked panel is still open
  b.drive().press("CONVO", "HIDECONVO");
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_FALSE(b->panelVisible("CONVO"));
  EXPECT_EQ(w->size(), before);
}

}  // namespace
}  // namespace mw
