#include "cli/notes.h"

#include <cctype>
#include <cstdio>

namespace mw::cli {

namespace {

void note(const std::string& path, const std::string& text) {
  std::fflush(stdout);  // the note follows what was already written
  std::fprintf(stderr, "mwbench-cli: note: %s: %s\n", path.c_str(), text.c_str());
}

std::string lines(long n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); }

}  // namespace

void noteSkippedLines(const std::string& path, const SkippedLines& s) {
  if (s.count <= 0) return;
  note(path, lines(s.count) + " skipped (the first, line " + std::to_string(s.firstLine) + ", " +
                 s.why + ")");
}

void noteLineLimit(const std::string& path, int maxlines, const char* option) {
  note(path, "only the first " + lines(maxlines) + " were read (" + option +
                 "): the rest of the file was left out");
}

std::string catalogExtension(const std::string& path) {
  if (path.size() < 5) return "";
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* known : {".cat", ".mrg", ".par", ".out"})
    if (ext == known) return ext;
  return "";
}

void noteLooksLikeCatalog(const std::string& path) {
  const std::string ext = catalogExtension(path);
  if (ext.empty()) return;
  note(path, "the name is a catalog's (" + ext +
                 "), but it is read as a data file: its first two numbers as x and y");
}

void noteCatalogRead(const std::string& path, const CatalogRead& r, int maxlines) {
  if (r.unreadLines > 0)
    note(path, lines(r.unreadLines) + " skipped (the first, line " +
                   std::to_string(r.firstUnreadLine) +
                   ", has no frequency or no log intensity where a record holds them)");
  if (r.zeroFieldRecords > 0)
    note(path, std::to_string(r.zeroFieldRecords) +
                   (r.zeroFieldRecords == 1 ? " record has" : " records have") +
                   " a field that is not a number, read as 0 (the first, line " +
                   std::to_string(r.firstZeroFieldLine) + ")");
  if (r.truncated) noteLineLimit(path, maxlines, "--max-lines");
}

void noteScanRead(const std::string& path, const ScanRead& r, int maxlines, const char* option) {
  noteLooksLikeCatalog(path);
  noteSkippedLines(path, {r.skippedLines, r.firstSkippedLine, r.skippedWhy});
  if (r.truncated) noteLineLimit(path, maxlines, option);
}

void addScanRead(Json& doc, const std::string& path, const ScanRead& r, int maxlines) {
  addSkippedLines(doc, {r.skippedLines, r.firstSkippedLine, r.skippedWhy});
  if (r.truncated) doc["truncated_at_lines"] = maxlines;
  if (!catalogExtension(path).empty()) doc["looks_like_catalog"] = true;
}

void addSkippedLines(Json& doc, const SkippedLines& s) {
  if (s.count <= 0) return;
  doc["skipped_lines"] = s.count;
  doc["first_skipped_line"] = s.firstLine;
  doc["skipped_why"] = s.why;
}

void addCatalogRead(Json& doc, const CatalogRead& r, int maxlines) {
  if (r.unreadLines > 0) {
    doc["skipped_lines"] = r.unreadLines;
    doc["first_skipped_line"] = r.firstUnreadLine;
  }
  if (r.zeroFieldRecords > 0) {
    doc["records_with_fields_read_as_0"] = r.zeroFieldRecords;
    doc["first_record_with_fields_read_as_0"] = r.firstZeroFieldLine;
  }
  if (r.truncated) doc["truncated_at_lines"] = maxlines;
}

}  // namespace mw::cli
