// A pixel canvas: the program sets individual points in a chosen colour (origin top left) and
// the widget shows them. The picture lives in an image, so it survives repaints.
#pragma once

#include <QImage>
#include <QWidget>

namespace mw {

class Canvas : public QWidget {
  Q_OBJECT

 public:
  explicit Canvas(QWidget* parent = nullptr);

  // Size of the drawing area in pixels; negative sizes count as 0. Points already drawn inside
  // the new size are kept, the rest of the area is white.
  void setCanvasSize(int width, int height);
  int canvasWidth() const { return image_.width(); }
  int canvasHeight() const { return image_.height(); }

  // Whole area to white.
  void clear();
  // Pen colour for the following points; each component is forced into 0..255.
  void setPenColor(int red, int green, int blue);
  QRgb penColor() const { return pen_; }
  // Sets pixel (x, y) to the pen colour; points outside the area are ignored.
  void drawPoint(int x, int y);

  // Replaces the whole picture (and the size) with an image drawn elsewhere in one pass, so a
  // large picture is not set point by point through the widget.
  void setImage(QImage image);

  // Colour of pixel (x, y) (opaque); 0 outside the area.
  QRgb pixel(int x, int y) const;
  const QImage& image() const { return image_; }

  QSize sizeHint() const override;

 signals:
  // A left press on pixel (x, y) of the picture.
  void pixelClicked(int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QImage image_;
  QRgb pen_ = qRgb(0, 0, 0);
};

}  // namespace mw
