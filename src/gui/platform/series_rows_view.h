// The rows of the "Series" dock: a picture drawn elsewhere (the stacked rows, one strip of the
// spectrum each) with a label over each row, and the gestures on it: a click on a row, a drag
// over part of a row, Up/Down, +/-, Enter and the wheel, each told as a signal in the row's
// own terms (row index, fraction of the row's width from its left edge).
#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>

namespace mw {

class SeriesRowsView : public QWidget {
  Q_OBJECT

 public:
  explicit SeriesRowsView(QWidget* parent = nullptr);

  // The picture (rowHeight pixels a row) and the label of each row, drawn at its top left.
  void setRows(QImage picture, QStringList labels, int rowHeight);
  const QImage& picture() const { return picture_; }
  const QStringList& labels() const { return labels_; }
  int rowHeight() const { return rowHeight_; }
  // Rows that fit in the widget's height, at least one.
  int rowsThatFit(int rowHeight) const;

  QSize sizeHint() const override;

 signals:
  void rowClicked(int row, double fraction);
  void rowDragged(int row, double fromFraction, double toFraction);
  // Qt::Key_Up, Key_Down, Key_Plus, Key_Minus, Key_Return.
  void keyCommand(int key);
  // Wheel steps over the rows: positive away from the user (narrower rows).
  void wheelSteps(int steps);
  void resized();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QImage picture_;
  QStringList labels_;
  int rowHeight_ = 40;
  int pressRow_ = -1;
  int pressX_ = 0, dragX_ = 0;
  bool dragging_ = false;
  int wheelAngle_ = 0;  // eighths of a degree not yet a whole step
};

}  // namespace mw
