// Scaled single-column files: any bytes, a few wanted scans (scan n's heading is line n);
// every value read is finite, the 1e21 scale included.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/formats/scaled.h"
#include "finite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int wanted : {1, 2, 5}) {
    mw::Result<mw::ScanRead> r = mw::readScaled(text, wanted);
    if (r) {
      const mw::Scan& s = r->scan;
      if (s.columnCount != 1 || s.pointCount < 1) __builtin_trap();
      if (s.xy.size() != 2u * static_cast<size_t>(s.pointCount)) __builtin_trap();
      if (static_cast<size_t>(s.pointCount) > size / 2 + 1) __builtin_trap();
      if (!scanFinite(s)) __builtin_trap();
    }
  }
  return 0;
}
