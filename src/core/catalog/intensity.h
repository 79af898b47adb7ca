// Catalog lines in view at a temperature: selection by the displayed range, the temperature
// rule, and the stick geometry.
#pragma once

#include <span>
#include <vector>

#include "core/formats/catalog_lines.h"

namespace mw {

// Reference thermal energy of the catalog intensities (cm-1), Boltzmann constant (cm-1/K),
// MHz per cm-1, and the reference temperature (K) at which intensities are 10^L exactly.
inline constexpr double kRefThermalEnergy = 208.59;
inline constexpr double kBoltzmannCm = 0.6950387;
inline constexpr double kMHzPerCm = 29979.2458;
inline constexpr double kRefTemperature = 300.0;

// Linear intensity at T (K) of a line with log intensity L, lower energy E (cm-1) and
// frequency f (MHz). Always finite (0 for L = -99 and beyond the double range).
double lineIntensity(double L, double E, double f, double T);

// Lines of one slot in view: positions (MHz), linear intensities, identifiers.
struct LinesInView {
  std::vector<double> positions;
  std::vector<double> intensities;
  std::vector<int> id;
  int count = 0;
};

// Selects the lines with x1 < frequency*factor + shift < x2 (strict), in file order, with the
// intensity evaluated at frequency frequency*factor. factor = 1 for the plain set and
// harm2/harm1 for the harmonic set. Reuses out's storage (no allocation once grown).
void selectLinesInView(const CatalogLines& cat, double shift, double factor, double x1, double x2,
                       double T, LinesInView& out);

}  // namespace mw
