// The assignment rows of a measured series, as a .lin file holds them: one row per measured
// member, and for a blend one row per blended line, all with the one measured frequency.
#pragma once

#include <span>
#include <string>

#include "core/formats/catalog_lines.h"
#include "core/series/series_run.h"

namespace mw {

// The rows (each ending in '\n') of every measured member in member order, in the plain
// assignment-row layout: the line's quantum numbers, the measured frequency, its uncertainty
// (the fit's standard error or the default), the catalog intensity, the tag and the slot's
// shift. A member that took its frequency from an earlier member's blend is written with that
// blend, once. Members of a list of frequencies have no catalog line and give no row.
std::string seriesLinText(const CatalogLines& lines, double shift,
                          std::span<const SeriesMember> members,
                          std::span<const SeriesMeasurement> measured);

}  // namespace mw
