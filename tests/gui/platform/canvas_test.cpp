/*
 * Draws single points on a canvas that is never put on screen and reads them back through pixel(),
 * the whole image or a grab of the widget. Each test sets the size before it draws, and the pen
 * colour holds for the points that follow until it is set again.
 */
#include "gui/platform/canvas.h"

#include <gtest/gtest.h>

namespace mw {
namespace {

// Fully opaque, like the colours from qRgb(), so it can be compared with them directly.
constexpr QRgb kWhite = 0xffffffffu;

TEST(Canvas, PointsReadBackInPenColourOriginTopLeft) {
  Canvas canvas;
  canvas.setCanvasSize(20, 10);
  EXPECT_EQ(canvas.canvasWidth(), 20);
  EXPECT_EQ(canvas.canvasHeight(), 10);
  canvas.clear();
  canvas.setPenColor(255, 0, 0);
  canvas.drawPoint(0, 0);
  canvas.setPenColor(0, 128, 255);
  canvas.drawPoint(19, 9);
  canvas.drawPoint(3, 7);

  EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(canvas.pixel(19, 9), qRgb(0, 128, 255));
  EXPECT_EQ(canvas.pixel(3, 7), qRgb(0, 128, 255));
  EXPECT_EQ(canvas.pixel(7, 3), kWhite);  // x and y not swapped
  EXPECT_EQ(canvas.pixel(1, 0), kWhite);
}

TEST(Canvas, ClearMakesEverythingWhite) {
  Canvas canvas;
  canvas.setCanvasSize(5, 5);
  canvas.setPenColor(10, 20, 30);
  for (int i = 0; i < 5; ++i) canvas.drawPoint(i, i);
  canvas.clear();
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(canvas.pixel(x, y), kWhite) << x << "," << y;
}

TEST(Canvas, OutOfRangePointsAreIgnored) {
  Canvas canvas;
  canvas.setCanvasSize(4, 3);
  canvas.clear();
  canvas.setPenColor(0, 0, 0);
  const QImage before = canvas.image();
  // Comparing whole images also catches a point that wraps round: in a row of 4, (4, 0) taken as
  // offset 4 would land on (0, 1).
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {4, 3}, {-5, 100}})
    canvas.drawPoint(x, y);
  EXPECT_EQ(canvas.image(), before);
  // Outside the canvas the answer is 0 with zero alpha, which differs even from a black point,
  // 0xff000000.
  EXPECT_EQ(canvas.pixel(4, 0), 0u);
  EXPECT_EQ(canvas.pixel(-1, -1), 0u);
}

TEST(Canvas, PenComponentsAreForcedIntoRange) {
  Canvas canvas;
  canvas.setCanvasSize(1, 1);
  canvas.setPenColor(300, -4, 128);
  canvas.drawPoint(0, 0);
  EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 0, 128));
}

TEST(Canvas, ResizeKeepsSharedPartAndWhitensNewArea) {
  Canvas canvas;
  canvas.setCanvasSize(3, 3);
  canvas.setPenColor(1, 2, 3);
  canvas.drawPoint(1, 1);
  canvas.drawPoint(2, 2);
  // Narrower and taller at once: (1, 1) fits both sizes, (2, 2) falls off the right edge, and row
  // 4 is new.
  canvas.setCanvasSize(2, 5);
  EXPECT_EQ(canvas.canvasWidth(), 2);
  EXPECT_EQ(canvas.canvasHeight(), 5);
  EXPECT_EQ(canvas.pixel(1, 1), qRgb(1, 2, 3));
  EXPECT_EQ(canvas.pixel(0, 4), kWhite);
  EXPECT_EQ(canvas.pixel(2, 2), 0u);  // now outside

  canvas.setCanvasSize(-3, 2);
  EXPECT_EQ(canvas.canvasWidth(), 0);
  canvas.drawPoint(0, 0);  // nothing to draw on, and no crash
}

TEST(Canvas, PaintedWidgetShowsTheImage) {
  Canvas canvas;
  canvas.setCanvasSize(6, 4);
  canvas.clear();
  canvas.setPenColor(0, 200, 0);
  canvas.drawPoint(5, 3);
  // RGB32 reads back with alpha ff, so the pixels compare equal to qRgb() whatever format the grab
  // had.
  const QImage shot = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_GE(shot.width(), 6);
  ASSERT_GE(shot.height(), 4);
  EXPECT_EQ(shot.pixel(5, 3), qRgb(0, 200, 0));
  EXPECT_EQ(shot.pixel(0, 0), kWhite);
}

}  // namespace
}  // namespace mw
