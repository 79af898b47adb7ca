// The calculator's FFT filter through its buttons and its dialog: low and high pass, the
// harmonic count kept between runs, the result into the calculator, the plots and data ring,
// the words the dialog gives each choice and the status line's word on where the result is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <cmath>
#include <functional>
#include <string>

#include "core/calc/filter_description.h"
#include "gui/controls.h"
#include "gui/data_session.h"
#include "gui/gui_support.h"
#include "gui/platform/qt_dialogs.h"
#include "gui/status_line.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;
using test::fixture;
using test::openFile;

// A two-column file of 4 points with the value c at 100, 100.5, 101, 101.5 MHz.
std::string constantScan(const std::string& name, double c) {
  std::string text = "constant scan\n";
  for (int i = 0; i < 4; ++i)
    text += std::to_string(100.0 + 0.5 * i) + " " + std::to_string(c) + "\n";
  return test::writeTemp(name, text);
}

std::vector<double> plottedY(Bench& b, int handle) {
  std::vector<double> v;
  for (const QPointF& p : b.graph().plotPoints(handle)) v.push_back(p.y());
  return v;
}

TEST(FftFilter, NoScanLoadedGetsAMessageAndNoDialog) {
  for (const char* button : {"FT", "IFFT"}) {
    Bench b;
    b.drive().press("MATH", button);
    ASSERT_EQ(b.dialogs->log.size(), 1u) << button;
    EXPECT_EQ(b.dialogs->log[0].kind, "message") << button;
    EXPECT_EQ(b.dialogs->messages[0].text, "No scan is loaded: open a data file before the FFT.");
    EXPECT_TRUE(b.store().document.calc.forward.re.empty());
    EXPECT_TRUE(b.store().document.calc.state.result.empty());
  }
}

TEST(FftFilter, ConstantScanThroughLowAndHighPass) {
  struct Case {
    int button;
    const char* text;
    double expected;
  } cases[] = {{2, "1", 7.0}, {1, "1", 0.0}, {1, "", 0.0}, {2, "", 7.0}};
  for (const Case& c : cases) {
    Bench b;
    openFile(b, constantScan("constant7.dat", 7.0));
    b.dialogs->queueThreeButton(c.button, c.text);
    b.drive().press("MATH", "IFFT");
    ASSERT_EQ(b.dialogs->unexpectedCount(), 0);
    const auto& asked = b.dialogs->log.back();
    EXPECT_EQ(asked.title, "Inverse FFT Filter");
    EXPECT_EQ(asked.message, "Choose Low Pass or High pass and enter the # of Harmonics to remove");
    EXPECT_EQ(asked.buttons, (QStringList{"Low Pass", "High Pass", "Cancel"}));
    EXPECT_EQ(asked.maxLength, 19);
    const CalculatorState& st = b.store().document.calc.state;
    ASSERT_EQ(st.result.size(), 4u) << c.button << " '" << c.text << "'";
    for (double v : st.result) EXPECT_NEAR(v, c.expected, 1e-12) << c.button << " " << c.text;
    // On the transformed scan's grid, so the result is drawn where the scan is.
    EXPECT_EQ(st.grids[kGridResult], (GridRecord{100, 0.5, 4, 1, 0}));
  }
  // An empty low pass on the first run keeps the whole transform's width as the count.
  Bench b;
  openFile(b, constantScan("constant7b.dat", 7.0));
  b.dialogs->queueThreeButton(1, "");
  b.drive().press("MATH", "IFFT");
  EXPECT_EQ(b.store().document.calc.filterHarmonics, 8);
}

TEST(FftFilter, AllPassGivesTheScanBackAndTheCountIsKept) {
  Bench b;
  openFile(b, test::sourceDir() + "/examples/demo.lwa");
  Store& s = b.store();
  ASSERT_EQ(s.document.scan.pointCount, 4000);
  const std::vector<double> scan(s.document.scan.shownY(), s.document.scan.shownY() + 4000);
  // High pass with a step past half the 4096-point transform: every weight is 1.
  b.dialogs->queueThreeButton(2, "  +3000 harmonics");
  b.drive().press("MATH", "IFFT");
  EXPECT_EQ(s.document.calc.filterHarmonics, 3000);
  EXPECT_EQ(s.document.calc.forward.size(), 4096);
  ASSERT_EQ(s.document.calc.state.result.size(), 4000u);
  for (std::size_t i = 0; i < 4000; i += 97)
    EXPECT_NEAR(s.document.calc.state.result[i], scan[i], 1e-9 * (1 + std::fabs(scan[i]))) << i;

  // A text without a number keeps the count; a low pass as wide as 3000 harmonics weights
  // every kept one 0: the result changes, the count does not.
  b.dialogs->queueThreeButton(1, "many");
  b.drive().press("MATH", "IFFT");
  EXPECT_EQ(s.document.calc.filterHarmonics, 3000);
  double largest = 0;
  for (double v : s.document.calc.state.result) largest = std::max(largest, std::fabs(v));
  EXPECT_LT(largest, 1e-9);

  // Cancel: the result stays, the transform is that of the current scan.
  const std::vector<double> before = s.document.calc.state.result;
  b.dialogs->queueThreeButton(3, "5");
  b.drive().press("MATH", "IFFT");
  EXPECT_EQ(s.document.calc.state.result, before);
  EXPECT_EQ(s.document.calc.filterHarmonics, 3000);
  EXPECT_TRUE(b.dialogs->allAnswered());
}

