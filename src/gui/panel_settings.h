// The settings as the panels hold them, read once per redraw: the redraw's steps take these
// values instead of reading widgets as they go.
#pragma once

#include <QPointF>
#include <QString>
#include <array>

#include "core/view/view_settings.h"
#include "gui/catalog_store.h"
#include "gui/controls.h"

namespace mw {

class Workbench;

ViewSettings readViewSettings(Workbench& wb);
// The simulation's "Derivative" and "Lorentzian width" follow TYPE: dimmed with it, and
// dimmed for a shape that has no use for them.
void dimShapeControls(Workbench& wb);

// Ring items carry their slot number as value: the item of a slot.
int itemOfSlot(Workbench& wb, int slot);
// The slot holds a catalog (its ring item no longer offers "Open Catalog").
bool catalogSlotOpen(Workbench& wb, int slot);

// The catalog ring as the redraw needs it: each slot's item, and whether it holds a catalog.
struct CatalogRing {
  std::array<int, CatalogStore::kSlots> item{};
  std::array<bool, CatalogStore::kSlots> open{};
};
CatalogRing readCatalogRing(Workbench& wb);

// Cursor 1 and cursor 2 where the graph has them.
std::array<QPointF, 2> readCursors(Workbench& wb);

// Everything the redraw reads from the panels, the graph and the status line, read before
// its steps. The steps keep the values they change (the threshold slide, the cursors, the
// notice) in step with what they set on the widgets.
struct RedrawSettings {
  ViewSettings view;
  int graphStyle = 0;  // the graph style ring: the scan's plot type
  CatalogRing catalogRing;
  bool linesPanelShown = false, harmonicLinesPanelShown = false;  // their catalog tables
  std::array<QPointF, 2> cursors;                                 // cursor 1, cursor 2
  SlideValue threshold;                                           // the threshold slide
  QString notice;                                                 // the status line's notice
  bool autoScaling = true;  // the view follows the data (automatic scaling)
  int plotHeight = 0;       // pixels of the graph's plot area
};
RedrawSettings readRedrawSettings(Workbench& wb);

}  // namespace mw
