// Figures: File > Export > "Graph Image…" as PNG, SVG and PDF at the size and resolution
// asked, its refusals, and Edit > "Copy Graph".
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <cmath>
#include <csignal>

#include "gui/gui_support.h"
#include "gui/status_line.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

// Loads the scan through the menu, which leaves one entry in the dialog log that later counts must
// include. A failed ASSERT returns from this helper only; the calling test runs on.
void openDemo(Bench& b) {
  b.dialogs->queueFile(Dialogs::kExisting,
                       QString::fromStdString(test::sourceDir() + "/examples/demo.lwa"));
  b.drive().menu("OD");
  ASSERT_GT(b.store().document.scan.pointCount, 0);
}

// Deletes what an earlier run left under this name, so a picture found there later comes from the
// current test.
QString tempPath(const char* name) {
  const QString p = QString::fromStdString(test::tempDir() + "/" + name);
  QFile::remove(p);
  return p;
}

// A file that cannot be opened gives an empty array, so the caller's content checks fail in the
// ordinary way.
QByteArray slurp(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Queues one answer for each of the two dialogs the command opens, the size first and then the
// file, before the command starts.
void exportImage(Bench& b, const FigureSize& size, const QString& path) {
  b.dialogs->queueFigureSize(true, size);
  b.dialogs->queueFile(Dialogs::kNewFile, path);
  b.drive().menu("FEGI");
}

TEST(GraphImage, PngAtTheAskedSizeAndResolutionShowsTheScan) {
  Bench b;
  openDemo(b);
  const QString png = tempPath("graph.png");
  exportImage(b, {800, 500, 192}, png);
  EXPECT_TRUE(b.dialogs->allAnswered());
  EXPECT_TRUE(b.dialogs->messages.empty());
  QImage img(png);
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(800, 500));
  // The resolution is stored in whole dots per metre: 192 dpi is about 7559, and 7559 * 0.0254
  // gives 191.9986. The tolerance covers this rounding.
  EXPECT_NEAR(img.dotsPerMeterX() * 0.0254, 192, 0.5);
  // The scan's colour is drawn, on white.
  const QColor scan(0x66, 0x00, 0x00);
  // Only pixels of exactly this colour count. Edge pixels blended with the background do not
  // match, so the limit of 100 is kept low.
  int scanPixels = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) scanPixels += QColor(img.pixel(x, y)) == scan;
  EXPECT_GT(scanPixels, 100);
  EXPECT_EQ(QColor(img.pixel(2, 2)), QColor(Qt::white));
  EXPECT_TRUE(b->statusLine().noticeText().contains("graph.png"));
  // The size asked is the preset of the next export.
  const QString svg = tempPath("again.svg");
  exportImage(b, {900, 600, 100}, svg);
  ASSERT_EQ(b.dialogs->log.size(), 5u);  // the data file, then size and file twice
  // Entries 0 to 4 are data file, size, file, size, file, so 3 is the second size dialog. Its
  // figure holds what was offered, 800 x 500, and not the 900 x 600 given as the answer.
  const FigureSize offered = b.dialogs->log[3].figure;
  EXPECT_EQ(b.dialogs->log[3].kind, "figureSize");
  EXPECT_EQ(offered.width, 800);
  EXPECT_EQ(offered.height, 500);
  EXPECT_EQ(offered.dpi, 192);
}

TEST(GraphImage, SvgAndPdfCarryThePhysicalSize) {
  Bench b;
  openDemo(b);
  // The upper-case ending checks that the type is recognised whatever the case of the extension.
  const QString svg = tempPath("graph.svg"), pdf = tempPath("graph.PDF");
  exportImage(b, {1500, 900, 150}, svg);
  exportImage(b, {1500, 900, 150}, pdf);
  EXPECT_TRUE(b.dialogs->messages.empty());
  const QByteArray s = slurp(svg);
  ASSERT_TRUE(s.contains("<svg")) << s.left(200).toStdString();
  // 1500 pixels at 150 dpi: 10 inches = 254 mm.
  const auto w = QRegularExpression(R"(width="([\d.]+)mm")").match(QString::fromLatin1(s));
  ASSERT_TRUE(w.hasMatch());
  EXPECT_NEAR(w.captured(1).toDouble(), 254, 1);
  EXPECT_TRUE(s.contains("<text") || s.contains("<path"));
  const QByteArray p = slurp(pdf);
  ASSERT_TRUE(p.startsWith("%PDF"));
  const auto box =
      QRegularExpression(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])").match(QString::fromLatin1(p));
  ASSERT_TRUE(box.hasMatch());
  EXPECT_NEAR(box.captured(1).toDouble(), 720, 1);  // 10 inches of 72 points
  // 900 pixels at 150 dpi are 6 inches, and 6 * 72 gives 432 points.
  EXPECT_NEAR(box.captured(2).toDouble(), 432, 1);
}

