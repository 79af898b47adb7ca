/*
 * Picks the reader for a catalog format and feeds it either text in memory or a file in blocks.
 * readCatalogPath tries blocks first for a plain file, and otherwise loads the bytes and hands
 * them to readCatalog, which deals with the byte-order mark. Both ways end in readFrom, so they
 * share one choice of reader.
 */
#include "core/formats/read_catalog.h"

#include <optional>

#include "core/formats/catalog.h"
#include "core/formats/parameter.h"
#include "core/formats/tolvane.h"
#include "core/text/encoding.h"
#include "core/text/file_blocks.h"
#include "core/text/file_bytes.h"

namespace mw {

namespace {

constexpr int kReadings = 3;  // readings in blocks before a changing file is read whole

Result<CatalogRead> readFrom(const CatalogInput& in, CatalogFormat format, int maxlines, double Q) {
  switch (format) {
    case CatalogFormat::Parameter:
      return readParameterFile(in, maxlines);
    case CatalogFormat::Tolvane:
      return readTolvaneFile(in, maxlines, Q);
    case CatalogFormat::Catalog:
      break;
  }
  // Catalog breaks out of the switch to here, so a value outside the enum is read as a catalog
  // too.
  return readCatalogFile(in, maxlines);
}

}  // namespace

Result<CatalogRead> readCatalog(std::string_view text, CatalogFormat format, int maxlines, double Q,
                                const ChunkPolicy& policy,
                                const std::function<void(int percent)>& onPercent) {
  Result<TextBody> body = textBody(text);
  if (!body) return Failed(std::move(body.error()));
  CatalogInput in;
  in.text = body->text;
  in.chunks = policy;
  in.onPercent = onPercent;
  Result<CatalogRead> r = readFrom(in, format, maxlines, Q);
  if (r) r->byteOrderMark = body->byteOrderMark;
  return r;
}

Result<CatalogRead> readCatalogPath(const std::string& path, CatalogFormat format, int maxlines,
                                    double Q, const CatalogFilePolicy& policy, bool* fileError) {
  if (fileError) *fileError = false;
  // A file with a byte-order mark or of wide text is read whole, where the mark is skipped
  // (or the encoding named).
  const bool plain = textStart(firstBytesOf(path)) == TextStart::Plain;
  if (std::optional<BlockFile> f =
          plain ? BlockFile::open(path, std::max<std::size_t>(policy.minBytes, 1)) : std::nullopt) {
    // Each try starts with refresh, and a false from it ends the tries. When the third reading has
    // changed as well, the loop runs out and the whole file is read below.
    for (int i = 0; i < kReadings && f->refresh(); ++i) {
      bool changed = false;
      CatalogInput in;
      in.file = &*f;
      in.chunks = policy.chunks;
      in.blockBytes = policy.blockBytes;
      in.changed = &changed;
      Result<CatalogRead> r = readFrom(in, format, maxlines, Q);
      // Tested before r is looked at: an error from a file that changed midway means as little as
      // its lines do.
      if (changed) continue;
      // Only CannotRead is the file's own failure here; other kinds come from its records.
      if (!r && fileError) *fileError = r.error().kind == ErrorKind::CannotRead;
      return r;
    }
  }
  StreamLimit limit{std::max(0, maxlines)};
  limit.stop = policy.stop;
  Result<FileBytes> bytes = readFileBytes(path, limit);
  if (!bytes) {
    if (fileError) *fileError = true;
    return Failed(std::move(bytes.error()));
  }
  return readCatalog(bytes->view(), format, maxlines, Q, policy.chunks);
}

}  // namespace mw
