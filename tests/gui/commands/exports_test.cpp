// File > Export through its dialog: each kind of file written, appended to, read back; files
// that cannot be written get a message and nothing written.
#include "core/formats/exports.h"

#include <gtest/gtest.h>

#include <QAction>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "gui/controls.h"
#include "gui/gui_support.h"
#include "gui/status_line.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;
using test::fixture;
using test::openFile;
using test::slurp;

// Runs an export command to path, answered as a new or an existing file.
void exportTo(Bench& b, const char* command, const std::string& path) {
  // The answer has to be chosen before the command runs, because the export itself creates the
  // file. A folder also counts as existing, so a folder path is answered with kExisting.
  const bool exists = std::filesystem::exists(path);
  b.dialogs->queueFile(exists ? Dialogs::kExisting : Dialogs::kNewFile,
                       QString::fromStdString(path));
  // The dialog opens inside this call and takes its answer from the queue, so the answer must
  // already be there.
  b.drive().menu(command);
}

// Splits text at line feeds. A final line feed adds no empty element: "a\nb\n" gives two lines and
// an empty text gives none, so the size can be compared with a count of written lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// A two-column data file of n points at 100 + i*0.5 MHz with the values i + 0.25.
std::string rampScan(const std::string& name, int n) {
  // The first line is a text heading ahead of the points. With n = 2 the data lines are
  // "100.000000 0.250000" and "100.500000 1.250000".
  std::string text = "ramp\n";
  for (int i = 0; i < n; ++i)
    text += std::to_string(100.0 + 0.5 * i) + " " + std::to_string(i + 0.25) + "\n";
  return test::writeTemp(name, text);
}

TEST(Export, ScanAsTwoColumnListingAppendsOnTheSecondExport) {
  Bench b;
  openFile(b, fixture("data/fed3.dat"));
  const std::string out = test::tempDir() + "/fed3_out.txt";
  // The temporary folder can still hold the output of an earlier run, and the first export would
  // then append to it instead of starting a new file.
  std::filesystem::remove(out);
  exportTo(b, "FED", out);
  // 1.04 and 2.06 would lose a digit with one decimal: every y is written as held.
  const std::string once = "100.0000    1.04\n100.5000    2.06\n101.0000    3\n";
  // x has four decimals, then four spaces, then y. In this shortest form the 3 carries no decimal,
  // while a scan whose values all fit one decimal is written as 1.0, 2.0, 3.0, as the next test
  // expects.
  EXPECT_EQ(slurp(out), once);
  EXPECT_EQ(b->statusLine().noticeText().toStdString(),
            "3 lines written to fed3_out.txt. " + yTextNote(YText::Shortest));
  const auto& req = b.dialogs->log.back().file;
  EXPECT_EQ(req.title, "Select a filename to open for output or to append");
  EXPECT_EQ(req.pattern, "*.*");
  EXPECT_TRUE(req.typeList.isEmpty());

  // The file exists by now, so exportTo answers kExisting. The second listing follows the first
  // directly, with no heading or blank line between them.
  exportTo(b, "FED", out);
  EXPECT_EQ(slurp(out), once + once);
  EXPECT_TRUE(b->statusLine().noticeText().startsWith("3 lines appended to fed3_out.txt"));
  EXPECT_EQ(b.dialogs->log.back().file.startPath.toStdString(), out) << "starts where it wrote";
  EXPECT_EQ(b.dialogs->messages.size(), 0u);
}

// The middle point lies at 100.7. An x computed from the start and a regular step of 0.5 would
// come out as 100.5000, so this listing proves that the stored x is used.
TEST(Export, ScanOffItsGridIsWrittenAtItsOwnX) {
  Bench b;
  openFile(b, fixture("data/uneven3.dat"));
  const std::string out = test::tempDir() + "/uneven_out.txt";
  std::filesystem::remove(out);
  exportTo(b, "FED", out);
  EXPECT_EQ(slurp(out), "100.0000    1.0\n100.7000    2.0\n101.0000    3.0\n");
}

