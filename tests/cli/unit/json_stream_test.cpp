// A document whose large arrays are written element by element is, byte for byte, the
// document printed whole: at every depth, empty or not, with nested arrays and objects in the
// elements, text that is not UTF-8, and several streamed arrays in one document.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cli/output.h"
#include "test_support.h"

namespace mw::cli {
namespace {

// What print() writes on standard output.
std::string captured(const std::function<void()>& print) {
  const std::string path = test::tempDir() + "/json_stream.out";
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_GE(fd, 0);
  ::dup2(fd, STDOUT_FILENO);
  ::close(fd);
  print();
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  return test::slurp(path);
}

TEST(JsonStream, SameBytesAsTheWholeTree) {
  const std::vector<Json> records = {
      {{"frequency", 1234.5678}, {"tag", -999001}, {"qn", "J=1 \xff"}},
      {{"frequency", 1e-5},
       {"list", {1, 2.5, "x"}},
       {"empty", Json::array()},
       {"obj", Json::object()}},
      Json::array({1, {{"a", {{"b", {3, 4}}}}}}),
      3.0,
      "plain text",
      nullptr,
  };
  const std::vector<std::vector<Json>> arrays = {records, {}, {0.1, 0.2}, {Json::array()}};
  // Each array in every place: at the top, in an object, in an object in an array, twice.
  auto shapes = [](const std::vector<Json>& a, const std::vector<Json>& b, bool streamed) {
    Json inA = streamed ? streamedArray(0) : Json(a);
    Json inB = streamed ? streamedArray(1) : Json(b);
    return std::vector<Json>{
        inA,
        {{"file", "x.cat"}, {"records", inA}, {"n", 3}},
        {{"slots", {{{"slot", 0}, {"records", inA}}, {{"slot", 1}, {"lines", inB}}}}},
        {{"a", inA}, {"b", {{"deeper", {{"still", inB}}}}}, {"after", "end"}},
    };
  };
  for (const auto& a : arrays) {
    for (const auto& b : arrays) {
      const std::vector<Json> whole = shapes(a, b, false), parts = shapes(a, b, true);
      for (std::size_t s = 0; s < whole.size(); ++s) {
        const std::string expected = captured([&] { printJson(whole[s]); });
        const std::string got = captured([&] {
          printJsonStreamed(parts[s], {[&](const JsonEmit& emit) {
                                         for (const Json& e : a) emit(e);
                                       },
                                       [&](const JsonEmit& emit) {
                                         for (const Json& e : b) emit(e);
                                       }});
        });
        EXPECT_EQ(got, expected) << "shape " << s << ", arrays of " << a.size() << " and "
                                 << b.size();
      }
    }
  }
}

}  // namespace
}  // namespace mw::cli
