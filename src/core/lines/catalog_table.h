// The catalog table of a line-list panel: the catalog lines of every open slot that lie in the
// displayed range, one row each, sorted by catalog frequency. The plain table lists a line by
// its shifted frequency and keeps at most 100 lines per slot; the harmonic table lists a line by
// its harmonic position (the position of its harmonic stick) and keeps all of them. Measured
// lines are matched against these rows when lines are marked and assignments are built.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "core/formats/catalog_lines.h"

namespace mw {

// Lines the plain table lists per slot (the first ones in file order that lie in range).
inline constexpr int kCatalogTableCapPerSlot = 100;

struct CatalogTableRow {
  double frequency = 0.0;  // catalog frequency, MHz, without shift or harmonic factor
  // The slot's shift on the table's scale (MHz): the shift itself on the plain table, the
  // shift over the harmonic factor on the harmonic one. The table shows frequency + shift:
  // where the line is matched against the measured lines.
  double shift = 0.0;
  double uncertainty = 0.0;  // MHz
  // Quantum numbers: the upper state's 2q characters, one blank, the lower state's 2q
  // characters (4q + 1 characters, at most 25), NUL-terminated.
  std::array<char, 26> quantum{};
  int quantumLength = 0;
  int tag = 0;                // species tag (identifier)
  double logIntensity = 0.0;  // log10 intensity at 300 K
  int slot = 0;               // catalog slot 0..9
  int line = 0;               // index of the line in its slot (file order)

  std::string_view quantumText() const { return {quantum.data(), std::size_t(quantumLength)}; }
  double shownFrequency() const { return frequency + shift; }
};

// One slot as the table sees it: its lines (nullptr or no line: an empty slot) and the shift
// (MHz) of the last derivation.
struct CatalogTableSource {
  const CatalogLines* lines = nullptr;
  double shift = 0.0;
};

// Refills rows with the lines of every source whose position frequency * factor + shift lies
// strictly inside (x1, x2): factor 1 for the plain table, harm2/harm1 for the harmonic one (the
// position of the sticks, so what is listed is what is drawn). Sources are walked in slot order
// and lines in file order; at most capPerSlot lines of a slot are taken (0: no cap). The rows
// are then sorted by the frequency they show (catalog frequency plus shift / factor); rows of
// equal frequency keep slot order. Reuses rows' storage: no allocation once it has grown.
void fillCatalogTable(std::span<const CatalogTableSource> sources, double factor, double x1,
                      double x2, int capPerSlot, std::vector<CatalogTableRow>& rows);

// The table's quantum-number text of one line: the first 2q characters of text, one blank,
// then 2q characters from character 12 (the lower state). q is limited to 0..6; characters the
// reader left as NUL show as blanks.
int tableQuantumText(const QuantumText& text, int q, std::array<char, 26>& out);

}  // namespace mw