TEST(Export, ScanRecordsBreakTenValuesALine) {
  struct Case {
    int points;
    // 25 points need two full lines and a rest of 5. Exactly 10 points must give one line, with no
    // empty line after it.
    std::vector<std::size_t> valuesPerLine;
  } cases[] = {{25, {10, 10, 5}}, {10, {10}}};
  for (const Case& c : cases) {
    Bench b;
    openFile(b, rampScan("ramp" + std::to_string(c.points) + ".dat", c.points));
    const std::string out = test::tempDir() + "/ramp_out" + std::to_string(c.points) + ".lwa";
    std::filesystem::remove(out);
    exportTo(b, "FED2", out);
    const std::vector<std::string> l = lines(slurp(out));
    // Three heading lines come before the values. The check is fatal because the code below
    // indexes up to l[3 + k].
    ASSERT_EQ(l.size(), 3 + c.valuesPerLine.size()) << c.points;
    // Date and time differ from run to run, so only the fixed words around them are compared.
    EXPECT_EQ(l[0].rfind("DATE ", 0), 0u);
    EXPECT_NE(l[0].find(" TIME "), std::string::npos);
    EXPECT_EQ(l[0].back(), ' ');
    EXPECT_EQ(l[1], "math result");
    // The grid goes into this line as start, step and number of points: 100.0000, 0.500000 and 25
    // or 10.
    EXPECT_EQ(l[2], "100.0000 0.500000 " + std::to_string(c.points) + " 1 1 START");
    for (std::size_t k = 0; k < c.valuesPerLine.size(); ++k) {
      const std::string& v = l[3 + k];
      // Every value, the last one included, is followed by one space, so the number of spaces
      // equals the number of values.
      EXPECT_EQ(static_cast<std::size_t>(std::count(v.begin(), v.end(), ' ')), c.valuesPerLine[k]);
      EXPECT_EQ(v.back(), ' ');
    }
    EXPECT_EQ(l[3].substr(0, 10), "0.25 1.25 ");  // as held: one decimal would change them
  }
}

// A real scan of small amplitudes (about 0.01 V): one decimal would write nearly every value as
// 0.0; the listing and the record keep each value as the program holds it, on the same layout.
TEST(Export, ARealScanOfSmallValuesKeepsEveryValue) {
  Bench b;
  openFile(b, test::realTestdata() + "/spectra/tmc_kaifu.txt");
  Store& s = b.store();
  const int n = s.document.scan.pointCount;
  ASSERT_GT(n, 9000);
  // This pointer leads into the scan held by b. It stays usable through the whole test because b
  // opens no other file; the record is read back in a second Bench.
  const double* y = s.document.scan.shownY();

  const std::string listing = test::tempDir() + "/tmc_listing.txt";
  std::filesystem::remove(listing);
  exportTo(b, "FED", listing);
  const std::vector<std::string> l = lines(slurp(listing));
  ASSERT_EQ(l.size(), static_cast<std::size_t>(n));
  int zeros = 0;
  for (int i = 0; i < n; ++i) {
    // The first run of four spaces ends x. For "100.0000" the gap is at 8 and the point at 3,
    // which is gap - 5, and y begins at gap + 4.
    const std::size_t gap = l[i].find("    ");
    ASSERT_NE(gap, std::string::npos) << l[i];
    EXPECT_EQ(l[i].find('.'), gap - 5) << "x with four decimals: " << l[i];
    // The comparison is exact on purpose: the text must convert back to the very same double, not
    // merely to a close one.
    EXPECT_EQ(std::strtod(l[i].c_str() + gap + 4, nullptr), y[i]) << l[i];
    zeros += l[i].substr(gap + 4) == "0.0" || l[i].substr(gap + 4) == "-0.0";
  }
  EXPECT_EQ(zeros, 0);
  const QString said = b->statusLine().noticeText();
  EXPECT_TRUE(said.startsWith(QString("%1 lines written to tmc_listing.txt").arg(n)))
      << said.toStdString();
  EXPECT_TRUE(said.contains("y written in full")) << said.toStdString();

  // The record reads back as the scan it was written from, to the single precision the
  // multi-scan reader reads every value with.
  const std::string record = test::tempDir() + "/tmc_record.lwa";
  std::filesystem::remove(record);
  exportTo(b, "FED2", record);
  exportTo(b, "FED2", record);
  EXPECT_TRUE(
      b->statusLine().noticeText().startsWith("1 record appended to tmc_record.lwa (now 2 scans)"))
      << b->statusLine().noticeText().toStdString();
  // Each value goes through float and back to double, which gives the rounding the reader applies.
  // The vectors can then be compared for equality without a tolerance.
  std::vector<double> held(y, y + n);
  for (double& v : held) v = static_cast<float>(v);
  Bench r;
  openFile(r, record);
  ASSERT_EQ(r.store().document.scan.pointCount, n);
  const double* back = r.store().document.scan.shownY();
  EXPECT_EQ(std::vector<double>(back, back + n), held);
}

