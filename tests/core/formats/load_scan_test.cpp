/*
 * Runs loadScan on real paths and checks both sides of its result. A successful read must give the
 * wanted scan and say whether the line limit cut it short; a failed one must carry the right error
 * kind and the path it was given. The failing paths range from a missing file to a scan number
 * past the end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/formats/read_scan.h"
#include "result_support.h"
#include "test_support.h"

namespace mw {
namespace {

// The reader follows the name, or the format asked for; every error names the file.
TEST(LoadScan, ChoosesTheReaderAndNamesTheFileInEveryError) {
  const std::string lwa = test::fixture("data/trailing_date.lwa");
  Result<ScanRead> second = loadScan(lwa, 2, 100);
  ASSERT_TRUE(second) << messageOf(second);
  EXPECT_EQ(second->scan.scanNumber, 2);
  EXPECT_EQ(second->scan.pointCount, 3);
  EXPECT_DOUBLE_EQ(second->scan.start, 20.0);

  // A two-column file under a name without its extension, read as the format says.
  const std::string text = test::slurp(lwa);
  const std::string plain = test::writeTemp("load-scan-plain.txt", text);
  Result<ScanRead> asked = loadScan(plain, 2, 100, DataFormat::MultiScan);
  ASSERT_TRUE(asked) << messageOf(asked);
  EXPECT_EQ(asked->scan.pointCount, 3);

  // The limit of 2 lines takes in the header and the first of three points, so the read succeeds
  // but is marked as cut.
  Result<ScanRead> cut = loadScan(test::fixture("data/crlf.dat"), 1, 2);
  ASSERT_TRUE(cut) << messageOf(cut);
  EXPECT_TRUE(cut->truncated);

  const std::string fifo = test::tempDir() + "/load-scan.fifo";
  ::unlink(fifo.c_str());
  // Opening a FIFO for reading normally waits for a writer, and none exists here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    int wanted;
    ErrorKind kind;
  } cases[] = {
      {test::tempDir() + "/none.lwa", 1, ErrorKind::CannotOpen},
      {test::tempDir(), 1, ErrorKind::IsFolder},
      {fifo, 1, ErrorKind::NotAFile},
      {test::fixture("data/header_only.dat"), 1, ErrorKind::NoPoints},
      {lwa, 5, ErrorKind::EndOfFile},
  };
  for (const Case& c : cases) {
    Result<ScanRead> r = loadScan(c.path, c.wanted, 100);
    ASSERT_EQ(failureOf(r), c.kind) << c.path;
    EXPECT_EQ(r.error().path, c.path);
  }
}

}  // namespace
}  // namespace mw
