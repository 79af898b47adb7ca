/*
 * Lends a LongJob's stop flag to the catalog reader, then turns a Stopped error into the
 * interrupted exit and returns any other result.
 */
#include "cli/catalog_read.h"

#include "cli/fail.h"
#include "cli/long_job.h"
#include "core/formats/read_catalog.h"

namespace mw::cli {

Result<CatalogRead> readCatalogAsLongJob(const std::string& path, CatalogFormat format,
                                         int maxlines, double Q, bool* fileError) {
  LongJob job("reading " + readName(path));
  job.show("reading " + readName(path) + " (Ctrl+C stops)");
  CatalogFilePolicy policy;
  // The policy only points at the flag, so job must outlive the read.
  policy.stop = &job.stopFlag();
  Result<CatalogRead> read =
      readCatalogPath(path, format, maxlines, Q == 0.0 ? 1.0 : Q, policy, fileError);
  // Comes before the error check because failInterrupted never returns.
  job.finish();
  if (!read && read.error().kind == ErrorKind::Stopped)
    failInterrupted("reading " + readName(path) + " stopped by Ctrl+C; nothing written");
  return read;
}

}  // namespace mw::cli