TEST(Export, ResultRecordsTwiceReadBackAsScansOneAndTwo) {
  Bench b;
  openFile(b, fixture("data/calc_two.lwa"));
  b.drive().commit("MATH", "SCANBUFFER1", 1);  // result 1 2 4 8 16 32
  const std::string out = test::tempDir() + "/results.lwa";
  std::filesystem::remove(out);
  exportTo(b, "FEM2", out);
  // The operation must be selected before SCALAR is committed, since that commit computes the new
  // result: 32 times 10 gives the 320 checked at the end.
  b.drive().set("MATH", "UNARYCHOICE", 2);
  b.drive().commit("MATH", "SCALAR", 10);  // result 10 .. 320
  exportTo(b, "FEM2", out);

  Bench r;
  openFile(r, out);
  // A reference to the live store, so the checks after the change of scan number see the second
  // scan.
  Store& s = r.store();
  ASSERT_EQ(s.document.scan.pointCount, 6);
  EXPECT_DOUBLE_EQ(s.document.scan.start, 100.0);
  EXPECT_DOUBLE_EQ(s.document.scan.step, 0.5);
  EXPECT_EQ(std::vector<double>(s.document.scan.shownY(), s.document.scan.shownY() + 6),
            (std::vector<double>{1, 2, 4, 8, 16, 32}));
  // The second export has to be a record of its own, with 6 points again, and not a continuation
  // of the first one's values.
  r.drive().commit("Analy", "SCANNUMBER", 2);
  ASSERT_EQ(s.document.scan.pointCount, 6);
  EXPECT_EQ(s.document.scan.shownY()[5], 320.0);
  EXPECT_EQ(r.dialogs->messages.size(), 0u);
}

TEST(Export, ResultShorterThanTheScanWritesOnlyItsOwnPoints) {
  Bench b;
  openFile(b, fixture("data/calc_two.lwa"));   // the displayed scan has 6 points
  // With the lengths 6 and 4 a loop bound taken from the wrong one shows: two extra lines, at
  // 102.0 and 102.5, would follow.
  b.drive().commit("MATH", "SCANBUFFER1", 2);  // the result has 4
  ASSERT_EQ(b.store().document.calc.state.result.size(), 4u);
  const std::string out = test::tempDir() + "/short_result.txt";
  std::filesystem::remove(out);
  // Through the calculator's own "Output File" menu.
  b.dialogs->queueFile(Dialogs::kNewFile, QString::fromStdString(out));
  // This action is triggered directly and not through exportTo, so the test queues the answer
  // itself.
  b->panel("MATH")->findChild<QAction*>("OUT")->trigger();
  EXPECT_EQ(slurp(out), "100.0000    1.0\n100.5000    1.0\n101.0000    2.0\n101.5000    2.0\n");
}

TEST(Export, SimulationBeforeAnySimulationCreatesAnEmptyFile) {
  Bench b;
  const std::string out = test::tempDir() + "/no_simulation.txt";
  std::filesystem::remove(out);
  // No data file is open and nothing has been simulated. The chosen file is still created, with no
  // bytes in it.
  exportTo(b, "FES", out);
  ASSERT_TRUE(std::filesystem::exists(out));
  EXPECT_EQ(slurp(out), "");
}

TEST(Export, UnwritableChoicesGetAMessageAndNothingIsWritten) {
  Bench b;
  openFile(b, fixture("data/fed3.dat"));
  const std::string missingDir = test::tempDir() + "/no/such/folder/out.txt";
  struct Case {
    std::string path;
    const char* says;
  } cases[] = {{missingDir, "cannot create the file"}, {test::tempDir(), "folder"}};
  for (const Case& c : cases) {
    // FEM, FEM2 and FES run here without a result or a simulation: the one message must be about
    // the path even when there is nothing to write.
    for (const char* command : {"FED", "FED2", "FEM", "FEM2", "FES"}) {
      // One Bench serves all ten runs, so earlier messages must go before this run's are counted.
      b.dialogs->messages.clear();
      exportTo(b, command, c.path);
      ASSERT_EQ(b.dialogs->messages.size(), 1u) << command << " " << c.path;
      EXPECT_EQ(b.dialogs->messages[0].title, "Export");
      EXPECT_TRUE(b.dialogs->messages[0].text.contains(QString::fromStdString(c.says)))
          << b.dialogs->messages[0].text.toStdString();
    }
  }
  // The export must not create the missing folders on its way to the file either.
  EXPECT_FALSE(std::filesystem::exists(missingDir));
  // A cancelled dialog writes nothing and says nothing.
  b.dialogs->messages.clear();
  // allAnswered below confirms that the dialog did open and took the cancel, so the silence does
  // not come from a command that never ran.
  b.dialogs->queueFile(Dialogs::kCancelled, "");
  b.drive().menu("FED");
  EXPECT_TRUE(b.dialogs->messages.empty());
  EXPECT_TRUE(b.dialogs->allAnswered());
}

}  // namespace
}  // namespace mw
