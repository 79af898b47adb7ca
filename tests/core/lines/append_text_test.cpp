/*
 * Checks that appendTextToFile either adds the whole text or leaves things as they were. The tests
 * compare file contents before and after: plain appends, empty text, targets that cannot be
 * opened, and a write cut short by a process-wide file-size limit, which has to be lifted again
 * before the test goes on.
 */
#include "core/lines/append_text.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "result_support.h"
#include "test_support.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

TEST(AppendText, AppendsToAnExistingFileAndCreatesANewOne) {
  const std::string old = test::writeTemp("keep.lin", "first row\nsecond row\n");
  ASSERT_TRUE(appendTextToFile(old, "third row\n"));
  EXPECT_EQ(test::slurp(old), "first row\nsecond row\nthird row\n");

  const std::string fresh = test::tempDir() + "/new.lin";
  fs::remove(fresh);
  ASSERT_TRUE(appendTextToFile(fresh, "row\n"));
  EXPECT_EQ(test::slurp(fresh), "row\n");

  // Nothing to write: a new file is created empty, an existing one stays as it was.
  const std::string empty = test::tempDir() + "/empty.lin";
  // A file left by an earlier run would hide whether the call creates one.
  fs::remove(empty);
  ASSERT_TRUE(appendTextToFile(empty, ""));
  EXPECT_TRUE(fs::exists(empty));
  EXPECT_EQ(fs::file_size(empty), 0u);
  ASSERT_TRUE(appendTextToFile(old, ""));
  EXPECT_EQ(test::slurp(old), "first row\nsecond row\nthird row\n");
}

TEST(AppendText, FilesThatCannotBeWrittenAreNamedAndLeftAlone) {
  const std::string dir = test::tempDir();
  auto folder = appendTextToFile(dir, "x\n");
  EXPECT_EQ(failureOf(folder), ErrorKind::IsFolder);
  EXPECT_NE(messageOf(folder).find(dir), std::string::npos);

  const std::string missing = dir + "/no such folder/out.lin";
  auto r = appendTextToFile(missing, "x\n");
  EXPECT_EQ(failureOf(r), ErrorKind::CannotOpen);
  EXPECT_NE(messageOf(r).find("no such folder/out.lin"), std::string::npos);
  EXPECT_FALSE(fs::exists(missing));
}

TEST(AppendText, AWriteThatFailsPartWayLeavesTheFileAsItWas) {
  // A file-size limit makes the write fail after part of the text has gone out.
  const std::string path = test::writeTemp("limited.lin", "old line\n");
  // By default SIGXFSZ ends the process; when it is ignored, a write past the limit returns an
  // error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  // The 9 bytes already there leave room for 55 of the 10000 new ones, so a partial append has to
  // be undone. Only the soft limit drops, so it can be raised again.
  limited.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  auto r = appendTextToFile(path, std::string(10000, 'x'));
  const std::string fresh = test::tempDir() + "/limited-new.lin";
  fs::remove(fresh);
  auto created = appendTextToFile(fresh, std::string(10000, 'y'));
  // Both results are kept until the limit is lifted, because it holds for every file this process
  // writes.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);

  EXPECT_EQ(failureOf(r), ErrorKind::CannotWrite);
  EXPECT_NE(messageOf(r).find("limited.lin"), std::string::npos);
  EXPECT_EQ(test::slurp(path), "old line\n");
  EXPECT_EQ(failureOf(created), ErrorKind::CannotWrite);
  EXPECT_FALSE(fs::exists(fresh));
}

}  // namespace
}  // namespace mw
