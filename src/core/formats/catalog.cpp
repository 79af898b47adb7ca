#include "core/formats/catalog.h"

#include <algorithm>

#include "core/formats/catalog_records.h"
#include "core/text/fields.h"

namespace mw {

namespace {

// The upper-state degeneracy (columns 42-44): an integer, or, where it passes 999, a letter
// standing for its hundreds followed by two digits ("A01" = 1001), as catalog writers code it.
bool isDegeneracyField(std::string_view field) {
  field = trimBlanks(field);
  if (field.empty()) return true;
  int v = 0;
  if (readNumber<kFieldNumber>(field, v)) return true;
  const char c = field.front();
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  field.remove_prefix(1);
  return !field.empty() &&
         std::all_of(field.begin(), field.end(), [](char d) { return d >= '0' && d <= '9'; });
}

// One catalog record; keeps the last digit seen in column 55 (the quantum-number count).
struct CatalogRecord {
  int lastCount = -1;
  RecordRead operator()(std::string_view s, CatalogLineWriter& L) {
    double f, unc, lin, egy;
    int dr, tag, qnfmt;
    // The frequency and the log intensity are what a line is drawn from: both must be
    // there ("9" alone on a line of an executable is no record of intensity 10^0, and an
    // assignment list or a spectrum has no number in both columns).
    if (!readField(columns(s, 0, 12), f) || !readField(columns(s, 21, 28), lin))
      return RecordRead::Skipped;
    // Every other numeric field holds one number or is blank (a record cut short reads
    // what it has). A field holding anything else is still a real line: Fortran writes
    // asterisks when a value overflows its field ("********" in the uncertainty). That
    // field is read as 0 and the record counted.
    bool zeroed = false;
    auto orZero = [&zeroed](std::string_view field, auto& v) {
      if (readFieldOrBlank(field, v)) return;
      v = 0;
      zeroed = true;
    };
    orZero(columns(s, 13, 20), unc);
    orZero(columns(s, 29, 30), dr);
    orZero(columns(s, 31, 40), egy);
    if (!isDegeneracyField(columns(s, 41, 43))) zeroed = true;
    orZero(columns(s, 44, 50), tag);
    orZero(columns(s, 51, 54), qnfmt);
    QuantumText q = blankQuantumText();
    copyColumns(s, 55, 24, q.data());
    addLine(L, f, unc, lin, egy, tag, 0, q);
    if (s.size() > 54 && s[54] >= '0' && s[54] <= '9') lastCount = s[54] - '0';
    return zeroed ? RecordRead::ReadWithZeroes : RecordRead::Read;
  }
};

}  // namespace

Result<CatalogRead> readCatalogFile(const CatalogInput& in, int maxlines) {
  std::vector<CatalogRecord> pieces;
  auto r = readCatalogRecords(in, CatalogFormat::Catalog, maxlines, CatalogRecord{}, &pieces);
  int lastCount = -1;  // of the last piece that saw one
  for (const CatalogRecord& p : pieces)
    if (p.lastCount >= 0) lastCount = p.lastCount;
  // The quantum-number text holds 6 numbers per state: a larger count would make the tables
  // read past a record.
  if (r) r->lines.quantumCount = std::clamp(lastCount < 0 ? 0 : lastCount, 0, 6);
  return r;
}

}  // namespace mw
