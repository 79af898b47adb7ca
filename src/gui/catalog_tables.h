// The catalog tables of the line-list panel (plain) and the harmonic panel.
#pragma once

namespace mw {

class Workbench;

// Refilled now from the catalog lines at the current range.
void fillLinesTable(Workbench& wb);
void fillHarmonicLinesTable(Workbench& wb);
// Both refilled, each only while its panel is visible.
void refillVisibleCatalogTables(Workbench& wb);

}  // namespace mw
