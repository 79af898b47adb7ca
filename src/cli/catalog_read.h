// A catalog read as a long job: standard input or a pipe may deliver lines for ever, and
// Ctrl+C stops the read (exit 130, nothing written).
#pragma once

#include <string>

#include "core/formats/catalog_lines.h"
#include "core/formats/format_from_path.h"
#include "core/result.h"

namespace mw::cli {

// readCatalogPath of `path` (Q is the partition sum of Tolvane catalogs, 0 taken as 1) with a
// progress line on a terminal after a second; Ctrl+C fails the command as stopped. Other
// failures are returned; *fileError as readCatalogPath says.
Result<CatalogRead> readCatalogAsLongJob(const std::string& path, CatalogFormat format,
                                         int maxlines, double Q, bool* fileError = nullptr);

}  // namespace mw::cli
