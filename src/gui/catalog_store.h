// The catalog store: ten slots, each with the lines read from its file, its display
// settings and the lines of the last derivation in view; plus the harmonic numbers, the
// simulation mode and the last simulated spectrum.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/catalog/intensity.h"
#include "core/catalog/simulation.h"
#include "core/formats/catalog_lines.h"

namespace mw {

struct CatalogSlot {
  // The lines read from the file (no line: an empty slot), immutable once read and shared with
  // the undo history, so a step never copies them; setLines puts new lines in.
  std::shared_ptr<const CatalogLines> sharedLines = std::make_shared<const CatalogLines>();
  std::string path;
  double fineIntensity = 5.0;  // fine intensity factor
  int coarseExponent = 4;      // coarse intensity exponent (scale = fine * 10^coarse)
  int color = 0xFF0000;        // 0xRRGGBB
  double lineWidth = 0.5;      // simulation line width, MHz
  double shift = 0.0;          // frequency shift, MHz
  double derivedShift = 0.0;   // shift used by the last derivation, MHz
  LinesInView view;            // plain lines in view
  LinesInView harmonicView;    // harmonic lines in view

  const CatalogLines& lines() const { return *sharedLines; }
  void setLines(CatalogLines&& l) {
    sharedLines = std::make_shared<const CatalogLines>(std::move(l));
  }
  int lineCount() const { return sharedLines->lineCount(); }
  int plainInView() const { return view.count; }
  int harmonicInView() const { return harmonicView.count; }
  double scale() const;  // fineIntensity * 10^coarseExponent
};

struct CatalogStore {
  static constexpr int kSlots = 10;
  std::array<CatalogSlot, kSlots> bySlot;
  int measuredHarmonic = 1;
  int aliasedHarmonic = 1;
  double harmonicPercent = 0.0;  // harmonic stick height, percent of the plain sticks
  // "Scale simulation to view" as the last redraw (or the option's own command) read it: the
  // simulation ending on the worker is drawn with it, not with the control as it is then.
  bool scaleSimulationToView = false;
  // The last derivation of the lines in view had two different harmonics, so it derived a
  // harmonic set (which may hold no line in view).
  bool harmonicSetDerived = false;
  SimMode simulationMode = SimMode::None;  // last committed: None (sticks), Full, Cutoff
  double partitionSum = 0.0;               // partition sum of the last Tolvane catalog
  long simGeneration = 0;                  // number of the newest simulation run scheduled
  // The point spacing (MHz) of the last simulation refused for its grid size, 0 when the last
  // one ran: every redraw starts a simulation, so the refusal is told once, not on each zoom,
  // until a simulation runs or the spacing changes.
  double refusedIncrement = 0.0;
  std::vector<double> stickScratch;  // stick heights handed to the graph, reused

  int linesInView() const;  // plain and harmonic lines in view over all slots
};

// The simulated spectrum shown on the graph: y.size() points from start spaced increment.
struct SimulationResult {
  std::vector<double> y;
  double increment = 0.1;  // MHz
  double start = 0.0;      // MHz
  int points() const { return static_cast<int>(y.size()); }
};

}  // namespace mw
