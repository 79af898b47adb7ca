#include "core/formats/read_scan.h"

#include <utility>

#include "core/text/file_bytes.h"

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

Result<ScanRead> loadScan(const std::string& path, int wanted, int maxlines,
                          std::optional<DataFormat> format, const ReadProgress* progress) {
  const DataFormat f = format ? *format : dataFormatFromPath(path);
  // A two-column file, the one kind that runs to millions of lines, is read in blocks.
  if (f == DataFormat::TwoColumn) {
    BlockPolicy policy;
    policy.progress = progress;
    return readTwoColumnFile(path, maxlines, policy);
  }
  // A stream stops at the line limit (the record formats have no other bound on a stream).
  StreamLimit limit{std::max(0, maxlines)};
  if (progress) limit.stop = progress->cancel;
  Result<FileBytes> bytes = readFileBytes(path, limit);
  if (!bytes) return Failed(std::move(bytes.error()));
  Result<ScanRead> r =
      inFile(readScan(f, bytes->view(), wanted, maxlines),
             path == "-" ? std::string_view("standard input") : std::string_view(path));
  if (r && bytes->cutAtLineLimit()) r->truncated = true;
  return r;
}

}  // namespace mw
