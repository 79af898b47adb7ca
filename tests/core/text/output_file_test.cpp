#include "core/text/output_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "result_support.h"
#include "test_support.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

// The lambda captures the string by value, so the body stays valid after the caller's temporary is
// gone. A short fwrite makes it return false.
WriteBody text(const std::string& s) {
  return [s](std::FILE* f) { return std::fwrite(s.data(), 1, s.size(), f) == s.size(); };
}

// The names in a folder: a failed or finished write leaves no temporary behind.
std::size_t entries(const std::string& dir) {
  std::size_t n = 0;
  // Counts direct children only, and a symbolic link counts as one entry of its own.
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

std::string freshDir(const std::string& name) {
  // Leftovers of an earlier run are removed first; otherwise the exact entry counts would be off
  // and mkfifo would fail on an existing name.
  const std::string dir = test::tempDir() + "/" + name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(OutputFile, ReplaceKeepsPermissionsAndLinksAndAppendAppends) {
  const std::string dir = freshDir("out-modes");
  const std::string target = dir + "/list.txt";
  ASSERT_TRUE(writeOutput(target, WriteMode::Replace, text("one\n")));
  ASSERT_TRUE(writeOutput(target, WriteMode::Append, text("two\n")));
  EXPECT_EQ(test::slurp(target), "one\ntwo\n");
  ::chmod(target.c_str(), 0640);
  // Through a link: the file it points to is replaced, the link stays a link.
  const std::string link = dir + "/link.txt";
  fs::create_symlink(target, link);
  ASSERT_TRUE(writeOutput(link, WriteMode::Replace, text("three\n")));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(test::slurp(target), "three\n");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The mask drops the file-type bits of st_mode, leaving just the permissions to compare with
  // 0640.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // The two are list.txt and link.txt.
  EXPECT_EQ(entries(dir), 2u);
  // /dev/null is streamed, not replaced.
  EXPECT_TRUE(writeOutput("/dev/null", WriteMode::Replace, text("gone\n")));
  EXPECT_TRUE(writeOutput("/dev/null", WriteMode::Append, text("gone\n")));
}

// A write that fails part-way (a file-size limit, as a full disk would) leaves the old file
// whole in both modes, a new file not created, and no temporary behind; the error says why.
TEST(OutputFile, AFailedWriteLeavesEveryFileAsItWas) {
  const std::string dir = freshDir("out-fail");
  const std::string old = "old contents\n";
  const std::string replaced = dir + "/replaced.txt", appended = dir + "/appended.txt",
                    fresh = dir + "/fresh.txt";
  for (const std::string& p : {replaced, appended}) {
    std::FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(old.c_str(), f);
    std::fclose(f);
  }
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string big(100000, 'y');
  const Result<Written> r1 = writeOutput(replaced, WriteMode::Replace, text(big));
  const Result<Written> r2 = writeOutput(appended, WriteMode::Append, text(big));
  const Result<Written> r3 = writeOutput(fresh, WriteMode::Append, text(big));
  const Result<Written> r4 = writeOutput(fresh, WriteMode::Replace, text(big));
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, oldHandler);
  for (const Result<Written>* r : {&r1, &r2, &r3, &r4}) {
    ASSERT_EQ(failureOf(*r), ErrorKind::CannotWrite);
    EXPECT_NE(r->error().text().find(dir), std::string::npos) << r->error().text();
    EXPECT_NE(r->error().message.find("File too large"), std::string::npos) << r->error().text();
  }
  EXPECT_EQ(test::slurp(replaced), old);
  EXPECT_EQ(test::slurp(appended), old);
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_EQ(entries(dir), 2u);
}

TEST(OutputFile, TargetsThatCannotBeWrittenAreRefusedAtOnce) {
  const std::string dir = freshDir("out-refused");
  const std::string fifo = dir + "/no-reader.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    ErrorKind kind;
    const char* says;
  } cases[] = {
      {fifo, ErrorKind::NotAFile, "is a named pipe with no reader"},
      {dir, ErrorKind::IsFolder, "is a folder"},
      {dir + "/missing/x.txt", ErrorKind::CannotOpen, "No such file or directory"},
  };
  for (const Case& c : cases)
    for (WriteMode mode : {WriteMode::Replace, WriteMode::Append}) {
      // A write body that would be a fault to reach.
      const Result<Written> r = writeOutput(c.path, mode, [](std::FILE*) {
        ADD_FAILURE() << "written";
        return false;
      });
      ASSERT_EQ(failureOf(r), c.kind) << c.path;
      EXPECT_EQ(r.error().path, c.path);
      EXPECT_NE(r.error().message.find(c.says), std::string::npos) << r.error().message;
    }
  EXPECT_EQ(failureOf(writeOutput("/dev/full", WriteMode::Replace, text("x\n"))),
            ErrorKind::CannotWrite);
}

