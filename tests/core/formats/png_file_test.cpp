#include "core/formats/png_file.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <tuple>
#include <vector>

#include "test_support.h"

namespace mw {
namespace {

// The file read back with libpng as 0x00RRGGBB pixels; empty when it is no PNG.
std::vector<std::uint32_t> readBack(const std::string& path, long& width, long& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  width = image.width;
  height = image.height;
  std::vector<std::uint32_t> out(rgb.size() / 3);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] =
        (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
  return out;
}

// Every pixel comes back, the unused top byte dropped, with rows taken `stride` apart (the
// padding between them not written), over flat stretches, edges and noise.
TEST(PngFile, WritesEveryPixelBack) {
  const long width = 301, height = 77, stride = 320;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(stride * height), 0xDEADBEEFu);
  std::uint32_t noise = 12345;
  for (long y = 0; y < height; ++y)
    for (long x = 0; x < width; ++x) {
      noise = noise * 1664525u + 1013904223u;
      std::uint32_t c = x < 100 ? 0xFFFFFFFFu : x < 200 ? (0xFF000000u | (y * 3u << 8)) : noise;
      pixels[static_cast<std::size_t>(y * stride + x)] = c;
    }
  const std::string path = test::tempDir() + "/pixels.png";
  ASSERT_TRUE(writePngFile(path, pixels.data(), width, height, stride));
  long w = 0, h = 0;
  const std::vector<std::uint32_t> back = readBack(path, w, h);
  ASSERT_EQ(w, width);
  ASSERT_EQ(h, height);
  for (long y = 0; y < height; ++y)
    for (long x = 0; x < width; ++x)
      ASSERT_EQ(back[static_cast<std::size_t>(y * width + x)],
                pixels[static_cast<std::size_t>(y * stride + x)] & 0xFFFFFFu)
          << x << ", " << y;
}

TEST(PngFile, ErrorsNameTheFileAndLeaveNothing) {
  const std::uint32_t one = 0xFF00FF00u;
  const std::string missing = test::tempDir() + "/no/such/folder/x.png";
  const Result<Written> r = writePngFile(missing, &one, 1, 1, 1);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, ErrorKind::CannotOpen);
  EXPECT_EQ(r.error().path, missing);
  EXPECT_NE(r.error().message.find("cannot write the PNG file"), std::string::npos);

  const std::string empty = test::tempDir() + "/empty.png";
  for (auto [w, h, s] : {std::tuple{0L, 1L, 1L}, std::tuple{1L, 0L, 1L}, std::tuple{2L, 1L, 1L}}) {
    const Result<Written> bad = writePngFile(empty, &one, w, h, s);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind, ErrorKind::BadArgument);
  }
  EXPECT_FALSE(std::ifstream(empty).good());  // not even created

  // A write that fails part-way (here: a file size limit of 4 KB on this process, with the
  // signal it raises ignored) is reported, and the partial file removed.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::vector<std::uint32_t> noise(640 * 480);
  std::uint32_t v = 1;
  for (std::uint32_t& p : noise) p = v = v * 1664525u + 1013904223u;
  const std::string cut = test::tempDir() + "/cut.png";
  const Result<Written> w = writePngFile(cut, noise.data(), 640, 480, 640);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_FALSE(w);
  EXPECT_EQ(w.error().kind, ErrorKind::CannotWrite);
  EXPECT_EQ(w.error().path, cut);
  EXPECT_FALSE(std::ifstream(cut).good());
}

}  // namespace
}  // namespace mw
