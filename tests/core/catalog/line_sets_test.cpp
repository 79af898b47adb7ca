#include "core/catalog/line_sets.h"

#include <gtest/gtest.h>

#include <vector>

namespace mw {
namespace {

LinesInView view(std::vector<double> pos, std::vector<double> inten, int count) {
  LinesInView v;
  v.positions = std::move(pos);
  v.intensities = std::move(inten);
  v.id.assign(v.positions.size(), 0);
  v.count = count;
  return v;
}

// Plain sets of every slot first, then harmonic sets; empty views give no set; only the first
// `count` entries of a reused view are lines in view.
TEST(BuildLineSets, PlainThenHarmonicSkippingEmptyViews) {
  const LinesInView a = view({100.0, 101.0, 999.0}, {1.0, 2.0, 9.0}, 2);  // 999: stale entry
  const LinesInView empty = view({5.0}, {5.0}, 0);
  const LinesInView aHarm = view({150.0}, {3.0}, 1);
  const LinesInView c = view({200.0}, {4.0}, 1);
  const std::vector<SlotLinesInView> slots = {
      {&a, &aHarm, 2.0, 0.5},
      {&empty, &empty, 7.0, 0.25},  // a slot with nothing in view
      {&c, nullptr, 10.0, 1.5},     // no harmonic lines
  };
  const std::vector<SimLineSet> sets = buildLineSets(slots, 30.0);
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[0].positions, (std::vector<double>{100.0, 101.0}));
  EXPECT_EQ(sets[0].intensities, (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(sets[0].scale, 2.0);
  EXPECT_EQ(sets[0].width, 0.5);
  EXPECT_EQ(sets[1].positions, (std::vector<double>{200.0}));
  EXPECT_EQ(sets[1].scale, 10.0);
  EXPECT_EQ(sets[1].width, 1.5);
  // Harmonic: percent of the slot's scale, the slot's width.
  EXPECT_EQ(sets[2].positions, (std::vector<double>{150.0}));
  EXPECT_EQ(sets[2].intensities, (std::vector<double>{3.0}));
  EXPECT_EQ(sets[2].scale, 30.0 * 2.0 / 100.0);
  EXPECT_EQ(sets[2].width, 0.5);

  EXPECT_TRUE(buildLineSets({}, 50.0).empty());
}

}  // namespace
}  // namespace mw
