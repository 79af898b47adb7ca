/*
 * Puts what a read or an export left out into words, either as note lines on standard error or as
 * fields of a JSON document. The note functions take their sentences mostly from the core's note
 * helpers and pass them through note(), which adds the program's name and the path; an empty
 * sentence or a zero count prints nothing. The add functions store the same facts as separate
 * values, and a key is absent when there is nothing to report.
 */
#include "cli/notes.h"

#include <cstdio>

#include "core/text/encoding.h"

namespace mw::cli {

namespace {

void note(const std::string& path, const std::string& text) {
  std::fflush(stdout);  // the note follows what was already written
  std::fprintf(stderr, "mwbench-cli: note: %s: %s\n", path == "-" ? "standard input" : path.c_str(),
               text.c_str());
}

}  // namespace

// An empty `out` is named as standard output, just as "-" is. A failed write goes to
// failUnlessWritten, which decides how the run ends, so no note is made for it.
void noteExported(const std::string& out, const Result<YText>& written) {
  if (!written)
    failUnlessWritten(Failed(written.error()));
  else if (const std::string n = yTextNote(*written); !n.empty())
    note(out.empty() || out == "-" ? "standard output" : out, n);
}

void noteExported(const std::string& out, const Result<Exported>& written) {
  if (!written) return failUnlessWritten(Failed(written.error()));
  noteExported(out, written->yText);
}

void noteSkippedLines(const std::string& path, const SkippedLines& s) {
  if (s.count > 0) note(path, skippedLinesNote(s.count, s.firstLine, s.why));
}

void noteLineLimit(const std::string& path, int maxlines, const char* option) {
  note(path, "only the first " + std::to_string(maxlines) +
                 (maxlines == 1 ? " line was" : " lines were") + " read (" + option +
                 "): the rest of the file was left out");
}

void noteLooksLikeCatalog(const std::string& path) {
  if (const std::string n = looksLikeCatalogNote(path); !n.empty()) note(path, n);
}

void noteCatalogRead(const std::string& path, const CatalogRead& r, int maxlines) {
  for (const std::string& n : catalogReadNotes(r)) note(path, n);
  if (r.truncated) noteLineLimit(path, maxlines, "--max-lines");
}

void noteByteOrderMark(const std::string& path, bool byteOrderMark) {
  if (byteOrderMark) note(path, byteOrderMarkNote(true));
}

// The notes come out in the order of the calls, with the line limit last. `option` is passed in
// because the subcommands spell the limit differently, and the note should name the one the user
// can type.
void noteScanRead(const std::string& path, const ScanRead& r, int maxlines, const char* option) {
  noteByteOrderMark(path, r.byteOrderMark);
  noteLooksLikeCatalog(path);
  noteSkippedLines(path, {r.skippedLines, r.firstSkippedLine, r.skippedWhy});
  if (r.truncated) noteLineLimit(path, maxlines, option);
}

void addScanRead(Json& doc, const std::string& path, const ScanRead& r, int maxlines) {
  addSkippedLines(doc, {r.skippedLines, r.firstSkippedLine, r.skippedWhy});
  // The value is the limit itself and not a count of lost lines: 3000000 says that reading stopped
  // after that many lines.
  if (r.truncated) doc["truncated_at_lines"] = maxlines;
  if (!catalogExtension(path).empty()) doc["looks_like_catalog"] = true;
}

void addSkippedLines(Json& doc, const SkippedLines& s) {
  if (s.count <= 0) return;
  doc["skipped_lines"] = s.count;
  doc["first_skipped_line"] = s.firstLine;
  doc["skipped_why"] = s.why;
}

// Unlike addSkippedLines, this writes no "skipped_why".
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
