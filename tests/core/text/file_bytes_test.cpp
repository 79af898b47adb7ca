#include "core/text/file_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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
  FileBytes moved = std::move(*r);  // the mapping moves with it
  EXPECT_EQ(moved.view(), test::slurp(test::fixture("data/cr.dat")));
  Result<FileBytes> none = readFileBytes(test::tempDir() + "/none.txt");
  ASSERT_EQ(failureOf(none), ErrorKind::CannotOpen);
  EXPECT_EQ(none.error().text().rfind(test::tempDir() + "/none.txt: cannot open the file: ", 0),
            0u);
}

}  // namespace
}  // namespace mw
