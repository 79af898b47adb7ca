/*
 * Turns the counts of a read and the name of a file into short English notes. Where there is
 * nothing to tell, the single notes come back as an empty string and catalogReadNotes adds no
 * entry.
 */
#include "core/formats/read_notes.h"

#include <cctype>

#include "core/text/encoding.h"

namespace mw {
namespace {

std::string lines(long n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); }

}  // namespace

std::string skippedLinesNote(long count, long firstLine, const std::string& why) {
  if (count <= 0) return "";
  return lines(count) + " skipped (the first, line " + std::to_string(firstLine) + ", " + why + ")";
}

std::string catalogExtension(const std::string& path) {
  // At least one character must stand before the extension: "a.cat" gives ".cat", while ".cat"
  // alone gives "".
  if (path.size() < 5) return "";
  std::string ext = path.substr(path.size() - 4);
  // The cast matters for names with non-ASCII bytes: tolower is undefined for a negative char.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* known : {".cat", ".mrg", ".par", ".out"})
    if (ext == known) return ext;
  return "";
}

std::string looksLikeCatalogNote(const std::string& path) {
  const std::string ext = catalogExtension(path);
  if (ext.empty()) return "";
  return "the name is a catalog's (" + ext +
         "), but it is read as a data file: its first two numbers as x and y";
}

std::vector<std::string> catalogReadNotes(const CatalogRead& r) {
  std::vector<std::string> notes;
  if (r.byteOrderMark) notes.push_back(byteOrderMarkNote(true));
  if (r.unreadLines > 0)
    notes.push_back(lines(r.unreadLines) + " skipped (the first, line " +
                    std::to_string(r.firstUnreadLine) +
                    ", has no frequency or no log intensity where a record holds them)");
  // These records were kept, unlike the lines counted above, so one read can give both notes.
  if (r.zeroFieldRecords > 0)
    notes.push_back(std::to_string(r.zeroFieldRecords) +
                    (r.zeroFieldRecords == 1 ? " record has" : " records have") +
                    " a field that is not a number, read as 0 (the first, line " +
                    std::to_string(r.firstZeroFieldLine) + ")");
  return notes;
}

}  // namespace mw
