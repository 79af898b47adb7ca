// The redraw keeps the threshold slide as plain values (SlideValue) instead of reading it back:
// those values must be what the slide itself holds after the same sets.
#include "gui/controls.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "gui/platform/widgets.h"

namespace mw {
namespace {

struct SlideCase {
  const char* name;
  int decimals;
  double lo0, hi0, value0;  // the slide before
  double lo, hi;            // then setCtrlRange
  double value;             // then setCtrlValue (NaN: none)
};

TEST(SlideValue, HoldsWhatTheSlideHolds) {
  const double none = std::numeric_limits<double>::quiet_NaN();
  const std::vector<SlideCase> cases = {
      {"value inside the new range stays", 3, 0, 1, 0.25, -1, 2, none},
      {"range below the value pulls it down", 3, 0, 1, 0.8, -0.5, 0.5, none},
      {"range above the value pushes it up", 3, 0, 1, 0.1, 0.3, 0.9, none},
      {"bounds rounded to the decimals", 2, 0, 1, 0.5, 0.123456, 0.987654, none},
      {"value rounded to the decimals", 4, -1, 1, 0, -1, 1, 0.123456789},
      {"value set outside the range is cut", 3, 0, 1, 0, 0, 1, 7.5},
      {"reversed range is taken low to high", 3, 0, 1, 0.5, 2, -2, none},
      {"tiny y range of a weak signal", 6, -1, 1, 0.0, -2.5e-5, 3.25e-5, 1.0000049e-5},
      {"huge y range", 1, 0, 1, 0.3, -3.2e6, 4.4e6, 1234567.89},
      {"range collapses to one value", 3, 0, 1, 0.5, 0.2, 0.2, none},
  };
  for (const SlideCase& c : cases) {
    SCOPED_TRACE(c.name);
    RealSlide slide;
    slide.setDecimals(c.decimals);
    setCtrlRange(&slide, c.lo0, c.hi0);
    setCtrlValue(&slide, c.value0);
    SlideValue kept = SlideValue::of(&slide);
    EXPECT_EQ(kept.value, slide.value());

    setCtrlRange(&slide, c.lo, c.hi);
    kept.setRange(c.lo, c.hi);
    if (c.value == c.value) {
      setCtrlValue(&slide, c.value);
      kept.setValue(c.value);
    }
    EXPECT_EQ(kept.lo, slide.minimum());
    EXPECT_EQ(kept.hi, slide.maximum());
    EXPECT_EQ(kept.value, slide.value());
  }
}

}  // namespace
}  // namespace mw
