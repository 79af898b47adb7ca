// Two-column data files come from anywhere: any bytes must read without a crash, a
// successful read must describe its arrays consistently and hold only finite values, and
// reading in small pieces on two threads must give the same result, and the points must be
// those each line read on its own holds; the same bytes read from a file in small blocks
// must give the same result too.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/two_column.h"
#include "core/text/encoding.h"
#include "core/text/lines.h"
#include "finite.h"
#include "same_read.h"

namespace {

// x values then y values of every line within maxlines that holds a point.
std::vector<double> pointsLineByLine(std::string_view text, int maxlines) {
  std::vector<double> xs, ys;
  mw::LineSplitter split(text);
  std::string_view line;
  for (int i = 0; i < maxlines && split.next(line); ++i) {
    double x, y;
    if (mw::readTwoColumnPoint(line, x, y)) {
      xs.push_back(x);
      ys.push_back(y);
    }
  }
  xs.insert(xs.end(), ys.begin(), ys.end());
  return xs;
}

// The bytes as a file in memory (a regular file to the reader), read in blocks of a size
// taken from the input.
mw::Result<mw::ScanRead> readAsFile(std::string_view text, int maxlines, std::size_t block) {
  static const int fd = ::memfd_create("two_column_fuzz", 0);
  if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
      ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
    __builtin_trap();
  mw::BlockPolicy p;
  p.chunks = mw::ChunkPolicy{block * 3, 2};
  p.blockBytes = block;
  p.minBytes = 1;
  return mw::readTwoColumnFile("/proc/self/fd/" + std::to_string(fd), maxlines, p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const mw::ChunkPolicy pieces{size > 0 ? std::size_t{1} + data[0] % 16 : 1, 2};
  for (int maxlines : {3000000, 3}) {
    mw::Result<mw::ScanRead> r = mw::readTwoColumn(text, maxlines, mw::ChunkPolicy{0, 1});
    if (!sameRead(r, mw::readTwoColumn(text, maxlines, pieces))) __builtin_trap();
    const mw::Result<mw::ScanRead> f = readAsFile(text, maxlines, size > 1 ? 1 + data[1] % 8 : 1);
    if (!sameRead(r, f) ||
        (r && (r->skippedLines != f->skippedLines || r->firstSkippedLine != f->firstSkippedLine)))
      __builtin_trap();
    if (r) {
      if (r->scan.pointCount < 1 ||
          r->scan.xy.size() != 2u * static_cast<size_t>(r->scan.pointCount))
        __builtin_trap();
      if (!scanFinite(r->scan)) __builtin_trap();
      const std::vector<double> expected = pointsLineByLine(text, maxlines);
      if (!std::equal(r->scan.xy.begin(), r->scan.xy.end(), expected.begin(), expected.end()))
        __builtin_trap();
    } else if (r.error().kind == mw::ErrorKind::WrongFormat) {
      // Only a text of two or four bytes a character is refused for its format, by name.
      const mw::TextStart start = mw::textStart(text);
      if (start == mw::TextStart::Plain || start == mw::TextStart::Utf8Mark ||
          r.error().message.empty())
        __builtin_trap();
    } else if (!pointsLineByLine(text, maxlines).empty() || r.error().message.empty() ||
               (r.error().kind != mw::ErrorKind::NoPoints &&
                r.error().kind != mw::ErrorKind::TooLarge)) {
      __builtin_trap();
    }
  }
  return 0;
}
