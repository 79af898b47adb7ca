#include "core/formats/png_file.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/text/output_file.h"

namespace mw {

namespace {

// libpng reports an error through this and then must not return: the message is kept and
// the writer jumps back to writePngFile's setjmp.
struct PngErrors {
  char message[256] = "";
};

[[noreturn]] void onPngError(png_structp png, png_const_charp text) {
  auto* e = static_cast<PngErrors*>(png_get_error_ptr(png));
  std::snprintf(e->message, sizeof e->message, "%s", text ? text : "unknown error");
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

}  // namespace

namespace {

// The PNG into an open stream; false with `why` set when libpng or a write failed.
bool writePng(std::FILE* f, const std::uint32_t* pixels, long width, long height, long stride,
              std::string& why) {
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  PngErrors errors;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, onPngError, onPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    why = "out of memory";
    return false;
  }
  // Nothing below creates an object that a jump back here would leave undestroyed.
  if (setjmp(png_jmpbuf(png))) {
    const int err = errno;
    png_destroy_write_struct(&png, &info);
    why = errors.message;
    errno = err;
    return false;
  }
  png_init_io(png, f);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_compression_strategy(png, Z_RLE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (long y = 0; y < height; ++y) {
    const std::uint32_t* p = pixels + y * stride;
    for (long x = 0; x < width; ++x) {
      row[3 * x] = static_cast<png_byte>(p[x] >> 16);
      row[3 * x + 1] = static_cast<png_byte>(p[x] >> 8);
      row[3 * x + 2] = static_cast<png_byte>(p[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

Result<Written> writePngFile(const std::string& path, const std::uint32_t* pixels, long width,
                             long height, long stride) {
  if (!pixels || width < 1 || height < 1 || stride < width || width > 0x7fffffffL / 3 ||
      height > 0x7fffffffL)
    return fail(ErrorKind::BadArgument, "the picture has no pixels to write", path);
  // Through the one output writer: a temporary renamed over the old picture, so a failure
  // (a full disk shows only when the last buffered bytes go out) leaves the old file whole.
  std::string why;
  Result<Written> r = writeOutput(path, WriteMode::Replace, [&](std::FILE* f) {
    return writePng(f, pixels, width, height, stride, why);
  });
  if (!r) {
    Error& e = r.error();
    // libpng says only "Write Error" where the system said why.
    if (!why.empty() && e.kind != ErrorKind::CannotWrite) e.message += " (" + why + ")";
    e.message = "cannot write the PNG file: " + e.message;
  }
  return r;
}

}  // namespace mw
