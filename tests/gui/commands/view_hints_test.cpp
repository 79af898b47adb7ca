// A real scan of small values with a real catalog: the status line says what keeps the view
// from showing them (sticks under 3 pixels, a scan squeezed by the fixed -0.5 .. 0.5 y range)
// and names the option that helps; both options stay off until chosen.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QMainWindow>
#include <algorithm>
#include <cmath>

#include "gui/gui_support.h"
#include "gui/status_line.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

TEST(ViewHints, ARealScanAndCatalogNameTheOptionsThatShowThem) {
  Bench b;
  b->mainWindow()->resize(1200, 800);
  b->show();
  QApplication::processEvents();
  test::openFile(b, test::realTestdata() + "/spectra/tmc_kaifu.txt");
  b.dialogs->queueFile(Dialogs::kExisting,
                       QString::fromStdString(test::realTestdata() + "/catalogs/c064502.cat"));
  b.drive().commit("Analy", "CATRING", 0);
  ASSERT_GT(b->catalogs().bySlot[0].plainInView(), 0);
  EXPECT_FALSE(b.drive().ival("CONVO", "SCALESTICKS"));
  EXPECT_FALSE(b.drive().ival("SCALING", "FITYDATA"));
  QString counts = b->statusLine().noticeText();
  EXPECT_TRUE(counts.contains("\"Fit y to data\"")) << counts.toStdString();
  // The sticks are seen, or the hint says how to see them.
  const auto tallestPixels = [&b] {
    double tallest = 0;
    for (const QPointF& p : b.graph().plotPoints(b.store().view.plots.catalog(0)))
      tallest = std::max(tallest, std::abs(p.y()));
    return tallest / (b.store().yhi() - b.store().ylo()) * b.graph().axisRect()->height();
  };
  EXPECT_EQ(counts.contains("\"Scale sticks to view\""), tallestPixels() < 3.0)
      << tallestPixels() << " " << counts.toStdString();
  // Weaker sticks: under 3 pixels, and said.
  b.drive().commit("CONVO", "COARSEINT", 0);
  counts = b->statusLine().noticeText();
  ASSERT_LT(tallestPixels(), 3.0);
  EXPECT_TRUE(counts.contains("\"Scale sticks to view\"")) << counts.toStdString();

  // Either option chosen: its hint goes.
  b.drive().commit("CONVO", "SCALESTICKS", 1);
  counts = b->statusLine().noticeText();
  EXPECT_FALSE(counts.contains("\"Scale sticks to view\"")) << counts.toStdString();
  b.drive().commit("SCALING", "FITYDATA", 1);
  b.drive().menu("SSA");  // rescale: automatic scaling fits y to the data now
  counts = b->statusLine().noticeText();
  EXPECT_FALSE(counts.contains("\"Fit y to data\"")) << counts.toStdString();
}

// The demo workspace shows its sticks plainly: no hint.
TEST(ViewHints, NoneOnTheDemo) {
  Bench b;
  b->mainWindow()->resize(1200, 800);
  b->show();
  QApplication::processEvents();
  b.dialogs->queueFile(Dialogs::kExisting,
                       QString::fromStdString(test::sourceDir() + "/examples/demo.mwb"));
  b.drive().menu("OpenWorkspace");
  const QString counts = b->statusLine().noticeText();
  EXPECT_FALSE(counts.contains("Scale sticks")) << counts.toStdString();
  EXPECT_FALSE(counts.contains("Fit y")) << counts.toStdString();
}

}  // namespace
}  // namespace mw
