// The catalog session: the ten catalog slots of the catalog ring, a catalog read into a
// slot, and the slot's settings shown on the panels.
#pragma once

#include <QString>
#include <optional>

#include "gui/panel_settings.h"  // itemOfSlot, catalogSlotOpen

namespace mw {

struct CatalogSlot;
class Workbench;

// The slot the catalog ring has selected.
int selectedSlot(Workbench& wb);
// Both colour buttons (main panel and simulation panel) show the slot's colour.
void showSlotColor(Workbench& wb, int color);
// The panels show a slot's settings again (re-selecting an open slot).
void restoreSlotSettings(Workbench& wb, const CatalogSlot& s);
// Reads a catalog file into an empty slot and draws it, as choosing an "Open Catalog" item
// does after its dialog; false (slot left empty, reason shown) when nothing was read.
// A Tolvane catalog takes partitionSum when one is given (a workspace's) instead of asking.
bool openCatalogInSlot(Workbench& wb, int slot, const QString& path,
                       std::optional<double> partitionSum = std::nullopt);
// Empties the slot: its sticks, its lines, its ring item back to "Open Catalog #N".
void closeCatalogSlot(Workbench& wb, int slot);
// Rebuilds a slot's ring label from its settings (an empty slot keeps its plain label).
void rebuildSlotRingLabel(Workbench& wb, int slot);
// The lowest-numbered slot whose ring item still offers "Open Catalog"; -1 when all are open.
int firstFreeCatalogSlot(Workbench& wb);
// Every open slot's ring item shows the slot's colour as a swatch; an empty slot shows none.
void showSlotSwatches(Workbench& wb);
// Rebuilds the selected slot's ring label from its settings.
void rebuildSelectedRingLabel(Workbench& wb);
// The recent catalogs and the last catalog folder follow a catalog opened.
void catalogOpened(Workbench& wb, const QString& path);

}  // namespace mw
