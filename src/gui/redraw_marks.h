// The redraw steps a command can mark (redraw.h runs them) and how often each ran: plain
// values the store keeps.
#pragma once

namespace mw {

// What a command changed, as redraw steps it needs.
enum RedrawMark : unsigned {
  kRedrawScan = 1u << 0,         // the scan's visible points at the current level
  kRedrawScanIfShown = 1u << 1,  // the same, only while a scan is on show
  kRescaleScan = 1u << 2,        // the scan with the ranges fitted to it (zoom history reset)
  kRedrawCatalogs = 1u << 3,     // the catalog lines in view, their tables, then their sticks
  kRedrawSticks = 1u << 4,       // the sticks and the simulation of the lines already found
  kRedrawPeaks = 1u << 5,        // the peak finder and both measured-line lists
  // The displayed range changed: everything that follows it.
  kRedrawView = kRedrawScanIfShown | kRedrawCatalogs | kRedrawPeaks,
};

// How often each step ran; a test reads it to see that one command runs each step once.
struct RedrawCounts {
  int scan = 0, catalogLines = 0, sticks = 0, peaks = 0, flushes = 0;
};

}  // namespace mw
