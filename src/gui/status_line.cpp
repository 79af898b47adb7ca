/*
 * Puts three labels on a status bar and rewrites their text on request. The labels are children of
 * the bar, which deletes them, so the text methods may be called only while the bar exists.
 */
#include "gui/status_line.h"

#include <QLabel>
#include <QStatusBar>
#include <span>

namespace mw {
namespace {

QLabel* addLabel(QStatusBar* bar, const char* name, bool permanent, int stretch) {
  auto* l = new QLabel(bar);
  l->setObjectName(name);
  // Plain text shows a notice containing "<" or "&" literally instead of as markup.
  l->setTextFormat(Qt::PlainText);
  if (permanent) {
    // Permanent widgets sit at the right and stay visible during the bar's temporary messages,
    // which cover ordinary ones.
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
  pointer_->setMinimumWidth(
      pointer_->fontMetrics().horizontalAdvance("x = 1234567.8901 MHz   y = -1.23456e-05  "));
}

// Four fixed decimals for x, six significant digits for y: 0.0000123456 shows as 1.23456e-05.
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

void StatusLine::showCounts(const QString& text) { counts_->setText(text); }

}  // namespace mw
