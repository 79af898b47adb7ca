// Multi-scan record files: any bytes, any wanted scan. Successful reads must hold
// pointCount x (columnCount + 1) finite values with 1..9 columns, and never more points than the
// text can hold. Reading the values in small pieces on two threads gives the same result.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/formats/multi_scan.h"
#include "finite.h"
#include "same_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const mw::ChunkPolicy pieces{size > 0 ? std::size_t{1} + data[size - 1] % 16 : 1, 2};
  for (int wanted : {1, 2, 3}) {
    mw::Result<mw::ScanRead> r = mw::readMultiScan(text, wanted, mw::ChunkPolicy{0, 1});
    if (!sameRead(r, mw::readMultiScan(text, wanted, pieces))) __builtin_trap();
    if (r) {
      const mw::Scan& s = r->scan;
      if (s.columnCount < 1 || s.columnCount > 9 || s.pointCount < 1) __builtin_trap();
      if (s.xy.size() != static_cast<size_t>(s.pointCount) * (s.columnCount + 1)) __builtin_trap();
      if (static_cast<size_t>(s.pointCount) > size / 2 + 1) __builtin_trap();
      if (r->scansFound != wanted) __builtin_trap();
      if (!scanFinite(s)) __builtin_trap();
    } else if (r.error().kind == mw::ErrorKind::EndOfFile) {
      if (r.error().scansFound >= wanted) __builtin_trap();
      break;
    }
  }
  return 0;
}
