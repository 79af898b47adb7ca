// The plotted values of one column of a scan read from a file, as the workbench plots them:
// second difference, then moving average. Shared by the subcommands that write what the
// display shows (`export`, `loomis-wood`).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/formats/format_from_path.h"
#include "core/formats/scan.h"
#include "core/result.h"

namespace mw::cli {

struct PlottedColumn {
  ScanRead read;                    // the scan as read (x in block 0)
  std::vector<double> conditioned;  // holds the values when conditioning changes them
  std::span<const double> values;   // the plotted values: the column itself when D = 0, S = 1
};

// Scan `scan` of `file` as loadScan reads it, reading a large file as a long job: a progress
// line on a terminal after a second, and Ctrl+C stops it (exit 130, nothing written). Other
// failures are returned.
Result<ScanRead> loadScanAsLongJob(const std::string& file, int scan, int maxlines,
                                   std::optional<DataFormat> format = std::nullopt);

// Reads scan `scan` of `file` and conditions column `column` (1-based) with distance
// `deriv` and width `smooth` (points). Fails the command (bad input, naming the file) when
// the file cannot be read or the column does not exist.
PlottedColumn readPlottedColumn(const std::string& file, int scan, int column, int deriv,
                                int smooth, int maxlines);

}  // namespace mw::cli
