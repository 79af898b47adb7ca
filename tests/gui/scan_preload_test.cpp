#include "gui/scan_preload.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <QProcess>

#include "core/formats/two_column.h"
#include "gui/data_session.h"
#include "gui_support.h"
#include "test_support.h"

namespace mw {
namespace {

std::string twoColumnText(int points, double scale) {
  std::string t = "preloaded scan\n";
  for (int i = 0; i < points; ++i)
    t += std::to_string(1000 + i) + "\t" + std::to_string(scale * (i % 3)) + "\n";
  return t;
}

// The early read gives what reading the file then would give, once, and only for the path
// and line limit it was started with.
TEST(ScanPreload, GivesTheFilesScanOnceForItsPathAndLimit) {
  const std::string path = test::writeTemp("early.dat", twoColumnText(500, 1.5));
  const Result<ScanRead> direct = readTwoColumn(test::slurp(path), 300);
  ASSERT_TRUE(direct);

  std::unique_ptr<ScanPreload> p = ScanPreload::start(path, 300);
  ASSERT_TRUE(p);
  std::optional<ScanRead> got = p->take(path, 300);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->scan.pointCount, direct->scan.pointCount);
  EXPECT_EQ(got->scan.header, "preloaded scan");
  EXPECT_TRUE(got->truncated);
  EXPECT_TRUE(std::equal(got->scan.xy.begin(), got->scan.xy.end(), direct->scan.xy.begin(),
                         direct->scan.xy.end()));
  EXPECT_FALSE(p->take(path, 300));  // spent

  struct Case {
    const char* what;
    std::string path;
    int maxLines;
  } others[] = {{"another limit", path, 3000000}, {"another path", path + ".x", 300}};
  for (const Case& c : others) {
    std::unique_ptr<ScanPreload> q = ScanPreload::start(path, 300);
    ASSERT_TRUE(q);
    EXPECT_FALSE(q->take(c.path, c.maxLines)) << c.what;
  }
  // Not a two-column name: nothing is read early. A file that is not there gives nothing.
  EXPECT_FALSE(ScanPreload::start(test::writeTemp("early.lwa", "x\n"), 300));
  const std::string gone = test::tempDir() + "/missing.dat";
  std::unique_ptr<ScanPreload> m = ScanPreload::start(gone, 300);
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->take(gone, 300));
}

// A file changed after the early read began is read again when it is opened.
TEST(ScanPreload, AFileChangedSinceGivesNothing) {
  const std::string path = test::writeTemp("changing.dat", twoColumnText(50, 1.0));
  std::unique_ptr<ScanPreload> p = ScanPreload::start(path, 3000000);
  ASSERT_TRUE(p);
  test::writeTemp("changing.dat", twoColumnText(60, 1.0));
  EXPECT_FALSE(p->take(path, 3000000));
}

// Opening the path the program was started with takes the early read: here the file was
// replaced by one of the same size and time stamp, so only the early read still shows the
// first values.
TEST(ScanPreload, OpeningThatPathTakesTheEarlyRead) {
  const std::string path = test::writeTemp("startup.dat", twoColumnText(40, 2.0));
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  std::unique_ptr<ScanPreload> early = ScanPreload::start(path, kDefaultMaxLines);
  ASSERT_TRUE(early);
  early->wait();
  test::Bench b;
  b->setScanPreload(std::move(early));
  const std::string swapped = twoColumnText(40, 3.0);
  ASSERT_EQ(swapped.size(), test::slurp(path).size());
  test::writeTemp("startup.dat", swapped);
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

  ASSERT_TRUE(openDataPath(*b, QString::fromStdString(path)));
  const Store& s = b.store();
  ASSERT_EQ(s.document.scan.pointCount, 40);
  EXPECT_EQ(s.document.scan.shownY()[1],
            2.0);  // the early read's value, not the replaced file's 3.0
  EXPECT_EQ(s.document.texts.dataHeader, "preloaded scan");
  // The early read is spent: opening again reads the file.
  ASSERT_TRUE(openDataPath(*b, QString::fromStdString(path)));
  EXPECT_EQ(s.document.scan.shownY()[1], 3.0);
}

// The program started on a two-column file draws it.
TEST(ScanPreload, ProgramStartedOnATwoColumnFileDrawsIt) {
  const std::string path = test::writeTemp("program.dat", twoColumnText(2000, 1.0));
  const QString png = QString::fromStdString(test::tempDir() + "/program.png");
  QProcess p;
  ASSERT_TRUE(test::runScreenshot(p, png, QString::fromStdString(path)));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QImage img(png);
  ASSERT_FALSE(img.isNull());
  long scanPixels = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) scanPixels += (img.pixel(x, y) & 0xFFFFFF) == 0x660000;
  EXPECT_GT(scanPixels, 200);

  // A screenshot that cannot be written is an error naming the file.
  const QString bad = QString::fromStdString(test::tempDir() + "/no/folder/x.png");
  ASSERT_TRUE(test::runScreenshot(p, bad, QString::fromStdString(path)));
  EXPECT_EQ(p.exitCode(), 1);
  EXPECT_TRUE(p.readAllStandardError().contains(bad.toUtf8() + ": cannot write the PNG file"));
}

}  // namespace
}  // namespace mw
