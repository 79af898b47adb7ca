// A slot's catalog lines as the three catalog readers give them: one entry per line in each
// array, in file order.
#pragma once

#include <array>
#include <vector>

#include "core/text/memory.h"

namespace mw {

// Quantum-number text of one line: 24 characters (12 upper state, 12 lower, two per quantum
// number) plus a terminator.
using QuantumText = std::array<char, 25>;

struct CatalogLines {
  ValueArray frequency;     // MHz
  ValueArray uncertainty;   // MHz (or the width column of a parameter file)
  ValueArray logIntensity;  // log10 intensity at 300 K (-99 when it cannot be computed)
  ValueArray lowerEnergy;   // lower-state energy, cm-1
  std::vector<int, UninitializedAllocator<int>> tag;  // species tag / molecule code
  std::vector<int, UninitializedAllocator<int>>
      upperDegeneracy;  // upper-state degeneracy (Tolvane only)
  std::vector<QuantumText, UninitializedAllocator<QuantumText>> quantumText;
  int quantumCount = 0;  // quantum numbers per state, 0..6
  // Set by the reader when frequency never decreases (catalogs are written in frequency
  // order): the lines in view are then found by bisection instead of a scan. False is always
  // safe.
  bool sortedByFrequency = false;
  int lineCount() const { return static_cast<int>(frequency.size()); }
};

// A catalog read. A file without a single readable line fails instead (NoRecords).
struct CatalogRead {
  CatalogLines lines;
  int skipped = 0;         // blank lines and records whose frequency is not a number
  bool truncated = false;  // lines beyond maxlines were left unread
  // Records kept with a numeric field that did not read as a number (a field a Fortran writer
  // filled with asterisks on overflow, letters), that field read as 0, and the first one's
  // line number (1-based; 0 when there is none).
  int zeroFieldRecords = 0;
  long firstZeroFieldLine = 0;
  // Of the skipped lines, those that are not blank (no frequency, or no log intensity, where
  // a record needs them), and the first one's line number (1-based; 0 when there is none).
  int unreadLines = 0;
  long firstUnreadLine = 0;
  bool byteOrderMark = false;  // a UTF-8 byte-order mark began the text, and was skipped
};

}  // namespace mw
