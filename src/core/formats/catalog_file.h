// Line catalogs: the three record formats read into one slot's per-line arrays, as pure
// functions over the file's bytes.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace mw {

enum class CatalogFormat { Catalog, Parameter, Tolvane };

// ".par" anywhere after the first character (case-insensitive) -> Parameter; else ".out" the
// same way -> Tolvane; else Catalog.
CatalogFormat catalogFormatFromPath(std::string_view path);

// Quantum-number text of one line: 24 characters (12 upper state, 12 lower, two per quantum
// number) plus a terminator.
using QuantumText = std::array<char, 25>;

struct CatalogLines {
  std::vector<double> cfn;   // frequency, MHz
  std::vector<double> cun;   // uncertainty (or the width column of a parameter file)
  std::vector<double> clin;  // log10 intensity at 300 K (-99 when it cannot be computed)
  std::vector<double> egyn;  // lower-state energy, cm-1
  std::vector<int> ctagn;    // species tag / molecule code
  std::vector<int> dgnn;     // upper-state degeneracy (Tolvane only)
  std::vector<QuantumText> cqnn;
  int qidk = 0;  // quantum numbers per state, 0..6
  // Set by the reader when cfn never decreases (catalogs are written in frequency order): the
  // lines in view are then found by bisection instead of a scan. False is always safe.
  bool sortedByFrequency = false;
  int numlines() const { return static_cast<int>(cfn.size()); }
};

struct CatalogRead {
  bool ok = true;
  CatalogLines lines;
  int skipped = 0;      // blank lines and records whose frequency is not a number
  std::string message;  // when !ok
};

// Reads at most maxlines lines (maxlines <= 0: every line). Q is the partition sum used by the
// Tolvane format (0 is taken as 1).
CatalogRead readCatalog(std::string_view text, CatalogFormat format, int maxlines, double Q = 1.0);

// Ring label of a slot: the name in 59 characters (shorter padded with blanks, longer shows
// its last 59), four blanks, fine "%.3f", "e+", coarse, two blanks, lw "%.3f", two blanks,
// shift "%.3f".
std::string catalogRingLabel(std::string_view name, double fine, int coarse, double lw,
                             double shift);
// Rebuilds a label from the first 59 characters of the current one.
std::string rebuildRingLabel(std::string_view currentLabel, double fine, int coarse, double lw,
                             double shift);

}  // namespace mw