TEST(GraphImage, BadSizesAndUnknownTypesAreRefusedWithAMessage) {
  struct Case {
    FigureSize size;
    // A bad size is refused before the file dialog opens, so those cases queue no path. The type
    // and the folder can be judged only after a path has been chosen.
    const char* file;  // nullptr: no file is asked
    const char* says;
  } cases[] = {
      {{8, 500, 96}, nullptr, "between 16 and 20000 pixels"},
      {{800, 20001, 96}, nullptr, "between 16 and 20000 pixels"},
      {{800, 500, 9999}, nullptr, "between 36 and 2400 dpi"},
      {{800, 500, 96}, "graph.bmp", ".png, .svg or .pdf"},
      {{800, 500, 96}, "no/such/folder/graph.png", "cannot be written"},
  };
  for (const Case& c : cases) {
    Bench b;
    openDemo(b);
    b.dialogs->queueFigureSize(true, c.size);
    QString path;
    if (c.file) {
      path = QString::fromStdString(test::tempDir() + "/" + c.file);
      b.dialogs->queueFile(Dialogs::kNewFile, path);
    }
    b.drive().menu("FEGI");
    EXPECT_TRUE(b.dialogs->allAnswered()) << c.says;
    ASSERT_EQ(b.dialogs->messages.size(), 1u) << c.says;
    EXPECT_EQ(b.dialogs->messages[0].title, "Graph Image");
    EXPECT_TRUE(b.dialogs->messages[0].text.contains(c.says))
        << b.dialogs->messages[0].text.toStdString();
    if (c.file) {
      EXPECT_TRUE(b.dialogs->messages[0].text.contains(path));
      // Either no file or an empty one passes; what must not be there is picture data.
      EXPECT_FALSE(QFile::exists(path) && QFile(path).size() > 0);
    }
  }
}

// A figure that cannot be written whole (a file-size limit, as a full disk would) leaves the
// picture that was there as it was, in every type, and says why.
TEST(GraphImage, AFailedWriteKeepsTheOldPicture) {
  for (const char* name : {"kept.png", "kept.svg", "kept.pdf"}) {
    Bench b;
    openDemo(b);
    const QString path = tempPath(name);
    // The content need not be a real image, because only its bytes are compared afterwards.
    const QByteArray old = "the picture of yesterday\n";
    {
      // The inner block closes the file, which flushes the old content to disk before the size
      // limit is lowered.
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(old);
    }
    // By default SIGXFSZ ends the process. When it is ignored, the write fails with EFBIG instead,
    // whose text is the "File too large" expected below.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. An unprivileged process may raise it again up to the hard
    // limit, but could not raise a lowered hard limit.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    exportImage(b, {1600, 1000, 150}, path);
    // The limit holds for the whole process, so it is lifted before any check can write output or
    // end the test.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(b.dialogs->messages.size(), 1u) << name;
    EXPECT_TRUE(b.dialogs->messages[0].text.contains("cannot be written"))
        << b.dialogs->messages[0].text.toStdString();
    EXPECT_TRUE(b.dialogs->messages[0].text.contains("File too large"))
        << b.dialogs->messages[0].text.toStdString();
    EXPECT_EQ(slurp(path), old) << name;
  }
}

TEST(CopyGraph, PutsThePictureOnTheClipboard) {
  Bench b;
  openDemo(b);
  b->mainWindow()->resize(1000, 700);
  // The window is shown and its pending events handled first, so that the graph has its final size
  // when it is copied and measured.
  b->show();
  QApplication::processEvents();
  // An image already on the clipboard would otherwise pass for the copied one.
  QGuiApplication::clipboard()->clear();
  b.drive().menu("ECG");
  const QImage img = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(img.isNull());
  // The picture is in device pixels: a graph 800 wide on a screen with ratio 2 gives an image 1600
  // wide.
  EXPECT_EQ(img.size(), b.graph().size() * b.graph().devicePixelRatioF());
  EXPECT_EQ(b->menuItem("ECG")->shortcut(), QKeySequence("Ctrl+Shift+C"));
}

}  // namespace
}  // namespace mw
