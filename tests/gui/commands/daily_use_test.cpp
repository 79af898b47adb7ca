// The rough edges of daily use: the threshold stays where the user put it, "Auto threshold"
// follows the view, a failed open leaves the loaded file named, and the file dialogs offer
// every spectrum and every catalog at once.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>

#include "core/fit/line_models.h"
#include "core/lines/noise_threshold.h"
#include "core/spectrum/conditioning.h"
#include "gui/controls.h"
#include "gui/gui_support.h"
#include "gui/platform/check_list.h"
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
  const ViewRange v = b.store().view.zoom.current();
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
  const std::size_t linesAt500 = b.store().document.lineLists.peaks.size();

  // A view below the threshold: the slide cannot show it, and the status line says so.
  zoomToY(b, -100.0, 100.0);
  EXPECT_DOUBLE_EQ(b.drive().val("Analy", "THRESHOLD"), 100.0);
  const std::string notice = b->statusLine().noticeText().toStdString();
  EXPECT_NE(notice.find("500"), std::string::npos) << notice;

  // Back to a view that holds it: the threshold is the user's again, and so are the lines.
  b.drive().menu("ZOP");
  EXPECT_DOUBLE_EQ(b.drive().val("Analy", "THRESHOLD"), 500.0);
  EXPECT_TRUE(b->statusLine().noticeText().isEmpty());
  EXPECT_EQ(b.store().document.lineLists.peaks.size(), linesAt500);
}

// The threshold's note stands beside what the read of a file said, and goes without it.
TEST(Threshold, ItsNoteKeepsTheReadNoticeOfTheFileOpened) {
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  b.drive().commit("Analy", "THRESHOLD", 500.0);
  const std::string data =
      test::writeTemp("threshold_notice.dat", "header\n100.0 1.0\n100.1 nan\n100.2 2.0\n");
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(data));
  b.drive().menu("OpenOtherData");
  ASSERT_EQ(b.store().document.scan.pointCount, 2);
  std::string notice = b->statusLine().noticeText().toStdString();
  EXPECT_NE(notice.find("1 line skipped"), std::string::npos) << notice;
  EXPECT_NE(notice.find("The threshold 500 lies outside"), std::string::npos) << notice;

  zoomToY(b, -100.0, 1000.0);
  EXPECT_DOUBLE_EQ(b.drive().val("Analy", "THRESHOLD"), 500.0);
  notice = b->statusLine().noticeText().toStdString();
  EXPECT_NE(notice.find("1 line skipped"), std::string::npos) << notice;
  EXPECT_EQ(notice.find("The threshold"), std::string::npos) << notice;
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
    const std::span<const double> x(s.document.scan.x(),
                                    static_cast<std::size_t>(s.document.scan.pointCount));
    const IndexRange r = visibleIndices(x, s.document.scan.xLayout, s.xlo(), s.xhi());
    ASSERT_FALSE(r.empty());
    const std::span<const double> inView = plottedValues(s).subspan(
        static_cast<std::size_t>(r.i0), static_cast<std::size_t>(r.i1 - r.i0 + 1));
    const double expected = std::clamp(noiseThreshold(inView, false), s.ylo(), s.yhi());
    // The slide holds three decimals.
    EXPECT_NEAR(b.drive().val("Analy", "THRESHOLD"), expected, 5e-4) << "zoom " << zoom;
    // The noise of the demo lies well below its lines: a few lines, not hundreds.
    EXPECT_GT(s.document.lineLists.peaks.size(), 0u);
    EXPECT_LT(s.document.lineLists.peaks.size(), 40u);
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
  EXPECT_EQ(b.store().document.texts.dataPath, loaded);
  // The file shown is the one read again.
  b.drive().commit("Analy", "SCANNUMBER", 1);
  EXPECT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_GT(b.store().document.scan.pointCount, 0);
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

// n points from 5000 MHz, 0.05 MHz apart: second-derivative Gaussian lines of width `width`
// MHz (centre in points, amplitude) over the baseline 7 + 0.01 j, with a little noise so the
// standard errors are not 0.
std::string writeFitScan(const std::string& name, double width) {
  const std::vector<double> lines = {100.37, 40.0, 230.81, 25.0, 355.5, 60.0};
  const LineShapeParameters p{width, 1, 0.05};
  std::string text = "three lines for the fit panel\n";
  char line[80];
  unsigned noise = 12345;
  for (int j = 0; j < 600; ++j) {
    noise = noise * 1103515245u + 12345u;
    const double e = 0.01 * ((static_cast<double>((noise >> 8) & 0xFFFF) / 65535.0) - 0.5);
    const double y =
        7.0 + 0.01 * j + e +
        secondDerivativeGaussianLines(j, lines.data(), static_cast<int>(lines.size()), p);
    std::snprintf(line, sizeof line, "%.2f %.12f\n", 5000.0 + 0.05 * j, y);
    text += line;
  }
  return test::writeTemp(name, text);
}

