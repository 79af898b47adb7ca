// The assignment rows of a measured series: one row per measured member, and for a blend one
// row per blended line, all with the one measured frequency and each with its share of the
// blend as its weight. They go into the assignment table (and from it into .lin files).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/formats/catalog_lines.h"
#include "core/lines/assignment_table.h"
#include "core/series/series_run.h"

namespace mw {

// The rows of every measured member in member order (origin Series): the line's quantum
// numbers, the measured frequency, its uncertainty (the fit's standard error or the default),
// the catalog line with the slot's shift; weight 1 for a single line, the blend share for a
// blended one. A member that took its frequency from an earlier member's blend is written
// with that blend, once. Members of a list of frequencies have no catalog line and give none.
std::vector<AssignmentRow> seriesAssignmentRows(const CatalogLines& lines, int slot, double shift,
                                                std::span<const SeriesMember> members,
                                                std::span<const SeriesMeasurement> measured);

// The same rows as the text of an assignment file (linText of a table holding them).
std::string seriesLinText(const CatalogLines& lines, double shift,
                          std::span<const SeriesMember> members,
                          std::span<const SeriesMeasurement> measured);

}  // namespace mw
