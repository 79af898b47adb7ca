// Notes on standard error for what a read left out, cut at the line limit or read as 0, one
// line each ("mwbench-cli: note: PATH: ..."), so that nothing is lost without a word; the
// same facts go into `--json` documents as fields.
#pragma once

#include <string>

#include "cli/output.h"
#include "core/formats/catalog_lines.h"
#include "core/formats/exports.h"
#include "core/formats/read_notes.h"
#include "core/formats/scan.h"

namespace mw::cli {

// Lines of a data file that were no point: how many, the first one's line number (1-based)
// and why it was not read.
struct SkippedLines {
  long count = 0;
  long firstLine = 0;
  std::string why;
};

void noteSkippedLines(const std::string& path, const SkippedLines& s);
void noteLineLimit(const std::string& path, int maxlines, const char* option);
// A data file whose name has a catalog extension: it is read as data all the same.
// A text that began with a UTF-8 byte-order mark (skipped).
void noteByteOrderMark(const std::string& path, bool byteOrderMark);
void noteLooksLikeCatalog(const std::string& path);
// Catalog records kept with fields read as 0, lines with no record, a line limit that cut it.
void noteCatalogRead(const std::string& path, const CatalogRead& r, int maxlines);
// A data file read: its skipped lines, the line limit (`option` names it) when it cut the
// file, and a name that is a catalog's.
void noteScanRead(const std::string& path, const ScanRead& r, int maxlines, const char* option);

// An export appended to `out`: a failed write ends the run as any write does; one whose y
// values were written in full (one decimal would have changed them) says so.
void noteExported(const std::string& out, const Result<YText>& written);
void noteExported(const std::string& out, const Result<Exported>& written);

// The same as `--json` fields (added only when there is something to say).
void addSkippedLines(Json& doc, const SkippedLines& s);
void addCatalogRead(Json& doc, const CatalogRead& r, int maxlines);
void addScanRead(Json& doc, const std::string& path, const ScanRead& r, int maxlines);

}  // namespace mw::cli
