// The catalog store: ten slots, each with the lines read from its file, its display
// settings and the lines of the last derivation in view; plus the harmonic numbers, the
// simulation mode and the last simulated spectrum.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/catalog/intensity.h"
#include "core/formats/catalog_lines.h"

namespace mw {

struct CatalogSlot {
  CatalogLines lines;  // numlinesn = lines.lineCount(); 0 = empty slot
  std::string catpath;
  double finen = 5.0;     // fine intensity factor
  int coarsen = 4;        // coarse intensity exponent (scale = finen * 10^coarsen)
  int colorn = 0xFF0000;  // 0xRRGGBB
  double lwn = 0.5;       // simulation line width, MHz
  double shiftn = 0.0;    // frequency shift, MHz
  double offsetn = 0.0;   // shift used by the last derivation, MHz
  LinesInView view;       // plain lines in view (jjn = view.count)
  LinesInView hview;      // harmonic lines in view (hjjn = hview.count)

  int numlinesn() const { return lines.lineCount(); }
  int jjn() const { return view.count; }
  int hjjn() const { return hview.count; }
  double scale() const;  // finen * 10^coarsen
};

struct CatalogStore {
  static constexpr int kSlots = 10;
  std::array<CatalogSlot, kSlots> bySlot;
  int harm1 = 1;                     // measured harmonic
  int harm2 = 1;                     // aliased harmonic
  double harmpct = 0.0;              // harmonic stick height, percent
  int type = 0;                      // simulation mode last committed: 0 none, 1 full, 2 cutoff
  double Q = 0.0;                    // partition sum of the last Tolvane catalog
  long simGeneration = 0;            // number of the newest simulation run scheduled
  std::vector<double> stickScratch;  // stick heights handed to the graph, reused

  int linesInView() const;  // sum of jjn and hjjn over the slots
};

// The simulated spectrum shown on the graph: simnpts points from simx1 spaced increment.
struct SimulationResult {
  std::vector<double> simy;
  int simnpts = 0;
  double increment = 0.1;  // MHz
  double simx1 = 0.0;      // MHz
};

}  // namespace mw
