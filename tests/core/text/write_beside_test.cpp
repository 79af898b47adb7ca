// What a killed write leaves beside its target, and how the next write to the same target
// recognises and clears it: temporaries of writers no longer alive, and the append note of an
// append that was cut short.
#include "core/text/write_beside.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/text/file_bytes.h"
#include "core/text/output_file.h"
#include "test_support.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

std::string freshDir(const std::string& name) {
  const std::string dir = test::tempDir() + "/" + name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void put(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

WriteBody text(const std::string& s) {
  return [s](std::FILE* f) { return std::fwrite(s.data(), 1, s.size(), f) == s.size(); };
}

// A PID that was a process of this host and is no longer (a child that ended and was reaped).
long deadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(WriteBeside, TemporaryNamesAreExactlyTheTargetsPattern) {
  struct Case {
    const char* name;
    bool ours;
    long pid;
  } cases[] = {
      {".s.txt.123-0.tmp", true, 123},
      {".s.txt.123-45.tmp", true, 123},
      {".s.txt.123-0.tmp.bak", false, 0},
      {".s.txt.append", false, 0},
      {".s.txt.12a-0.tmp", false, 0},
      {".s.txt.-0.tmp", false, 0},
      {".s.txt.123-.tmp", false, 0},
      {".s.txt.0-0.tmp", false, 0},
      {"s.txt.123-0.tmp", false, 0},
      {".s.txt.1.123-0.tmp", false, 0},  // a temporary of "s.txt.1"
      {".x.s.txt.123-0.tmp", false, 0},
  };
  for (const Case& c : cases) {
    long pid = 0;
    EXPECT_EQ(isTemporaryName(c.name, "s.txt", pid), c.ours) << c.name;
    if (c.ours) EXPECT_EQ(pid, c.pid) << c.name;
  }
}

// Only a temporary of this target, of a PID no longer alive, that nobody holds locked, is a
// leftover; the next write to the target removes exactly those.
TEST(WriteBeside, TheNextWriteRemovesOnlyTheLeftoversOfDeadWriters) {
  const std::string dir = freshDir("beside-leftovers");
  const std::string target = dir + "/out.txt";
  const long dead = deadPid();
  const std::string leftover = ".out.txt." + std::to_string(dead) + "-0.tmp";
  const std::string live = ".out.txt." + std::to_string(::getpid()) + "-7.tmp";
  const std::string locked = ".out.txt." + std::to_string(dead) + "-1.tmp";
  const std::string otherTarget = ".other.txt." + std::to_string(dead) + "-0.tmp";
  for (const std::string& n : {leftover, live, locked, otherTarget}) put(dir + "/" + n, "part\n");
  fs::create_directory(dir + "/.out.txt." + std::to_string(dead) + "-2.tmp");  // not a file
  // A writer on another host that shares the folder holds its temporary's lock.
  const int holder = ::open((dir + "/" + locked).c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);

  ASSERT_TRUE(writeOutput(target, WriteMode::Replace, text("new\n")));
  EXPECT_FALSE(fs::exists(dir + "/" + leftover));
  for (const std::string& n : {live, locked, otherTarget})
    EXPECT_TRUE(fs::exists(dir + "/" + n)) << n;
  EXPECT_TRUE(fs::is_directory(dir + "/.out.txt." + std::to_string(dead) + "-2.tmp"));
  ::close(holder);
  // Unlocked now: the next append removes it too.
  ASSERT_TRUE(writeOutput(target, WriteMode::Append, text("more\n")));
  EXPECT_FALSE(fs::exists(dir + "/" + locked));
  EXPECT_EQ(test::slurp(target), "new\nmore\n");
}

// The note a killed append left (its old size and the length of its new part), and the file as
// the kill left it: the next append to the file cuts it back only when it holds part of that
// new part, never what something else made of the file since.
TEST(WriteBeside, AKilledAppendIsCutBackByTheNextWriteOrRead) {
  const std::string old = "DATE 1\n1 2 3\n";
  const std::string part = "DATE 2\n4 5 6\n";  // the killed append's new part
  struct Case {
    const char* name;
    std::string killedLeft;  // the file as the kill left it
    bool sameFile;           // the note names this file (device, inode)
    std::string after;       // after the next append of "next\n"
  } cases[] = {
      {"cut short", old + part.substr(0, 5), true, old + "next\n"},
      {"nothing added yet", old, true, old + "next\n"},
      {"whole", old + part, true, old + part + "next\n"},
      {"grown since by another program", old + part + "more\n", true, old + part + "more\nnext\n"},
      {"shrunk since", "DATE", true, "DATEnext\n"},
      {"another file since", old + part.substr(0, 5), false, old + part.substr(0, 5) + "next\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = freshDir("beside-killed-append");
    const std::string target = dir + "/scans.lwa";
    put(target, c.killedLeft);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    const std::string note = appendNotePath(target);
    EXPECT_EQ(note, dir + "/.scans.lwa.append");
    ASSERT_TRUE(writeAppendNote(note, st.st_dev, c.sameFile ? st.st_ino : st.st_ino + 1, old.size(),
                                part.size()));
    const Result<Written> w = writeOutput(target, WriteMode::Append, text("next\n"));
    ASSERT_TRUE(w) << w.error().text();
    EXPECT_EQ(test::slurp(target), c.after);
    EXPECT_EQ(w->sizeBefore, c.after.size() - 5);
    EXPECT_FALSE(fs::exists(note));
    // A read finds the same: what the kill left, cut back the same way, before it reads.
    put(target, c.killedLeft);
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    ASSERT_TRUE(writeAppendNote(note, st.st_dev, c.sameFile ? st.st_ino : st.st_ino + 1, old.size(),
                                part.size()));
    const Result<FileBytes> read = readFileBytes(target);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->view(), c.after.substr(0, c.after.size() - 5));
    EXPECT_FALSE(fs::exists(note));
  }
}

}  // namespace
}  // namespace mw
