/*
 * Puts an FFT filter's effect into words. The step width and the quoted weights come from
 * effectiveHarmonics and filterWeight, the functions the filter itself uses, so text and filter
 * agree. describeFilter picks one of three wordings: a single step covering the whole transform, a
 * negative count, or the ordinary stepped curve, which may add a period in MHz.
 */
#include "core/calc/filter_description.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mw {
namespace {

std::string number(const char* format, double v) {
  char text[48];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// A single harmonic remains when |h| is 1 or the last step is cut short: h = 20 with highest = 40
// ends in "harmonic 40".
std::string harmonicRange(long lo, long hi) {
  return lo == hi ? "harmonic " + std::to_string(lo)
                  : "harmonics " + std::to_string(lo) + "\u2013" + std::to_string(hi);
}

// The weights of the first three steps of width |h| that hold harmonics up to `highest`, as
// "0 for harmonics 0–19, 0.632 for harmonics 20–39, …" and then `toward` when more steps follow.
std::string firstSteps(FilterKind kind, long h, long highest, const std::string& toward = {}) {
  // Only the loop bounds use the absolute width; filterWeight gets the signed h, since the sign
  // decides whether weights level off or grow.
  const long width = h < 0 ? -h : h;
  std::string out;
  for (long s = 0; s < 3 && s * width <= highest; ++s) {
    const long lo = s * width, hi = std::min(lo + width - 1, highest);
    if (!out.empty()) out += ", ";
    // The weight is constant within a step, so its first harmonic stands for all: for h = 20, lo =
    // 20 gives q = -1 and a low pass weight of 1 - e^-1 = 0.632.
    out += number("%.3g", filterWeight(kind, lo, h)) + " for " + harmonicRange(lo, hi);
  }
  // Harmonic 3 * width would open a fourth step, so the ellipsis appears only if that harmonic
  // exists.
  if (3 * width <= highest) out += ", \u2026" + toward;
  return out;
}

}  // namespace

std::string describeFilter(FilterKind kind, long harmonics, long numFT, double stepMHz) {
  const bool low = kind == FilterKind::LowPass;
  const std::string head = (low ? "Low Pass " : "High Pass ") + std::to_string(harmonics) + ": ";
  const long highest = std::max(0L, numFT / 2);  // the weighted harmonics are 0 .. numFT/2
  const long h = effectiveHarmonics(harmonics, numFT);
  // Here i / h is 0 for every weighted harmonic, so e^q is 1 throughout. With a positive numFT a
  // count of 0 always lands here, because h is then 2 * numFT.
  if (h > highest) {
    const std::string step = harmonics == 0
                                 ? std::string(" (0 is one step over the whole transform)")
                                 : " (one step of " + std::to_string(h) + " harmonics holds all " +
                                       std::to_string(highest + 1) + " of this scan's)";
    return head + (low ? "every weight is 0" + step + " \u2014 the result is all zero"
                       : "every weight is 1" + step + " \u2014 the scan comes back unchanged");
  }
  // Positive steps approach 1 (low pass) or 0 (high pass); negative ones grow without end.
  const std::string steps = firstSteps(kind, h, highest,
                                       h < 0 ? ""
                                       : low ? " toward 1"
                                             : " toward 0");
  // With h = -20, harmonic 20 has q = 1: the high pass weight is 2.72 and the low pass weight
  // -1.72, hence "inverts". Returning here also keeps a negative period out of the text below.
  if (h < 0)
    return head + "a negative count makes the weights grow with the harmonic (" + steps +
           (low ? ") \u2014 removes the baseline but inverts and amplifies the lines and the noise"
                : ") \u2014 amplifies the lines and the noise") +
           "; enter 0 or more harmonics to filter";
  // Harmonic k is k periods over the transform's numFT points: the first step holds the
  // periods longer than numFT * step / h.
  const double period = static_cast<double>(numFT) * stepMHz / static_cast<double>(h);
  // 4096 points at 0.1 MHz with h = 20 give 20.48 MHz; a zero, negative or NaN step fails this
  // test and the period is left out.
  const bool known = std::isfinite(period) && period > 0;
  const std::string mhz = number("%.4g MHz", period);
  const std::string broader = known ? " (features broader than about " + mhz + ")" : "";
  if (low)
    return head + "weights rise from 0 over the lowest harmonics (" + steps + ")" +
           " \u2014 removes the baseline" + broader + ", keeps the lines" +
           (known ? " narrower than that" : "");
  return head + "weights fall from 1 over the lowest harmonics (" + steps + ")" +
         " \u2014 keeps the baseline" + broader + ", damps the lines and the noise (a smoothing)";
}

// No count is known here, so this words the ordinary case; zero, oversized and negative counts are
// told apart only in describeFilter.
std::string filterTip(FilterKind kind) {
  return kind == FilterKind::LowPass
             ? "Weights rise in steps of the number of harmonics entered, from 0 over the lowest "
               "harmonics toward 1 \u2014 removes the baseline, keeps the lines"
             : "Weights fall in steps of the number of harmonics entered, from 1 over the lowest "
               "harmonics toward 0 \u2014 keeps the baseline, damps the lines and the noise (a "
               "smoothing)";
}

}  // namespace mw
