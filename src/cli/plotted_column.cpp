/*
 * Reads one scan and turns one of its columns into the values to plot. readPlottedColumn loads
 * through loadScanAsLongJob, reports what the read left out, checks the column and conditions it.
 * The result keeps the scan and the conditioned buffer together because its `values` span points
 * into one of them.
 */
#include "cli/plotted_column.h"

#include "cli/fail.h"
#include "cli/long_job.h"
#include "cli/notes.h"
#include "core/formats/read_scan.h"
#include "core/view/view_settings.h"

namespace mw::cli {

Result<ScanRead> loadScanAsLongJob(const std::string& file, int scan, int maxlines,
                                   std::optional<DataFormat> format) {
  LongJob job("reading " + readName(file));
  ReadProgress progress;
  // The callback and the cancel pointer both refer to `job`, so it has to outlive loadScan.
  progress.onPercent = [&job](int percent) { job.set(percent); };
  progress.cancel = &job.stopFlag();
  Result<ScanRead> read = loadScan(file, scan, maxlines, format, &progress);
  job.finish();
  if (!read && read.error().kind == ErrorKind::Stopped)
    failInterrupted("reading " + readName(file) + " stopped by Ctrl+C; nothing written");
  return read;
}

PlottedColumn readPlottedColumn(const std::string& file, int scan, int column, int deriv,
                                int smooth, int maxlines) {
  Result<ScanRead> read = loadScanAsLongJob(file, scan, maxlines);
  if (!read) failInput(read.error());
  noteScanRead(file, *read, maxlines, "--maxlines");
  PlottedColumn p;
  p.read = std::move(*read);
  const Scan& s = p.read.scan;
  if (column > s.columnCount)
    failInput(file + ": scan " + std::to_string(s.scanNumber) + " has " +
              std::to_string(s.columnCount) + (s.columnCount == 1 ? " column" : " columns") +
              ", column " + std::to_string(column) + " does not exist");
  const auto n = static_cast<std::size_t>(s.pointCount);
  // Columns lie one after another in blocks of n values after x: with n = 1000, column 2 starts at
  // index 2000.
  const std::span<const double> y(s.xy.data() + static_cast<std::size_t>(column) * n, n);
  // The one conditioning the program's display uses.
  const Conditioning how{deriv, smooth};
  // A step that is off gets an empty buffer: D = 3 with S = 1 gives n values here and none in
  // `conditioned`.
  std::vector<double> derivative(how.derivative > 0 ? n : 0);
  p.conditioned.resize(how.smoothing > 1 ? n : 0);
  p.values = conditionColumn(y, how, derivative, p.conditioned);
  // Without a moving average the values sit in the derivative buffer, which is kept.
  if (how.derivative > 0 && how.smoothing <= 1) {
    p.conditioned = std::move(derivative);
    p.values = p.conditioned;
  }
  // Moving the result keeps the span valid; a copy's span would still point into the source.
  return p;
}

}  // namespace mw::cli
