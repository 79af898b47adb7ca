// The sentences that say what a read left out or read as 0, so nothing is lost without a
// word: the CLI prints them on standard error, the program on its status line. Each is one
// sentence without the path; an empty string when there is nothing to say.
#pragma once

#include <string>
#include <vector>

#include "core/formats/catalog_lines.h"

namespace mw {

// Lines of a data file that were no point: how many, the first one's line number (1-based)
// and why it was not read.
std::string skippedLinesNote(long count, long firstLine, const std::string& why);
// The extension of a catalog's name (".cat", ".mrg", ".par", ".out", any case) that the path
// ends with, or "" for any other name.
std::string catalogExtension(const std::string& path);
// A data file whose name has a catalog extension: it is read as data all the same.
std::string looksLikeCatalogNote(const std::string& path);
// Catalog lines with no record, and records kept with fields read as 0.
std::vector<std::string> catalogReadNotes(const CatalogRead& r);

}  // namespace mw
