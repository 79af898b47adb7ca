// The threshold field keeps enough decimals for the view's y range: a scan of values below
// 0.001 can be given a threshold between its peaks by typing it.
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QtTest/QTest>
#include <cmath>
#include <string>

#include "gui/gui_support.h"
#include "gui/platform/check_list.h"
#include "gui/platform/widgets.h"
#include "gui/status_line.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

// 2000 points from 100 MHz, 0.1 MHz apart: three Gaussian lines of 0.0003, 0.0006 and 0.0009
// on a zero baseline.
std::string smallScan() {
  std::string text = "small lines\n";
  for (int i = 0; i < 2000; ++i) {
    double y = 0;
    for (int k = 1; k <= 3; ++k)
      y += 0.0003 * k * std::exp(-0.5 * std::pow((i - 500 * k) / 5.0, 2));
    char line[64];
    std::snprintf(line, sizeof line, "%.4f %.9f\n", 100.0 + 0.1 * i, y);
    text += line;
  }
  return test::writeTemp("small_lines.dat", text);
}

QDoubleSpinBox* thresholdField(Bench& b) {
  return b->ctrl("Analy", "THRESHOLD")->findChild<QDoubleSpinBox*>();
}

TEST(ThresholdPrecision, AScanOfSmallValuesTakesATypedThresholdBetweenItsLines) {
  Bench b;
  test::openFile(b, smallScan());
  b.drive().commit("SCALING", "FITYDATA", 1);  // the y range becomes the data's, 0 .. 0.0009
  QDoubleSpinBox* field = thresholdField(b);
  ASSERT_NE(field, nullptr);
  EXPECT_GE(field->decimals(), 6);
  // Typed as a user types it, then Enter.
  auto* edit = field->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, "0.00045");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(b.drive().val("Analy", "THRESHOLD"), 0.00045);
  // Only the two lines above it are listed.
  auto* list = qobject_cast<CheckList*>(b->ctrl("Lines", "PEAKLIST"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 2);
  EXPECT_NEAR(list->value(0), 200.0, 0.05);
  EXPECT_NEAR(list->value(1), 250.0, 0.05);

  // Saved in a workspace and opened again, the threshold comes back as typed, with no word of
  // it lying outside the view.
  const std::string ws = test::tempDir() + "/small_lines.mwb";
  b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(ws));
  b.drive().menu("SaveWorkspaceAs");
  Bench again;
  again.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(ws));
  again.drive().menu("OpenWorkspace");
  EXPECT_DOUBLE_EQ(again.drive().val("Analy", "THRESHOLD"), 0.00045);
  EXPECT_FALSE(again->statusLine().noticeText().contains("outside"))
      << again->statusLine().noticeText().toStdString();
  EXPECT_EQ(qobject_cast<CheckList*>(again->ctrl("Lines", "PEAKLIST"))->count(), 2);
  EXPECT_TRUE(b.dialogs->allAnswered());
  EXPECT_EQ(again.dialogs->unexpectedCount(), 0);
}

TEST(ThresholdPrecision, AScanOfHundredsKeepsThreeDecimals) {
  Bench b;
  test::openFile(b, test::sourceDir() + "/examples/demo.lwa");
  EXPECT_EQ(thresholdField(b)->decimals(), 3);
  b.drive().commit("Analy", "THRESHOLD", 123.4567);
  EXPECT_DOUBLE_EQ(b.drive().val("Analy", "THRESHOLD"), 123.457);
}

}  // namespace
}  // namespace mw
