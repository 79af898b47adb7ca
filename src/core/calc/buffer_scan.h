// A scan of a multi-scan file loaded into a calculator buffer, with its own parse state: the
// displayed scan is not touched.
#pragma once

#include <string_view>
#include <vector>

#include "core/formats/format_from_path.h"
#include "core/result.h"

namespace mw {

// `values` holds column `column` (0-based, at most C-1) of the wanted scan; start and step
// (MHz), the declared N and C describe its grid.
struct BufferScan {
  std::vector<double> values;
  double start = 0.0, step = 0.0;
  int declaredN = 0, declaredC = 1;
};

// Only multi-scan files are loaded into buffers: any other format fails with WrongFormat and
// nothing read. Otherwise the errors of readMultiScan (EndOfFile carries the scan number to
// show instead in scansFound).
Result<BufferScan> loadBufferScan(DataFormat format, std::string_view text, int wanted, int column);

}  // namespace mw
