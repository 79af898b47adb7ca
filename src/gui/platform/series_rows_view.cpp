/*
 * Shows a ready-made picture of stacked rows with labels and turns mouse, key and wheel input into
 * signals, leaving the response to whoever is connected. setRows() stores what paintEvent() draws,
 * and its row height is also what turns a mouse y into a row. A left press opens a gesture by
 * setting pressRow_, moves extend it, and the release closes it and decides between click and
 * drag.
 */
#include "gui/platform/series_rows_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

namespace mw {

namespace {
constexpr int kDragPixels = 4;  // a press that moves less than this is a click
}

SeriesRowsView::SeriesRowsView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(200, 120);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void SeriesRowsView::setRows(QImage picture, QStringList labels, int rowHeight) {
  picture_ = std::move(picture);
  labels_ = std::move(labels);
  // At least 1, because mousePressEvent() divides by it.
  rowHeight_ = std::max(1, rowHeight);
  update();
}

int SeriesRowsView::rowsThatFit(int rowHeight) const {
  return std::max(1, height() / std::max(1, rowHeight));
}

QSize SeriesRowsView::sizeHint() const { return {640, 480}; }

void SeriesRowsView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  if (!picture_.isNull()) p.drawImage(0, 0, picture_);
  QFont f = p.font();
  // A quarter of the row height, kept within 6 to 9 points: 28 pixels give 7, 40 give 9.
  f.setPointSizeF(std::max(6.0, std::min(9.0, rowHeight_ / 4.0)));
  p.setFont(f);
  p.setPen(QColor(60, 60, 60));
  for (int r = 0; r < labels_.size(); ++r)
    p.drawText(QRect(4, r * rowHeight_ + 1, width() - 8, rowHeight_ - 2),
               Qt::AlignLeft | Qt::AlignTop, labels_[r]);
  if (dragging_ && pressRow_ >= 0) {
    const int a = std::min(pressX_, dragX_), b = std::max(pressX_, dragX_);
    p.fillRect(QRect(a, pressRow_ * rowHeight_, b - a, rowHeight_ - 1), QColor(40, 120, 220, 60));
  }
}

void SeriesRowsView::mousePressEvent(QMouseEvent* e) {
  setFocus();
  if (e->button() != Qt::LeftButton) return;
  pressRow_ = static_cast<int>(e->position().y()) / rowHeight_;
  pressX_ = dragX_ = static_cast<int>(e->position().x());
  dragging_ = false;
}

void SeriesRowsView::mouseMoveEvent(QMouseEvent* e) {
  if (pressRow_ < 0) return;
  dragX_ = static_cast<int>(e->position().x());
  // Once set it stays set until the release, so a drag that returns to its start is still a drag.
  if (std::abs(dragX_ - pressX_) >= kDragPixels) dragging_ = true;
  update();
}

void SeriesRowsView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || pressRow_ < 0) return;
  const int row = pressRow_;
  const double w = std::max(1, width());
  dragX_ = static_cast<int>(e->position().x());
  const bool drag = dragging_ || std::abs(dragX_ - pressX_) >= kDragPixels;
  // Reset before the signals, so a slot finds no gesture in progress; row keeps the value they
  // need.
  pressRow_ = -1;
  dragging_ = false;
  update();
  // Dragging left gives a first fraction greater than the second. At width 400, a press at 100
  // released at 500 gives 0.25 and 1.0.
  if (drag)
    emit rowDragged(row, std::clamp(pressX_ / w, 0.0, 1.0), std::clamp(dragX_ / w, 0.0, 1.0));
  else
    emit rowClicked(row, std::clamp(pressX_ / w, 0.0, 1.0));
}

void SeriesRowsView::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Plus:
    case Qt::Key_Minus:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      emit keyCommand(e->key() == Qt::Key_Enter ? Qt::Key_Return : e->key());
      return;
    case Qt::Key_Equal:  // + without Shift on most keyboards
      emit keyCommand(Qt::Key_Plus);
      return;
    default:
      QWidget::keyPressEvent(e);
  }
}

void SeriesRowsView::wheelEvent(QWheelEvent* e) {
  // Some devices send small angles, so the rest is carried over: 50, 50 and 50 add up to 150, one
  // step with 30 kept.
  wheelAngle_ += e->angleDelta().y();
  const int steps = wheelAngle_ / 120;
  wheelAngle_ -= steps * 120;
  if (steps != 0) emit wheelSteps(steps);
  e->accept();
}

void SeriesRowsView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  emit resized();
}

}  // namespace mw
