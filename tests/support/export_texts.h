// The export texts of core/formats/exports.h as strings, for tests that compare them: written
// by the same stream writers the exports use, into memory.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace mw {

std::string twoColumnListing(double x0, double dx, std::span<const double> y);
std::string twoColumnListing(std::span<const double> x, std::span<const double> y);
std::string kelvraRecord(std::string_view date, std::string_view time, double start, double step,
                         std::span<const double> values);

}  // namespace mw
