/*
 * Parses the wanted scan out of multi-scan text and copies one of its columns, with the grid's
 * start and step, into a BufferScan that owns its values.
 */
#include "core/calc/buffer_scan.h"

#include <algorithm>

#include "core/formats/multi_scan.h"

namespace mw {

Result<BufferScan> loadBufferScan(DataFormat format, std::string_view text, int wanted,
                                  int column) {
  if (format != DataFormat::MultiScan)
    return fail(ErrorKind::WrongFormat, "only multi-scan files load into a calculator buffer");
  Result<ScanRead> r = readMultiScan(text, wanted);
  if (!r) return Failed(std::move(r.error()));
  const Scan& s = r->scan;
  BufferScan out;
  // An out-of-range column takes the nearest one; the inner max keeps clamp's upper bound from
  // dropping below 0.
  const int c = std::clamp(column, 0, std::max(0, s.columnCount - 1));
  // Block 0 of xy is skipped: with 100 points, column 1 is values 200 to 299.
  const auto first = s.xy.begin() + static_cast<long>(c + 1) * s.pointCount;
  out.values.assign(first, first + s.pointCount);
  out.start = s.start;
  out.step = s.step;
  out.declaredN = s.declaredN;
  out.declaredC = s.declaredC;
  return out;
}

}  // namespace mw
