/*
 * Checks a label with fixed columns: 59 for the name, padded with spaces or cut to its last
 * characters, then the numbers. Rebuilding keeps those 59 columns and replaces the rest.
 */
#include "core/catalog/slot_label.h"

#include <gtest/gtest.h>

#include <string>

namespace mw {
namespace {

TEST(RingLabel, NameFieldAndNumbers) {
  const std::string tail = "    5.000e+4  0.500  0.000";
  const std::string shortName = "/data/demo.cat";
  std::string lab = catalogRingLabel(shortName, 5.0, 4, 0.5, 0.0);
  EXPECT_EQ(lab, shortName + std::string(59 - shortName.size(), ' ') + tail);

  const std::string n59(59, 'a');
  EXPECT_EQ(catalogRingLabel(n59, 5.0, 4, 0.5, 0.0), n59 + tail);
  const std::string n60 = "X" + std::string(59, 'b');  // one too many: the last 59 show
  EXPECT_EQ(catalogRingLabel(n60, 5.0, 4, 0.5, 0.0), std::string(59, 'b') + tail);

  // Minus signs and a two-digit exponent lengthen the tail; the four-space gap after the name
  // stays.
  EXPECT_EQ(catalogRingLabel("a", -1.25, 10, 1.0, -2.5).substr(59),
            "    -1.250e+10  1.000  -2.500");
  const std::string rebuilt = rebuildRingLabel(lab, 2.0, 3, 0.25, 1.5);
  EXPECT_EQ(rebuilt.substr(0, 59), lab.substr(0, 59));
  EXPECT_EQ(rebuilt.substr(59), "    2.000e+3  0.250  1.500");
  EXPECT_EQ(rebuildRingLabel("", 5.0, 4, 0.5, 0.0), std::string(59, ' ') + tail);
}

}  // namespace
}  // namespace mw