TEST(FftFilter, PlotsAndDataRingItemsShowTheTransforms) {
  Bench b;
  openFile(b, fixture("data/calc_two.lwa"));  // 6 points at 100 + i*0.5: 1 2 4 8 16 32
  Store& s = b.store();
  b.drive().set("MATH", "MATH_SHOW", 5);
  b.drive().press("MATH", "FT");
  ASSERT_EQ(s.document.calc.forward.size(), 8);
  // Harmonic 0 of 1 2 4 8 16 32 32 16 (mirror padded) over sqrt(6).
  EXPECT_NEAR(s.document.calc.forward.re[0], 111.0 / std::sqrt(6.0), 1e-12);
  ASSERT_NE(s.view.plots.calculator(), 0);
  const auto pts = b.graph().plotPoints(s.view.plots.calculator());
  ASSERT_EQ(pts.size(), 6u) << "the first npts values, against the scan's x";
  EXPECT_DOUBLE_EQ(pts[5].x(), 102.5);
  EXPECT_NEAR(pts[0].y(), s.document.calc.forward.re[0], 1e-12);

  b.drive().set("MATH", "MATH_SHOW", 6);
  b.dialogs->queueThreeButton(2, "100");
  b.drive().press("MATH", "IFFT");
  EXPECT_EQ(plottedY(b, s.view.plots.calculator()).size(), 6u);
  EXPECT_NEAR(plottedY(b, s.view.plots.calculator())[5], 32.0, 1e-9);

  // The data ring: FFT and IFFT results replace the main spectrum's values, x stays.
  b.drive().commit("Analy", "DATARING", 5);
  EXPECT_NEAR(s.document.scan.shownY()[0], 111.0 / std::sqrt(6.0), 1e-12);
  EXPECT_DOUBLE_EQ(s.document.scan.x()[5], 102.5);
  b.drive().commit("Analy", "DATARING", 6);
  EXPECT_NEAR(s.document.scan.shownY()[3], 8.0, 1e-9);
  // The result lies on the scan's grid, not at x = 0.
  b.drive().commit("Analy", "DATARING", 4);
  EXPECT_DOUBLE_EQ(s.document.scan.x()[0], 100.0);
  EXPECT_DOUBLE_EQ(s.document.scan.x()[1], 100.5);
}

QString notice(Workbench& wb) { return wb.statusLine().noticeText(); }

TEST(FftFilter, TheDialogSaysWhatEachChoiceDoesAndTheStatusLineWhereTheResultIs) {
  Bench b;
  openFile(b, test::sourceDir() + "/examples/demo.lwa");  // 4000 points 0.1 MHz apart
  const std::string lowTip = filterTip(FilterKind::LowPass);
  struct Case {
    int dataRing, mathShow, button;
    const char* text;
    const char* line;  // the line under the choice as the button was pressed
    const char* status;
  } cases[] = {
      {0, 0, 1, "20",
       "Low Pass 20: weights rise from 0 over the lowest harmonics (0 for harmonics 0–19, 0.632 "
       "for harmonics 20–39, 0.865 for harmonics 40–59, … toward 1) — removes the baseline "
       "(features broader than about 20.48 MHz), keeps the lines narrower than that",
       "Filtered spectrum ready (Low Pass 20) as the calculator result: not drawn: choose \"IFFT "
       "Result\" as the data source or \"IFFT\" under the calculator's Show to see it"},
      // No number typed: the count kept from the last run.
      {6, 0, 2, "",
       "High Pass 20: weights fall from 1 over the lowest harmonics (1 for harmonics 0–19, 0.368 "
       "for harmonics 20–39, 0.135 for harmonics 40–59, … toward 0) — keeps the baseline "
       "(features broader than about 20.48 MHz), damps the lines and the noise (a smoothing)",
       "Filtered spectrum ready (High Pass 20) as the calculator result: shown as the main "
       "spectrum (\"IFFT Result\")"},
      {0, 6, 1, "3000",
       "Low Pass 3000: every weight is 0 (one step of 3000 harmonics holds all 2049 of this "
       "scan's) — the result is all zero",
       "Filtered spectrum ready (Low Pass 3000) as the calculator result: drawn on the main graph "
       "as \"Calculator result\" (the calculator shows \"IFFT\")"},
      {6, 6, 2, "40", nullptr,
       "Filtered spectrum ready (High Pass 40) as the calculator result: shown as the main "
       "spectrum (\"IFFT Result\") and as the calculator's trace (\"IFFT\")"},
  };
  for (const Case& c : cases) {
    // The data source goes back to the file before the filter reads the shown scan.
    b.drive().commit("Analy", "DATARING", 0);
    if (c.dataRing) b.drive().set("Analy", "DATARING", c.dataRing);
    b.drive().set("MATH", "MATH_SHOW", c.mathShow);
    b.dialogs->queueThreeButton(c.button, c.text);
    b.drive().press("MATH", "IFFT");
    ASSERT_EQ(b.dialogs->unexpectedCount(), 0);
    const auto& asked = b.dialogs->log.back();
    ASSERT_EQ(asked.tips.size(), 3);
    EXPECT_EQ(asked.tips[0].toStdString(), lowTip);
    EXPECT_EQ(asked.tips[1].toStdString(), filterTip(FilterKind::HighPass));
    if (c.line) EXPECT_EQ(asked.note.toStdString(), c.line) << c.text;
    EXPECT_EQ(notice(*b).toStdString(), c.status) << c.text;
  }
}

