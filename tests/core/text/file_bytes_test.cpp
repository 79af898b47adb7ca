#include "core/text/file_bytes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

#include "result_support.h"
#include "test_support.h"

namespace mw {
namespace {

TEST(ReadStreamBytes, WholeFileThroughAnOpenStream) {
  const std::string text(200000, 'x');
  const std::string path = test::writeTemp("stream_bytes.txt", text + "end\r\n");
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  Result<std::string> r = readStreamBytes(f, path);
  std::fclose(f);
  ASSERT_TRUE(r) << messageOf(r);
  EXPECT_EQ(*r, text + "end\r\n");
}

// A stream that has already been read from gives the rest, not the bytes its buffer holds twice.
TEST(ReadStreamBytes, RestOfAPartlyReadStream) {
  const std::string path = test::writeTemp("stream_rest.txt", "header\n1 2\n3 4\n");
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char head[8] = {};
  ASSERT_EQ(std::fread(head, 1, 7, f), 7u);
  Result<std::string> r = readStreamBytes(f, path);
  std::fclose(f);
  ASSERT_TRUE(r) << messageOf(r);
  EXPECT_EQ(*r, "1 2\n3 4\n");
}

TEST(ReadStreamBytes, PipeAndFolder) {
  std::FILE* p = ::popen("printf 'a\\rb'", "r");
  ASSERT_NE(p, nullptr);
  Result<std::string> r = readStreamBytes(p, "pipe");
  ::pclose(p);
  ASSERT_TRUE(r) << messageOf(r);
  EXPECT_EQ(*r, "a\rb");

  std::FILE* d = std::fopen(test::tempDir().c_str(), "rb");
  if (d) {  // opening a folder for reading succeeds on Linux; reading it must not
    Result<std::string> folder = readStreamBytes(d, test::tempDir());
    std::fclose(d);
    ASSERT_EQ(failureOf(folder), ErrorKind::IsFolder);
    EXPECT_EQ(folder.error().text(), test::tempDir() + ": is a folder, not a file");
  }
}

TEST(ReadFileBytes, EmptyFileAndMovedBytes) {
  const std::string empty = test::writeTemp("empty_bytes.txt", "");
  Result<FileBytes> e = readFileBytes(empty);
  ASSERT_TRUE(e) << messageOf(e);
  EXPECT_TRUE(e->view().empty());

  Result<FileBytes> r = readFileBytes(test::fixture("data/cr.dat"));
  ASSERT_TRUE(r) << messageOf(r);
  FileBytes moved = std::move(*r);  // the bytes move with it
  EXPECT_EQ(moved.view(), test::slurp(test::fixture("data/cr.dat")));
  Result<FileBytes> none = readFileBytes(test::tempDir() + "/none.txt");
  ASSERT_EQ(failureOf(none), ErrorKind::CannotOpen);
  EXPECT_EQ(none.error().text().rfind(test::tempDir() + "/none.txt: cannot open the file: ", 0),
            0u);
}

// The bytes are the program's own: a file cut short or rewritten by another program once it
// has been read (an acquisition program updating a watched scan) changes nothing in them, and
// reading them cannot fault. A large file is read in pieces on every core; the pieces meet
// exactly.
TEST(ReadFileBytes, BytesOutliveTheFileAndPiecesMeet) {
  std::string text;
  for (unsigned long i = 0; text.size() < 3 * (std::size_t{1} << 20) + 17; ++i)
    text += std::to_string(i * 7919 % 100003) + (i % 5 ? "\t" : "\n");
  const std::string path = test::writeTemp("cut_later.txt", text);
  Result<FileBytes> r = readFileBytes(path);
  ASSERT_TRUE(r) << messageOf(r);
  ASSERT_EQ(::truncate(path.c_str(), 0), 0);
  test::writeTemp("cut_later.txt", "other");
  EXPECT_TRUE(r->view() == text);
}

// A named pipe with no writer, and a device, are refused at once, never read: the read runs
// on a thread with a deadline, so a read that blocks fails the test instead of hanging it.
TEST(ReadFileBytes, NamedPipeAndDeviceAreRefusedWithoutBlocking) {
  const std::string fifo = test::tempDir() + "/reader_test.fifo";
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* text;   // readFileBytes
    const char* check;  // checkRegularFile
  } cases[] = {{fifo, ": is a named pipe with no writer (nothing was or will be written to it)",
                ": is a named pipe, not a file that can be read as data"},
               {"/dev/null", ": is a device, not a file that can be read as data",
                ": is a device, not a file that can be read as data"}};
  for (const Case& c : cases) {
    auto read = std::async(std::launch::async, [&] { return readFileBytes(c.path); });
    auto check = std::async(std::launch::async, [&] { return checkRegularFile(c.path); });
    ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready) << c.path;
    ASSERT_EQ(check.wait_for(std::chrono::seconds(10)), std::future_status::ready) << c.path;
    Result<FileBytes> r = read.get();
    ASSERT_EQ(failureOf(r), ErrorKind::NotAFile) << c.path;
    EXPECT_EQ(r.error().text(), c.path + c.text);
    Result<void> k = check.get();
    ASSERT_FALSE(k) << c.path;
    EXPECT_EQ(k.error().text(), c.path + c.check);
  }
  EXPECT_EQ(failureOf(checkRegularFile(test::tempDir())), ErrorKind::IsFolder);
  EXPECT_TRUE(checkRegularFile(test::fixture("data/cr.dat")));
  EXPECT_EQ(failureOf(checkRegularFile(test::tempDir() + "/none.txt")), ErrorKind::CannotOpen);
}

// A named pipe whose writer is there is read to its end, whether the writer wrote before the
// read began or only after it (a slow `zcat`); a writer that is gone leaves the pipe refused.
TEST(ReadFileBytes, NamedPipeWithAWriterIsReadToItsEnd) {
  const std::string fifo = test::tempDir() + "/reader_writer.fifo";
  const std::string text(200000, 'x');  // more than a pipe holds at once
  for (int delayMs : {0, 200}) {
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // O_RDWR: opened without waiting for a reader; the writer's copy keeps it open.
    const int w = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(w, 0);
    auto writer = std::async(std::launch::async, [&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      std::size_t done = 0;
      while (done < text.size()) {
        const ssize_t n = ::write(w, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::close(w);
      return done;
    });
    auto read = std::async(std::launch::async, [&] { return readFileBytes(fifo); });
    ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready) << delayMs;
    Result<FileBytes> r = read.get();
    EXPECT_EQ(writer.get(), text.size());
    ASSERT_TRUE(r) << messageOf(r);
    EXPECT_EQ(r->view().size(), text.size()) << delayMs;
  }
}

}  // namespace
}  // namespace mw
