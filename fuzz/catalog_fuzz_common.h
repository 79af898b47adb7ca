// Catalog files come from anywhere: any bytes must read without crashing, and what is read
// must be consistent and finite all the way to the intensities and the simulated spectrum.
// Shared by the three catalog-format fuzzers.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/catalog/intensity.h"
#include "core/catalog/simulation.h"
#include "core/formats/read_catalog.h"
#include "core/text/encoding.h"

inline int fuzzCatalogFormat(mw::CatalogFormat format, const uint8_t* data, size_t size) {
  std::string_view s(reinterpret_cast<const char*>(data), size);
  // A partition sum from the first byte exercises 0, negative and odd values.
  const double Q = size ? (static_cast<int>(data[0]) - 64) * 0.5 : 1.0;
  mw::Result<mw::CatalogRead> r = mw::readCatalog(s, format, 1000, Q);
  // A failed read is a file without a single record, or a text of two or four bytes a
  // character, refused by name; a read one holds at least one record.
  if (!r) {
    const bool wide = mw::textStart(s) != mw::TextStart::Plain &&
                      mw::textStart(s) != mw::TextStart::Utf8Mark;
    const mw::ErrorKind kind = r.error().kind;
    if ((kind != mw::ErrorKind::NoRecords && kind != mw::ErrorKind::TooLarge &&
         !(wide && kind == mw::ErrorKind::WrongFormat)) ||
        r.error().message.empty())
      __builtin_trap();
    return 0;
  }
  const mw::CatalogLines& L = r->lines;
  const std::size_t n = L.frequency.size();
  if (L.uncertainty.size() != n || L.logIntensity.size() != n || L.lowerEnergy.size() != n ||
      L.tag.size() != n || L.upperDegeneracy.size() != n || L.quantumText.size() != n)
    __builtin_trap();
  if (L.quantumCount < 0 || L.quantumCount > 6) __builtin_trap();
  if (n == 0) __builtin_trap();
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(L.frequency[i]) || !std::isfinite(L.uncertainty[i]) ||
        !std::isfinite(L.logIntensity[i]) || !std::isfinite(L.lowerEnergy[i]))
      __builtin_trap();
    if (L.quantumText[i][24] != '\0') __builtin_trap();
  }
  mw::LinesInView v;
  mw::selectLinesInView(L, 0.0, 1.5, -1e300, 1e300, 123.0, v);
  for (double x : v.intensities)
    if (!std::isfinite(x) || x < 0.0) __builtin_trap();
  if (v.count > 0) {
    mw::SimParams p;
    p.start = v.positions[0] - 10.0;
    p.increment = 0.5;
    p.pointCount = 128;
    p.mode = mw::SimMode::Cutoff;
    mw::SimLineSet set;
    set.positions = v.positions;
    set.intensities = v.intensities;
    std::vector<double> y;
    mw::simulate(p, std::span<const mw::SimLineSet>(&set, 1), y);
    for (double x : y)
      if (!std::isfinite(x)) __builtin_trap();
  }
  return 0;
}