TEST(FitPanel, FittedLinesWithStandardErrorsAFittedWidthALegendAndTheListBack) {
  Bench b;
  test::openFile(b, writeFitScan("fit_errors.dat", 0.55));
  b.drive().commit("Analy", "THRESHOLD", 10.0);
  b.drive().set("FitLines", "ConstBase", 7.0);
  b.drive().set("FitLines", "Linear_Base", 0.01);
  b.drive().set("FitLines", "Linewidth", 0.4);  // not the data's width
  b.drive().set("FitLines", "SWITCH", 0);       // no query
  b.drive().set("FitLines", "FITWIDTH", 1);
  b.drive().press("FitLines", "Fit2");
  ASSERT_TRUE(b.dialogs->messages.empty()) << b.dialogs->messages[0].text.toStdString();

  const FitState& fit = b.store().document.fit;
  ASSERT_EQ(fit.lines.size(), 3u);
  const double centres[] = {5000.0 + 0.05 * 100.37, 5000.0 + 0.05 * 230.81, 5000.0 + 0.05 * 355.5};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(fit.lines[k].centre, centres[k], 0.002) << k;
    EXPECT_GT(fit.lines[k].centreError, 0.0) << k;
    EXPECT_LT(fit.lines[k].centreError, 0.002) << k;
    EXPECT_GT(fit.lines[k].amplitudeError, 0.0) << k;
  }
  EXPECT_TRUE(fit.widthFitted);
  EXPECT_NEAR(fit.fittedWidth, 0.55, 0.005);
  EXPECT_GT(fit.fittedWidthError, 0.0);
  auto* table = qobject_cast<QTableWidget*>(b->ctrl("FitLines", "LINETABLE"));
  ASSERT_EQ(table->rowCount(), 3);
  // Each column shows its values whole, and the table asks for the room of all six.
  int columns = 0;
  for (int c = 0; c < table->columnCount(); ++c) {
    for (int r = 0; r < table->rowCount(); ++r)
      EXPECT_GT(table->columnWidth(c),
                table->fontMetrics().horizontalAdvance(table->item(r, c)->text()))
          << r << ' ' << c;
    columns += table->columnWidth(c);
  }
  EXPECT_GT(table->minimumWidth(), columns);
  // The centre to two digits of its error, and four decimals at least.
  const auto decimals = table->item(0, 0)->text().section('.', 1).size();
  EXPECT_GE(decimals, 4);
  EXPECT_LE(std::pow(10.0, -static_cast<double>(decimals)), fit.lines[0].centreError / 10.0);
  EXPECT_NEAR(table->item(0, 0)->text().toDouble(), centres[0], 0.002);
  EXPECT_NEAR(table->item(0, 4)->text().toDouble(), 0.55, 0.005);
  // The legend names every curve shown: the scan and both fit curves.
  EXPECT_EQ(b.graph().legendNames(),
            (QStringList{"Scan: fit_errors.dat", "Fitted lines", "Data less fitted lines"}));

  // Copied as text: a header and one line per fitted line.
  b.drive().press("FitLines", "COPYFIT");
  const QStringList copied = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(copied.size(), 4);
  EXPECT_TRUE(copied[0].startsWith("centre_MHz\t"));
  EXPECT_NEAR(copied[1].split('\t')[0].toDouble(), centres[0], 0.002);

  // The next view's peak search replaces the list; the fitted centres come back on request.
  auto* list = qobject_cast<CheckList*>(b->ctrl("Lines", "PEAKLIST"));
  b.drive().commit("Analy", "THRESHOLD", 1e6);
  EXPECT_EQ(list->count(), 0);
  b.drive().press("FitLines", "FITTOLIST");
  ASSERT_EQ(list->count(), 3);
  EXPECT_NEAR(list->value(1), centres[1], 0.002);

  // Without "Fit width" the width stays as given and says so.
  b.drive().set("FitLines", "FITWIDTH", 0);
  b.drive().commit("Analy", "THRESHOLD", 10.0);
  b.drive().press("FitLines", "Fit2");
  EXPECT_FALSE(b.store().document.fit.widthFitted);
  EXPECT_DOUBLE_EQ(b.store().document.fit.fittedWidth, 0.4);
  EXPECT_EQ(table->item(0, 5)->text(), "fixed");
}

// What a read left out or read as 0 is said on the status line, as the CLI says it on stderr.
TEST(ReadNotices, SkippedLinesFieldsReadAsZeroAndACatalogsNameAreSaid) {
  Bench b;
  const std::string data = test::writeTemp("notice_lines.cat",
                                           "header\n100.0 1.0\n100.1 nan\n"
                                           "100.2 2.0\n100.3 0x10\n100.4 3.0\n");
  test::openFile(b, data);
  ASSERT_EQ(b.store().document.scan.pointCount, 3);
  std::string notice = b->statusLine().noticeText().toStdString();
  EXPECT_NE(notice.find("2 lines skipped (the first, line 3"), std::string::npos) << notice;
  EXPECT_NE(notice.find("the name is a catalog's (.cat)"), std::string::npos) << notice;

  b.dialogs->queueFile(Dialogs::kExisting,
                       QString::fromStdString(test::fixture("catalog/overflow_fields.cat")));
  b.drive().commit("Analy", "CATRING", 0);
  ASSERT_GT(b->catalogs().bySlot[0].lineCount(), 0);
  notice = b->statusLine().noticeText().toStdString();
  EXPECT_NE(notice.find("read as 0"), std::string::npos) << notice;

  // A clean file clears the notice.
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(demo("demo.lwa")));
  b.drive().menu("OpenOtherData");
  EXPECT_TRUE(b->statusLine().noticeText().isEmpty()) << b->statusLine().noticeText().toStdString();
}

}  // namespace
}  // namespace mw
