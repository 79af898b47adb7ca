// A long read of a data file shows its percentage in the status bar while it runs, and the bar
// goes when it ends; a small file shows none.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QObject>
#include <QProgressBar>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "gui/gui_support.h"
#include "gui/read_progress.h"
#include "gui/status_line.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

// A two-column scan of n points, written straight to the file (tens of megabytes).
std::string writeBigScan(const std::string& name, int n) {
  // The numbers are regular, so the size is easy to foresee: frequency climbs by 0.01 per line,
  // and i % 97 keeps the second column between 0 and 96 * 0.125 = 12. A line takes 21 or 22 bytes,
  // so 2,500,000 of them make over 50 MB, while 4,000 make less than 90 kB.
  const std::string path = test::tempDir() + "/" + name;
  std::ofstream f(path, std::ios::binary);
  f << "a long scan\n";
  char line[64];
  for (int i = 0; i < n; ++i) {
    const int len = std::snprintf(line, sizeof line, "%.4f %.6f\n", 100000.0 + 0.01 * i,
                                  static_cast<double>(i % 97) * 0.125);
    f.write(line, len);
  }
  return path;
}

// What the status bar's progress showed while a file was opened.
struct Seen {
  std::vector<int> values;
  std::vector<QString> texts;
};

Seen openWatchingTheBar(Bench& b, const std::string& path) {
  auto* bar = b->mainWindow()->findChild<QProgressBar*>("statusProgress");
  // EXPECT and an early return, because gtest's ASSERT macros work only in functions returning
  // void.
  EXPECT_NE(bar, nullptr);
  Seen seen;
  if (!bar) return seen;
  const QMetaObject::Connection c =
      QObject::connect(bar, &QProgressBar::valueChanged, [&seen, bar](int v) {
        // isHidden() is about the bar's own hide state, so values are still recorded if the main
        // window itself is not on screen.
        if (bar->isHidden()) return;  // the reset when it goes
        seen.values.push_back(v);
        seen.texts.push_back(bar->text());
      });
  test::openFile(b, path);
  // The lambda holds a reference to the local seen, so the connection must end before this
  // function returns.
  QObject::disconnect(c);
  return seen;
}

struct ShowAtOnce {
  // Initialised before the constructor body runs, so it holds the earlier delay, not the 0 set
  // there. The destructor puts it back even when an ASSERT leaves the test early.
  int was = readProgressDelayMs();
  ShowAtOnce() { setReadProgressDelayMs(0); }
  ~ShowAtOnce() { setReadProgressDelayMs(was); }
};

TEST(LoadProgress, ABigDataFileShowsItsPercentageInTheStatusBarUntilItIsRead) {
  ShowAtOnce atOnce;
  Bench b;
  const int n = 2500000;
  const Seen seen = openWatchingTheBar(b, writeBigScan("big_scan.txt", n));
  ASSERT_EQ(b.store().document.scan.pointCount, n);
  ASSERT_FALSE(seen.values.empty()) << "no progress was shown while 2.5 million lines were read";
  for (std::size_t i = 0; i < seen.values.size(); ++i) {
    EXPECT_GE(seen.values[i], 0);
    EXPECT_LE(seen.values[i], 100);
    // Repeated values pass; only a step backwards fails.
    if (i > 0) EXPECT_GE(seen.values[i], seen.values[i - 1]);
    EXPECT_TRUE(seen.texts[i].startsWith("Reading big_scan.txt ")) << seen.texts[i].toStdString();
    EXPECT_TRUE(seen.texts[i].endsWith("%")) << seen.texts[i].toStdString();
  }
  EXPECT_EQ(b->statusLine().progressShown(), -1) << "the bar stayed after the read";
  std::remove((test::tempDir() + "/big_scan.txt").c_str());
}

// The delay is 0 here as well, so it cannot be the delay that keeps the bar away.
TEST(LoadProgress, ASmallFileShowsNoBar) {
  ShowAtOnce atOnce;
  Bench b;
  const Seen seen = openWatchingTheBar(b, writeBigScan("small_scan.txt", 4000));
  ASSERT_EQ(b.store().document.scan.pointCount, 4000);
  EXPECT_TRUE(seen.values.empty());
  EXPECT_EQ(b->statusLine().progressShown(), -1);
}

// A catalog of n lines in the catalog format, 0.001 MHz apart from 240000 MHz.
std::string writeBigCatalog(const std::string& name, int n) {
  const std::string path = test::tempDir() + "/" + name;
  std::ofstream f(path, std::ios::binary);
  char line[96];
  for (int i = 0; i < n; ++i) {
    // Each record is 80 bytes with its newline, so 1,500,000 lines make 120 MB. Only the frequency
    // changes, and its 0.001 step survives the four printed decimals.
    const int len = std::snprintf(line, sizeof line,
                                  "%13.4f  0.0100 -4.2973 3  152.7000 37 999001140417 51318    16 "
                                  "51217    \n",
                                  240000.0 + 0.001 * i);
    f.write(line, len);
  }
  return path;
}

TEST(LoadProgress, ABigCatalogShowsItsPercentageInTheStatusBarUntilItIsRead) {
  ShowAtOnce atOnce;
  Bench b;
  auto* bar = b->mainWindow()->findChild<QProgressBar*>("statusProgress");
  ASSERT_NE(bar, nullptr);
  Seen seen;
  QObject::connect(bar, &QProgressBar::valueChanged, [&seen, bar](int v) {
    if (bar->isHidden()) return;
    seen.values.push_back(v);
    seen.texts.push_back(bar->text());
  });
  const int n = 1500000;
  const std::string path = writeBigCatalog("big_catalog.cat", n);
  // The answer has to be waiting before the commit below, which opens the catalog into slot 0 and
  // asks for its file.
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().commit("Analy", "CATRING", 0);
  ASSERT_EQ(b->catalogs().bySlot[0].lineCount(), n);
  ASSERT_FALSE(seen.values.empty()) << "no progress was shown while 1.5 million lines were read";
  for (std::size_t i = 0; i < seen.values.size(); ++i) {
    if (i > 0) EXPECT_GE(seen.values[i], seen.values[i - 1]);
    EXPECT_TRUE(seen.texts[i].startsWith("Reading big_catalog.cat "))
        << seen.texts[i].toStdString();
  }
  EXPECT_EQ(b->statusLine().progressShown(), -1) << "the bar stayed after the read";
  std::remove(path.c_str());
}

}  // namespace
}  // namespace mw
