// The spectrum calculator's state in the workbench: the calculator's buffers, result, stored
// result and grid records (the core's CalculatorState), the forward and filtered Fourier
// transforms of the displayed scan and the filter's harmonic count. Lives for the whole run;
// everything keeps its contents while the calculator panel is hidden.
#pragma once

#include "core/calc/calculator.h"
#include "core/calc/fft_filter.h"

namespace mw {

struct CalculatorStore {
  CalculatorState state;
  // The displayed scan's transform (FFT) and the filtered back transform (IFFT), each of the
  // transform's length; empty until the first FFT / filter run.
  Transform forward, filtered;
  long filterHarmonics = 0;  // the harmonic count last entered in the filter dialog
  bool operator==(const CalculatorStore&) const = default;
};

}  // namespace mw
