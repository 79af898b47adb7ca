#include "cli/plotted_column.h"

#include "cli/fail.h"
#include "core/formats/read_scan.h"
#include "core/spectrum/conditioning.h"

namespace mw::cli {

PlottedColumn readPlottedColumn(const std::string& file, int scan, int column, int deriv,
                                int smooth, int maxlines) {
  Result<ScanRead> read = loadScan(file, scan, maxlines);
  if (!read) failInput(read.error());
  PlottedColumn p;
  p.read = std::move(*read);
  const Scan& s = p.read.scan;
  if (column > s.ncols)
    failInput(file + ": scan " + std::to_string(s.scanNumber) + " has " + std::to_string(s.ncols) +
              (s.ncols == 1 ? " column" : " columns") + ", column " + std::to_string(column) +
              " does not exist");
  const auto n = static_cast<std::size_t>(s.npts);
  const std::span<const double> y(s.xy.data() + static_cast<std::size_t>(column) * n, n);
  p.values = y;
  if (deriv != 0 || smooth > 1) {
    std::vector<double> derivative(n);
    p.conditioned.resize(n);
    secondDifference(y, deriv, derivative);
    movingAverage(derivative, smooth, p.conditioned);
    p.values = p.conditioned;
  }
  return p;
}

}  // namespace mw::cli
