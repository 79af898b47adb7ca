// Harmonics that can be read: the harmonic sticks in a lighter shade of their slot's colour,
// and the status line counting plain and harmonic lines in view apart.
#include <gtest/gtest.h>

#include <QColor>
#include <cstdio>
#include <string>
#include <vector>

#include "core/catalog/slot_colors.h"
#include "gui/curves.h"
#include "gui/gui_support.h"
#include "gui/status_line.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

std::string demo(const char* name) { return test::sourceDir() + "/examples/" + name; }

void openCatalog(Bench& b, int slot, const std::string& path) {
  b.dialogs->queueFile(Dialogs::kExisting, QString::fromStdString(path));
  b.drive().commit("Analy", "CATRING", slot);
  ASSERT_GT(b->catalogs().bySlot[slot].lineCount(), 0) << path;
}

// Three lines inside the demo scan (240000 .. 240399.9 MHz) and two whose 3/2 harmonic
// positions, 240150 and 240300 MHz, are inside it.
std::string harmonicCatalog() {
  std::string text;
  for (double f : {240100.0, 240200.0, 240300.0, 160100.0, 160200.0}) {
    char line[128];
    std::snprintf(line, sizeof line,
                  "%13.4f  0.0100 -4.0000 3  152.7000 37   10011403 1 2 3       4 5 6\n", f);
    text += line;
  }
  return test::writeTemp("harmonic_lines.cat", text);
}

void setHarmonics(Bench& b, int measured, int aliased) {
  b.drive().set("CONVO", "harm", measured);
  b.drive().commit("CONVO", "harm_1", aliased);
}

int hue(int rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)).hsvHue(); }
int lightness(int rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)).lightness(); }

TEST(HarmonicShade, SameHueLighterAndWhiteStaysWhite) {
  EXPECT_EQ(harmonicShade(0xFF0000), 0xFF8080);
  EXPECT_EQ(harmonicShade(0x000000), 0x808080);
  EXPECT_EQ(harmonicShade(0xFFFFFF), 0xFFFFFF);
  for (int k = 0; k < 10; ++k) {
    const int c = slotColor(k), shade = harmonicShade(c);
    EXPECT_NE(shade, c) << k;
    EXPECT_GT(lightness(shade), lightness(c)) << k;
    if (hue(c) < 0) {
      EXPECT_LT(hue(shade), 0) << k;  // a grey stays a grey
    } else {
      EXPECT_NEAR(hue(shade), hue(c), 2) << k;
    }
  }
}

TEST(HarmonicSticks, DrawnInALighterShadeOfTheirSlotsColourAndFollowIt) {
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  openCatalog(b, 0, harmonicCatalog());
  openCatalog(b, 1, harmonicCatalog());
  b.drive().commit("CONVO", "HARM_PCT", 50);
  setHarmonics(b, 2, 3);
  Store& s = b.store();
  for (int k : {0, 1}) {
    const CatalogSlot& slot = b->catalogs().bySlot[k];
    ASSERT_EQ(slot.harmonicInView(), 2) << k;
    const int plain = s.view.plots.catalog(k), harmonic = s.view.plots.harmonic(k);
    ASSERT_NE(harmonic, 0) << k;
    const QColor slotColour = QColor::fromRgb(static_cast<QRgb>(slot.color));
    EXPECT_EQ(b.graph().plotPen(plain).color(), slotColour) << k;
    const QColor shade = b.graph().plotPen(harmonic).color();
    EXPECT_NE(shade, slotColour) << k;
    EXPECT_NEAR(shade.hsvHue(), slotColour.hsvHue(), 2) << k;
    EXPECT_GT(shade.lightness(), slotColour.lightness()) << k;
  }
  // The Curves list names the harmonic sticks as their own item.
  bool listed = false;
  for (const Curve& c : drawnCurves(*b))
    listed = listed || (c.id == "harmonic0" && c.name == "Catalog 0 harmonics: harmonic_lines.cat");
  EXPECT_TRUE(listed);

  // A new colour for slot 0 takes its harmonic sticks along, in the new colour's shade.
  b.drive().commit("Analy", "CATRING", 0);
  b.drive().set("CONVO", "COLORNUM_M", 0x0000FF);
  b.drive().commit("CONVO", "COLORNUM_M", 0x0000FF);
  EXPECT_EQ(b.graph().plotPen(s.view.plots.catalog(0)).color(), QColor(0x0000FF));
  EXPECT_EQ(b.graph().plotPen(s.view.plots.harmonic(0)).color(), QColor(0x8080FF));
  EXPECT_EQ(b.graph().plotPen(s.view.plots.harmonic(1)).color(),
            QColor::fromRgb(static_cast<QRgb>(harmonicShade(slotColor(1)))));
  EXPECT_TRUE(b.dialogs->allAnswered());
}

TEST(HarmonicCounts, TheStatusLineCountsPlainAndHarmonicLinesApart) {
  struct Case {
    int measured, aliased;
    const char* counts;
  } cases[] = {
      // Equal harmonics: no harmonic set, plain lines only.
      {1, 1, "Points in view: 4000   Catalog lines in view by slot:  0: 3  2: 28"},
      // 3/2: two of slot 0's lines have their harmonic position in view, none of the demo's.
      {2, 3,
       "Points in view: 4000   Catalog lines in view by slot:  0: 3 + 2 harmonic  2: 28 + 0 "
       "harmonic"},
      // 2/1: every harmonic position lies far above the scan.
      {1, 2,
       "Points in view: 4000   Catalog lines in view by slot:  0: 3 + 0 harmonic  2: 28 + 0 "
       "harmonic"},
  };
  Bench b;
  test::openFile(b, demo("demo.lwa"));
  openCatalog(b, 0, harmonicCatalog());
  openCatalog(b, 2, demo("demo.cat"));
  for (const Case& c : cases) {
    setHarmonics(b, c.measured, c.aliased);
    EXPECT_EQ(b->statusLine().countsText().toStdString(), c.counts)
        << c.measured << "/" << c.aliased;
  }
  // A harmonic set of the demo catalog in view: 1.0001 x 240 GHz is 24 MHz up.
  setHarmonics(b, 10000, 10001);
  const CatalogSlot& demoSlot = b->catalogs().bySlot[2];
  ASSERT_GT(demoSlot.harmonicInView(), 0);
  EXPECT_TRUE(b->statusLine().countsText().endsWith(
      QStringLiteral("  2: 28 + %1 harmonic").arg(demoSlot.harmonicInView())))
      << b->statusLine().countsText().toStdString();
  EXPECT_TRUE(b.dialogs->allAnswered());
}

}  // namespace
}  // namespace mw
