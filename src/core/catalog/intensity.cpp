// Catalog intensities at a temperature and the selection of the lines in view.
#include "core/catalog/intensity.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace mw {

namespace {

constexpr double kLn10 = 2.302585092994045684;

// ln|expm1(-a)|: the log of the population factor 1 - exp(-a) of a transition of energy a in
// units of kT, kept finite for large |a| (a < 0 only for negative frequencies).
double logPopulationFactor(double a) {
  if (a > 0.0) return std::log(-std::expm1(-a));  // in (0, 1]; log1p-accurate via expm1
  const double b = -a;                            // expm1(b) > 0, may overflow
  if (b > 700.0) return b + std::log1p(-std::exp(-b));
  return std::log(std::expm1(b));
}

}  // namespace

double lineIntensity(double L, double E, double f, double T) {
  if (!(L > -99.0) || !std::isfinite(L)) return 0.0;
  double v;
  if (T == kRefTemperature) {
    v = std::pow(10.0, L);
  } else {
    // 10^L (exp(-E/kT) - exp(-E'/kT)) / (exp(-E/208.59) - exp(-E'/208.59)), E' = E + hv, with
    // the exponentials factored out so it stays finite for any energy and at hv = 0:
    // 10^L exp(E/208.59 - E/kT) expm1(-hv/kT) / expm1(-hv/208.59), evaluated as a logarithm.
    const double kT = kBoltzmannCm * T;
    const double hv = f / kMHzPerCm;  // cm-1
    double lnv = L * kLn10 + E * (1.0 / kRefThermalEnergy - 1.0 / kT);
    if (hv == 0.0)
      lnv += std::log(kRefThermalEnergy / kT);  // limit of the ratio at zero frequency
    else
      lnv += logPopulationFactor(hv / kT) - logPopulationFactor(hv / kRefThermalEnergy);
    if (!std::isfinite(lnv)) return 0.0;
    v = std::exp(lnv);
  }
  // Plots, tables and files never see infinities, NaN or denormal dust.
  if (!std::isfinite(v) || !(v >= DBL_MIN)) return 0.0;
  return v;
}

void selectLinesInView(const CatalogLines& cat, double shift, double factor, double x1, double x2,
                       double T, LinesInView& out) {
  // clear() keeps the capacity, so after the first few zooms no call allocates.
  out.positions.clear();
  out.intensities.clear();
  out.id.clear();
  // Arrays filled by hand may differ in length; only complete lines are looked at.
  const std::size_t n =
      std::min({cat.frequency.size(), cat.logIntensity.size(), cat.lowerEnergy.size()});
  const std::size_t ntag = cat.tag.size();
  const double* f = cat.frequency.data();
  const double* lin = cat.logIntensity.data();
  const double* egy = cat.lowerEnergy.data();
  const int* tag = cat.tag.data();
  std::size_t i0 = 0, i1 = n;
  if (cat.sortedByFrequency && factor > 0.0 && std::isfinite(factor) && std::isfinite(shift)) {
    // Positions grow with frequency, so the lines in view are one run: bisect for its ends with the
    // very comparisons of the scan below, which then finds exactly the same lines.
    const auto pos = [&](std::size_t i) { return f[i] * factor + shift; };
    std::size_t lo = 0, hi = n;
    while (lo < hi) {  // first line with x1 < position
      const std::size_t mid = lo + (hi - lo) / 2;
      if (x1 < pos(mid))
        hi = mid;
      else
        lo = mid + 1;
    }
    i0 = lo;
    hi = n;
    while (lo < hi) {  // first line with position >= x2 (or not below it)
      const std::size_t mid = lo + (hi - lo) / 2;
      if (pos(mid) < x2)
        lo = mid + 1;
      else
        hi = mid;
    }
    i1 = lo;
  }
  for (std::size_t i = i0; i < i1; ++i) {
    const double fi = f[i] * factor;  // exact for factor 1
    const double p = fi + shift;
    if (!(x1 < p && p < x2)) continue;
    out.positions.push_back(p);
    out.intensities.push_back(lineIntensity(lin[i], egy[i], fi, T));
    out.id.push_back(i < ntag ? tag[i] : 0);
  }
  out.count = static_cast<int>(out.positions.size());
}

}  // namespace mw
