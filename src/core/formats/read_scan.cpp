#include "core/formats/read_scan.h"

namespace mw {

Result<ScanRead> readScan(DataFormat format, std::string_view text, int wanted, int maxlines) {
  switch (format) {
    case DataFormat::MultiScan:
      return readMultiScan(text, wanted);
    case DataFormat::Scaled:
      return readScaled(text, wanted);
    case DataFormat::TwoColumn:
      break;
  }
  return readTwoColumn(text, maxlines);
}

}  // namespace mw
