#include "gui/status_line.h"

#include <QLabel>
#include <QStatusBar>
#include <span>

#include "core/spectrum/conditioning.h"
#include "gui/catalog_store.h"
#include "gui/workbench.h"

namespace mw {
namespace {

QLabel* addLabel(QStatusBar* bar, const char* name, bool permanent, int stretch) {
  auto* l = new QLabel(bar);
  l->setObjectName(name);
  l->setTextFormat(Qt::PlainText);
  if (permanent) {
    bar->addPermanentWidget(l, stretch);
  } else {
    bar->addWidget(l, stretch);
  }
  return l;
}

}  // namespace

StatusLine::StatusLine(QStatusBar* bar) {
  notice_ = addLabel(bar, "statusNotice", false, 1);
  pointer_ = addLabel(bar, "statusPointer", true, 0);
  counts_ = addLabel(bar, "statusCounts", true, 0);
  pointer_->setToolTip("Position of the mouse pointer over the graph: frequency (MHz) and y");
  counts_->setToolTip(
      "Points of the scan inside the displayed frequency range, and catalog lines in view for "
      "each open catalog slot");
  // Room for a long frequency, so the bar does not jump as the pointer moves.
  pointer_->setMinimumWidth(pointer_->fontMetrics().horizontalAdvance(
      "x = 1234567.8901 MHz   y = -1.23456e-05  "));
}

void StatusLine::showPointer(double x, double y) {
  pointer_->setText(QStringLiteral("x = %1 MHz   y = %2")
                        .arg(QString::number(x, 'f', 4), QString::number(y, 'g', 6)));
}

void StatusLine::clearPointer() { pointer_->clear(); }
void StatusLine::showNotice(const QString& text) { notice_->setText(text); }
void StatusLine::clearNotice() { notice_->clear(); }
QString StatusLine::pointerText() const { return pointer_->text(); }
QString StatusLine::countsText() const { return counts_->text(); }
QString StatusLine::noticeText() const { return notice_->text(); }

void showLineLimitNotice(Workbench& wb, const std::string& path, int maxLines) {
  wb.statusLine().showNotice(
      QStringLiteral("Only the first %1 lines of %2 were read: Settings > Max File Size sets the "
                     "line limit")
          .arg(maxLines)
          .arg(QString::fromStdString(path)));
}

void showViewCounts(Workbench& wb) {
  const Store& s = wb.store();
  long points = 0;
  if (s.scan.complete()) {
    const IndexRange r =
        visibleIndices(std::span<const double>(s.scan.x(), static_cast<std::size_t>(s.scan.points)),
                       s.scan.xLayout, s.xlo(), s.xhi());
    points = r.empty() ? 0 : r.i1 - r.i0 + 1;
  }
  QString text = QStringLiteral("Points in view: %1").arg(points);
  QString lines;
  const CatalogStore& cs = wb.catalogs();
  for (int k = 0; k < CatalogStore::kSlots; ++k) {
    const CatalogSlot& slot = cs.bySlot[k];
    if (slot.lineCount() == 0) continue;
    lines += QStringLiteral("  %1: %2").arg(k + 1).arg(slot.plainInView() + slot.harmonicInView());
  }
  if (!lines.isEmpty()) text += QStringLiteral("   Catalog lines in view by slot:") + lines;
  wb.statusLine().counts_->setText(text);
}

}  // namespace mw
