// The rough edges of daily use: the threshold stays where the user put it, "Auto threshold"
// follows the view, a failed open leaves the loaded file named, and the file dialogs offer
// every spectrum and every catalog at once.
#include <gtest/gtest.h>

#include <QAction>
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "core/lines/noise_threshold.h"
#include "core/spectrum/conditioning.h"
#include "gui/controls.h"
#include "gui/gui_support.h"
#include "gui/platform/qt_dialogs.h"
#include "gui/redraw.h"
#include "gui/status_line.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

std::string demo(const char* name) { return test::sourceDir() + "/examples/" + name; }

// A new zoom level with these y limits over the whole x range, typed on the scaling panel.
void zoomToY(Bench& b, double ylo, double yhi) {
  b.drive().menu("SSM");  // manual scaling: the typed limits are live
  const ViewRange v = b.store().zoom.current();
  b.drive().set("SCALING", "X1", v.xlo);
  b.drive().set("SCALING", "X2", v.xhi);
  b.drive().set("SCALING", "Y1", ylo);
  b.drive().commit("SCALING", "Y2", yhi);
}

TEST(Threshold, StaysWhereTheUserPutItThroughViewsThatHoldIt) {
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  ASSERT_LT(b.store().ylo(), 0.0);
  ASSERT_GT(b.store().yhi(), 500.0);
  b.drive().commit("Analy", "THRESHOLD", 500.0);
  const std::size_t linesAt500 = b.store().lineLists.peaks.size();

  // A view below the threshold: the slide cannot show it, and the status line says so.
  zoomToY(b, -100.0, 100.0);
  EXPECT_DOUBLE_EQ(b.drive().val("Analy", "THRESHOLD"), 100.0);
  const std::string notice = b->statusLine().noticeText().toStdString();
  EXPECT_NE(notice.find("500"), std::string::npos) << notice;

  // Back to a view that holds it: the threshold is the user's again, and so are the lines.
  b.drive().menu("ZOP");
  EXPECT_DOUBLE_EQ(b.drive().val("Analy", "THRESHOLD"), 500.0);
  EXPECT_TRUE(b->statusLine().noticeText().isEmpty());
  EXPECT_EQ(b.store().lineLists.peaks.size(), linesAt500);
}

TEST(Threshold, AutoThresholdFollowsTheValuesInView) {
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  QAction* autoThreshold = b->menuItem("AutoThreshold");
  ASSERT_NE(autoThreshold, nullptr);
  EXPECT_FALSE(autoThreshold->isChecked());  // off by default
  autoThreshold->setChecked(true);
  b.drive().menu("AutoThreshold");
  for (int zoom = 0; zoom < 2; ++zoom) {
    const Store& s = b.store();
    const std::span<const double> x(s.scan.x(), static_cast<std::size_t>(s.scan.points));
    const IndexRange r = visibleIndices(x, s.scan.xLayout, s.xlo(), s.xhi());
    ASSERT_FALSE(r.empty());
    const std::span<const double> inView = plottedValues(s).subspan(
        static_cast<std::size_t>(r.i0), static_cast<std::size_t>(r.i1 - r.i0 + 1));
    const double expected = std::clamp(noiseThreshold(inView, false), s.ylo(), s.yhi());
    // The slide holds three decimals.
    EXPECT_NEAR(b.drive().val("Analy", "THRESHOLD"), expected, 5e-4) << "zoom " << zoom;
    // The noise of the demo lies well below its lines: a few lines, not hundreds.
    EXPECT_GT(s.lineLists.peaks.size(), 0u);
    EXPECT_LT(s.lineLists.peaks.size(), 40u);
    // Half the range, about its middle.
    const double mid = (s.xlo() + s.xhi()) / 2, quarter = (s.xhi() - s.xlo()) / 4;
    b.graph().setCursorPos(1, mid - quarter, s.ylo());
    b.graph().setCursorPos(2, mid + quarter, s.yhi());
    b.drive().menu("ZIP");
  }
}

TEST(OpenData, AFailedOpenLeavesTheLoadedFileNamed) {
  Bench b;
  const std::string loaded = demo("demo.lwa");
  test::openFile(b, loaded);
  b.dialogs->queueFile(Dialogs::kExisting,
                       QString::fromStdString(test::tempDir() + "/no-such-scan.dat"));
  b.drive().menu("OpenOtherData");
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_TRUE(b.dialogs->messages[0].text.contains("no-such-scan.dat"));
  EXPECT_EQ(ringLabel(b->ctrl("Analy", "DATARING"), 0).toStdString(), loaded);
  EXPECT_EQ(b.store().texts.dataPath, loaded);
  // The file shown is the one read again.
  b.drive().commit("Analy", "SCANNUMBER", 1);
  EXPECT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_GT(b.store().scan.points, 0);
}

TEST(FileDialogs, OfferEverySpectrumAndEveryCatalogAtOnce) {
  Bench b;
  b.dialogs->queueFile(Dialogs::kCancelled, "");
  b.drive().menu("OD");
  b.dialogs->queueFile(Dialogs::kCancelled, "");
  b.drive().commit("Analy", "CATRING", 0);
  ASSERT_EQ(b.dialogs->log.size(), 2u);
  EXPECT_EQ(b.dialogs->log[0].file.pattern, "*.hp");  // the default stays
  EXPECT_TRUE(b.dialogs->log[0].file.typeList.contains(
      "All spectra (*.hp *.lwa *.bwo *.dat *.txt *.csv *.xsc)"));
  EXPECT_EQ(b.dialogs->log[1].file.pattern, "*.cat");
  EXPECT_TRUE(b.dialogs->log[1].file.typeList.contains("All catalogs (*.cat *.mrg *.par *.out)"));
  // Both lists end with every file (the Qt dialog adds "All files (*)").
  FileRequest req = b.dialogs->log[0].file;
  EXPECT_TRUE(QtDialogs::nameFilters(req).contains("All files (*)"));
}

}  // namespace
}  // namespace mw