// The real dialog, driven by keys: the line under the choice follows what is typed and the
// button Tab moves to, Enter presses that button, and the run's word reaches the status line.
TEST(FftFilter, TheLineUnderTheChoiceFollowsTypingAndTheFocusedButton) {
  std::unique_ptr<Workbench> wb = assembleWorkbench(std::make_unique<QtDialogs>());
  wb->mainWindow()->show();
  ASSERT_TRUE(openDataPath(*wb, QString::fromStdString(test::sourceDir() + "/examples/demo.lwa")));
  struct Seen {
    QString first, typed, onHighPass, onLowPass, backInField;
    QString tips[3];
    bool acted = false, active = false, whole = false;
  } seen;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || seen.acted) return;
    seen.acted = true;
    auto* line = dialog->findChild<QLabel*>("choiceNote");
    auto* edit = dialog->findChild<QLineEdit*>("text");
    if (!line || !edit) return dialog->reject();
    for (int i = 0; i < 3; ++i)
      seen.tips[i] =
          dialog->findChild<QPushButton*>(QStringLiteral("button%1").arg(i + 1))->toolTip();
    // Keys go where the focus is, and focus events come only to an active window: wait for
    // it (a loaded machine activates the dialog late).
    dialog->activateWindow();
    seen.active = QTest::qWaitForWindowActive(dialog, 3000);
    if (!seen.active) return dialog->reject();
    seen.first = line->text();
    edit->setFocus();
    QTest::keyClicks(edit, "20");
    seen.typed = line->text();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // to "Low Pass"
    seen.onLowPass = line->text();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // to "High Pass"
    seen.onHighPass = line->text();
    seen.whole = line->heightForWidth(line->width()) <= line->height();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);  // back in the text field
    seen.backInField = line->text();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // presses "High Pass"
  });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
  });
  poll.start();
  watchdog.start(5000);
  ScriptDriver(*wb).press("MATH", "IFFT");
  ASSERT_TRUE(seen.acted);
  ASSERT_TRUE(seen.active) << "the dialog never became the active window";
  ASSERT_TRUE(watchdog.isActive()) << "the dialog was still open after 5 s";
  const long numFT = 4096;
  auto line = [&](FilterKind k, long h) {
    return QString::fromStdString(describeFilter(k, h, numFT, 0.1));
  };
  // Nothing typed on the first run: a low pass of 0, which leaves nothing.
  EXPECT_EQ(seen.first, line(FilterKind::LowPass, 0));
  EXPECT_EQ(seen.typed, line(FilterKind::LowPass, 20));
  EXPECT_EQ(seen.onLowPass, line(FilterKind::LowPass, 20));
  EXPECT_EQ(seen.onHighPass, line(FilterKind::HighPass, 20));
  EXPECT_TRUE(seen.whole) << "the line under the choice is cut";
  EXPECT_EQ(seen.backInField, line(FilterKind::LowPass, 20));  // Enter there is "Low Pass"
  EXPECT_EQ(seen.tips[0].toStdString(), filterTip(FilterKind::LowPass));
  EXPECT_EQ(seen.tips[1].toStdString(), filterTip(FilterKind::HighPass));
  EXPECT_EQ(seen.tips[2], "Close without filtering: the calculator result stays as it is");
  EXPECT_EQ(wb->store().document.calc.filterHarmonics, 20);
  EXPECT_TRUE(notice(*wb).startsWith("Filtered spectrum ready (High Pass 20)"))
      << notice(*wb).toStdString();
}

}  // namespace
}  // namespace mw
