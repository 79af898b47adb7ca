// The demo workspace `make run` opens shows the program's main job at once: the demo scan with
// the demo catalog's sticks over its lines, and the peak finder listing those lines.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <string>

#include "gui/gui_support.h"
#include "gui/workspace_session.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

std::string demo(const char* name) { return test::sourceDir() + "/examples/" + name; }

TEST(Demo, WorkspaceShowsTheCatalogsSticksOverTheScanAndListsItsLines) {
  Bench b;
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(demo("demo.mwb")));
  b.drive().menu("OpenWorkspace");
  Store& s = b.store();
  ASSERT_EQ(s.document.scan.pointCount, 4000);
  const CatalogSlot& slot = b->catalogs().bySlot[0];
  EXPECT_EQ(QFileInfo(QString::fromStdString(slot.path)).fileName(), "demo.cat");
  EXPECT_FALSE(b->workspace().changed) << "opening the demo is no change";

  // The sticks reach well into the scan's height: the strongest a good part of the view.
  const int sticks = s.view.plots.catalog(0);
  ASSERT_NE(sticks, 0);
  double tallest = 0;
  for (const QPointF& p : b.graph().plotPoints(sticks)) tallest = std::max(tallest, p.y());
  EXPECT_GT(tallest, 0.3 * (s.yhi() - s.ylo()));
  EXPECT_LT(tallest, s.yhi());

  // Every demo line is found, and each sits on a catalog line (within a point, 0.1 MHz).
  const auto& peaks = s.document.lineLists.peaks;
  ASSERT_EQ(peaks.size(), 10u);
  for (double x : peaks.frequencies()) {
    const auto& f = slot.lines().frequency;
    const bool onLine =
        std::any_of(f.begin(), f.end(), [&](double c) { return std::fabs(c - x) < 0.1; });
    EXPECT_TRUE(onLine) << x;
  }
}

// Without a display `make run` renders the demo offscreen to a picture.
TEST(Demo, RendersOffscreenToAPicture) {
  const QString png = QString::fromStdString(test::tempDir() + "/demo_run.png");
  QFile::remove(png);
  QProcess p;
  ASSERT_TRUE(test::runScreenshot(p, png, QString::fromStdString(demo("demo.mwb"))));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QImage image(png);
  ASSERT_FALSE(image.isNull());
  EXPECT_GE(image.width(), 800);
}

}  // namespace
}  // namespace mw
