/*
 * Keeps the picture in image_ and copies from it whenever the widget is painted. Each change to
 * the picture is made in the image first and then asks for a repaint, of one pixel after drawPoint
 * and of the whole widget otherwise. The image stays in Format_RGB32, which is what lets the code
 * treat a scan line as an array of QRgb.
 */
#include "gui/platform/canvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace mw {

namespace {
constexpr QRgb kWhite = 0xffffffffu;
}

Canvas::Canvas(QWidget* parent) : QWidget(parent), image_(0, 0, QImage::Format_RGB32) {}

void Canvas::setCanvasSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == image_.width() && height == image_.height()) return;
  QImage next(width, height, QImage::Format_RGB32);
  next.fill(kWhite);
  // Keep what was drawn in the part both sizes share.
  const int w = std::min(width, image_.width()), h = std::min(height, image_.height());
  // Row by row, because the two images can differ in line length: going from 100x50 to 80x70 keeps
  // 80x50.
  for (int y = 0; y < h; ++y)
    std::copy_n(reinterpret_cast<const QRgb*>(image_.constScanLine(y)), w,
                reinterpret_cast<QRgb*>(next.scanLine(y)));
  image_ = std::move(next);
  resize(width, height);
  updateGeometry();
  update();
}

void Canvas::clear() {
  image_.fill(kWhite);
  update();
}

void Canvas::setPenColor(int red, int green, int blue) {
  pen_ = qRgb(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
}

void Canvas::drawPoint(int x, int y) {
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
  reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = pen_;
  update(x, y, 1, 1);
}

void Canvas::setImage(QImage image) {
  // drawPoint writes 4-byte pixels straight into the scan lines, so another format must not get
  // into image_.
  if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
  image_ = std::move(image);
  resize(image_.size());
  updateGeometry();
  update();
}

QRgb Canvas::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return 0;
  return image_.pixel(x, y);
}

QSize Canvas::sizeHint() const { return image_.size(); }

void Canvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().window());
  // The picture lies unscaled at the widget's top left, so one rectangle serves as source and
  // target; beyond it the window colour shows.
  const QRect shown = event->rect() & image_.rect();
  if (!shown.isEmpty()) painter.drawImage(shown.topLeft(), image_, shown);
}

void Canvas::mousePressEvent(QMouseEvent* event) {
  // Rounding can land one past the edge, e.g. 99.6 becomes 100 on a picture 100 wide, hence the
  // check before the signal.
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::LeftButton && image_.rect().contains(at))
    emit pixelClicked(at.x(), at.y());
  QWidget::mousePressEvent(event);
}

}  // namespace mw
