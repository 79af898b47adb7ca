// The data reader for a format, chosen in one place.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/formats/format_from_path.h"
#include "core/formats/multi_scan.h"
#include "core/formats/scaled.h"
#include "core/formats/scan.h"
#include "core/formats/two_column.h"
#include "core/result.h"

namespace mw {

// TwoColumn ignores `wanted`; the others ignore `maxlines`.
Result<ScanRead> readScan(DataFormat format, std::string_view text, int wanted, int maxlines);

// Scan `wanted` of the file at path, read whole: the file's kind checked and its bytes read
// (readFileBytes: "-" is standard input, pipes are read to their end, a named pipe with no
// writer, a folder or a device refused at once), the reader chosen by `format` or else by the
// path (dataFormatFromPath; standard input and /dev/fd/N, which have no extension, read as
// two-column), at most `maxlines` lines of a two-column file. Every error names the file.
// A two-column file read in blocks reports to `progress` and stops (Stopped) when it says so;
// a stream of any format stops too (progress->cancel, polled between two reads).
Result<ScanRead> loadScan(const std::string& path, int wanted, int maxlines,
                          std::optional<DataFormat> format = std::nullopt,
                          const ReadProgress* progress = nullptr);

}  // namespace mw
