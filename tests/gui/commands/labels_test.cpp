// Labels of the checked lines sit on their lines at any scale of the scan, one per frequency,
// and stay until removed.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QAbstractButton>
#include <QTest>
#include <map>
#include <string>

#include "core/lines/line_list.h"
#include "gui/gui_support.h"
#include "gui/platform/check_list.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

// The labels on the graph: their text and where they sit (MHz, y).
std::map<std::string, QPointF> labelsOnGraph(Bench& b) {
  std::map<std::string, QPointF> out;
  int count = 0;
  for (int i = 0; i < b.graph().itemCount(); ++i)
    if (auto* t = qobject_cast<QCPItemText*>(b.graph().item(i))) {
      out[t->text().toStdString()] = t->position->coords();
      ++count;
    }
  EXPECT_EQ(count, static_cast<int>(out.size())) << "a frequency carries two labels";
  return out;
}

TEST(GraphLabels, SitOnTheirLinesOncePerFrequencyAndStayUntilErased) {
  Bench b;
  b.dialogs->queueFile(Dialogs::kExisting,
                       QString::fromStdString(test::sourceDir() + "/examples/demo.mwb"));
  b.drive().menu("OpenWorkspace");
  const PeakStore& peaks = b.store().document.lineLists.peaks;
  ASSERT_EQ(peaks.size(), 10u);
  b.drive().press("Analy", "ShowLines");
  auto* list = qobject_cast<CheckList*>(b->ctrl("Lines", "PEAKLIST"));
  auto* label = qobject_cast<QAbstractButton*>(b->ctrl("Lines", "Label"));
  ASSERT_TRUE(list && label);
  QTest::mouseClick(label, Qt::LeftButton);  // labels on
  ASSERT_EQ(label->text(), "Label");
  for (int i = 0; i < 10; ++i) list->setChecked(i, true);
  b->invoke("Plot_picks");

  // The demo's lines reach 1050: each label at 0.9 x its amplitude, none pinned at 90.
  const double top = b.store().yhi();
  ASSERT_GT(top, 1000.0);
  auto labels = labelsOnGraph(b);
  ASSERT_EQ(labels.size(), 10u);
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    const QPointF at = labels.at(graphLabelText(peaks.frequency(i)));
    EXPECT_DOUBLE_EQ(at.x(), peaks.frequency(i));
    EXPECT_DOUBLE_EQ(at.y(), std::min(0.9 * peaks.amplitude(i), 0.9 * top)) << i;
    EXPECT_GT(at.y(), 300.0);
  }

  // Labelled again, unchecked, zoomed: the same ten labels.
  b->invoke("Plot_picks");
  list->setChecked(3, false);
  b->invoke("Plot_picks");
  b.drive().menu("ZIP");
  EXPECT_EQ(labelsOnGraph(b).size(), 10u);

  // Erase removes them.
  QTest::mouseClick(qobject_cast<QAbstractButton*>(b->ctrl("Analy", "ERASER")), Qt::LeftButton);
  EXPECT_TRUE(labelsOnGraph(b).empty());
}

}  // namespace
}  // namespace mw
