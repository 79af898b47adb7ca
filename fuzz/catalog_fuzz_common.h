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
#include "core/formats/catalog_file.h"

inline int fuzzCatalogFormat(mw::CatalogFormat format, const uint8_t* data, size_t size) {
  std::string_view s(reinterpret_cast<const char*>(data), size);
  // A partition sum from the first byte exercises 0, negative and odd values.
  const double Q = size ? (static_cast<int>(data[0]) - 64) * 0.5 : 1.0;
  mw::CatalogRead r = mw::readCatalog(s, format, 1000, Q);
  const mw::CatalogLines& L = r.lines;
  const std::size_t n = L.cfn.size();
  if (L.cun.size() != n || L.clin.size() != n || L.egyn.size() != n || L.ctagn.size() != n ||
      L.dgnn.size() != n || L.cqnn.size() != n)
    __builtin_trap();
  if (L.qidk < 0 || L.qidk > 6) __builtin_trap();
  if (r.ok != (n > 0)) __builtin_trap();
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(L.cfn[i]) || !std::isfinite(L.clin[i]) || !std::isfinite(L.egyn[i]))
      __builtin_trap();
    if (L.cqnn[i][24] != '\0') __builtin_trap();
  }
  mw::LinesInView v;
  mw::selectLinesInView(L, 0.0, 1.5, -1e300, 1e300, 123.0, v);
  for (double x : v.inten)
    if (!std::isfinite(x) || x < 0.0) __builtin_trap();
  if (v.count > 0) {
    mw::SimParams p;
    p.x1 = v.pos[0] - 10.0;
    p.increment = 0.5;
    p.npts = 128;
    p.mode = mw::SimMode::Cutoff;
    mw::SimLineSet set;
    set.pos = v.pos;
    set.inten = v.inten;
    std::vector<double> y;
    mw::simulate(p, std::span<const mw::SimLineSet>(&set, 1), y);
    for (double x : y)
      if (!std::isfinite(x)) __builtin_trap();
  }
  return 0;
}
