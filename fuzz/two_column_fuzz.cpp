// Two-column data files come from anywhere: any bytes must read without a crash, a
// successful read must describe its arrays consistently and hold only finite values, and
// reading in small pieces on two threads must give the same result.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/formats/two_column.h"
#include "finite.h"
#include "same_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const mw::ChunkPolicy pieces{size > 0 ? std::size_t{1} + data[0] % 16 : 1, 2};
  for (int maxlines : {3000000, 3}) {
    mw::Result<mw::ScanRead> r = mw::readTwoColumn(text, maxlines, mw::ChunkPolicy{0, 1});
    if (!sameRead(r, mw::readTwoColumn(text, maxlines, pieces))) __builtin_trap();
    if (r) {
      if (r->scan.npts < 1 || r->scan.xy.size() != 2u * static_cast<size_t>(r->scan.npts))
        __builtin_trap();
      if (!scanFinite(r->scan)) __builtin_trap();
    } else if (r.error().message.empty() || (r.error().kind != mw::ErrorKind::NoPoints &&
                                             r.error().kind != mw::ErrorKind::TooLarge)) {
      __builtin_trap();
    }
  }
  return 0;
}