TEST(OutputFile, AnOutputThatIsAnInputIsRefused) {
  const std::string dir = freshDir("out-input");
  const std::string input = dir + "/scan.dat";
  test::writeTemp("out-input/scan.dat", "1 2\n");
  fs::create_hard_link(input, dir + "/same.dat");
  const std::vector<std::string> inputs{"other.cat", input};
  struct Case {
    std::string output;
    bool refused;
  } cases[] = {
      {input, true},
      {dir + "/same.dat", true},    // the same inode by another name
      {dir + "/./scan.dat", true},  // the same path spelled otherwise
      {dir + "/new.dat", false},
      {"-", false},
      {"/dev/null", false},
  };
  for (const Case& c : cases) {
    const Result<void> r = refuseOutputOverInput(c.output, inputs);
    EXPECT_EQ(!r, c.refused) << c.output;
    if (!r) {
      EXPECT_EQ(r.error().kind, ErrorKind::OutputIsInput);
      EXPECT_EQ(r.error().path, c.output);
    }
  }
  // Before the output exists, the same path is enough, the links of its folders resolved.
  const std::vector<std::string> missing{dir + "/later.dat"};
  EXPECT_FALSE(refuseOutputOverInput(dir + "/../out-input/later.dat", missing));
  fs::create_directory_symlink(dir, dir + "-link");
  EXPECT_FALSE(refuseOutputOverInput(dir + "-link/later.dat", missing));
  fs::remove(dir + "-link");
  // Through a symbolic link to the input; the message names the output and the input with how
  // the command came to it.
  fs::create_symlink(input, dir + "/link.dat");
  const std::vector<InputFile> named{{"w.mwb", "the workspace"},
                                     {input, "the data file named by the workspace w.mwb"}};
  const Result<void> r = refuseOutputOverInput(dir + "/link.dat", std::span(named));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text(), dir + "/link.dat: is also an input of this command (" + input +
                                  ", the data file named by the workspace w.mwb); writing it "
                                  "would destroy what is read");
}

// What each write says it did: where an append's new part starts and its length, whether the
// file was made, and which file (device, inode) holds it.
TEST(OutputFile, EachWriteSaysWhatItDid) {
  const std::string dir = freshDir("out-written");
  const std::string path = dir + "/list.txt";
  struct Case {
    WriteMode mode;
    std::string text;
    bool created;
    std::uint64_t sizeBefore;
    std::string after;
  } cases[] = {
      {WriteMode::Append, "one\n", true, 0, "one\n"},
      {WriteMode::Append, "two two\n", false, 4, "one\ntwo two\n"},
      {WriteMode::Append, "", false, 12, "one\ntwo two\n"},
      {WriteMode::Replace, "three\n", false, 12, "three\n"},
  };
  for (const Case& c : cases) {
    const Result<Written> w = writeOutput(path, c.mode, text(c.text));
    ASSERT_TRUE(w) << w.error().text();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(w->path, path);
    EXPECT_FALSE(w->streamed);
    EXPECT_EQ(w->created, c.created) << c.text;
    EXPECT_EQ(w->sizeBefore, c.sizeBefore) << c.text;
    EXPECT_EQ(w->bytes, c.text.size()) << c.text;
    EXPECT_EQ(w->device, static_cast<std::uint64_t>(st.st_dev));
    EXPECT_EQ(w->inode, static_cast<std::uint64_t>(st.st_ino));
    EXPECT_EQ(test::slurp(path), c.after);
  }
  const Result<Written> streamed = writeOutput("/dev/null", WriteMode::Append, text("x\n"));
  ASSERT_TRUE(streamed);
  EXPECT_TRUE(streamed->streamed);
}

}  // namespace
}  // namespace mw
