#include "core/loomiswood/loomis_wood.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace mw {
namespace {

constexpr std::uint32_t kWhite = kLoomisWoodBackground;
constexpr std::uint32_t rgb(unsigned r, unsigned g, unsigned b) {
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

struct Picture {
  LoomisWoodLayout layout;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(long x, long y) const { return pixels[y * layout.canvasWidth() + x]; }
};

// Why a layout was refused (empty for one that was not), for failure messages.
std::string why(const Result<LoomisWoodLayout>& r) { return r ? std::string() : r.error().message; }

Picture draw(const std::vector<double>& y, const LoomisWoodLayout& l) {
  Picture p{l, std::vector<std::uint32_t>(l.canvasWidth() * l.canvasHeight(), 0x12345678u)};
  EXPECT_TRUE(drawLoomisWood(y, l, p.pixels, l.canvasWidth()));
  return p;
}

TEST(LoomisWoodLayout, WorkedLayouts) {
  struct Case {
    const char* what;
    long points;
    double dx, width, skip, offset;
    long wp, sp, op, p, columns, rows, canvasW, canvasH;
  } cases[] = {
      // 4000 points at 0.25 MHz, defaults: 40 x 200 pixels (100 rows of 2 pixels).
      {"defaults", 4000, 0.25, 10, 0, 0, 40, 0, 0, 1, 40, 100, 40, 200},
      // 4000 points > 300 columns: 13 points a cell, 307 columns.
      {"width 1000", 4000, 0.25, 1000, 0, 0, 4000, 0, 0, 13, 307, 14, 307, 28},
      // The cut to whole MHz comes before the division by the spacing: 10.9 -> 10 -> 40.
      {"width 10.9", 4000, 0.25, 10.9, 0, 0, 40, 0, 0, 1, 40, 100, 40, 200},
      // Skip and offset cut the same way; a row starts every 80 points from point 20, so
      // rows = ceil((4000 - 20) / 80) = 50.
      {"skip, offset", 4000, 0.25, 10, 20.7, 5.99, 40, 80, 20, 1, 40, 50, 40, 100},
      // Width = skip: the rows tile the scan, and every one is drawn: 4000 / 400 = 10 rows
      // (not ceil(4000 / 800) = 5, which left the second half of the scan out).
      {"width = skip", 4000, 0.1, 40, 40, 0, 400, 400, 0, 1, 400, 10, 400, 20},
      // A last row that starts inside the scan counts: rows start at 1, 301, ... 3901, so
      // ceil((4000 - 1) / 300) = 14.
      {"partial last row", 4000, 1, 40, 300, 1, 40, 300, 1, 1, 40, 14, 40, 28},
      // An offset past the end: one (blank) row, not none.
      {"offset past the end", 4000, 1, 40, 400, 5000, 40, 400, 5000, 1, 40, 1, 40, 2},
      // A small step over a long scan: 250000 rows, limited to 300 x 2.
      {"row limit with skip", 1000000, 1, 10, 4, 0, 10, 4, 0, 1, 10, 600, 10, 1200},
      // 1,000,000 points with no skip would give 25000 rows: limited to 300 x 2.
      {"row limit", 1000000, 0.25, 10, 0, 0, 40, 0, 0, 1, 40, 600, 40, 1200},
      // The spacing read from 240000.0 and 240000.1 is 0.1000000000058 MHz: 40 MHz is still
      // 400 points (and 10 MHz 100), not one short, so the rows do not drift a point apart.
      {"rounded spacing", 4000, 240000.1 - 240000.0, 40, 10, 0, 400, 100, 0, 1, 400, 40, 400, 80},
      // A quotient that is really fractional is cut: 10 / 0.3 = 33.3 -> 33.
      {"fractional", 4000, 0.3, 10, 0, 0, 33, 0, 0, 1, 33, 122, 33, 244},
      // Width only just over a point: one column.
      {"one column", 50, 1, 1, 0, 0, 1, 0, 0, 1, 1, 50, 1, 100},
  };
  for (const Case& c : cases) {
    LoomisWoodSettings s;
    s.widthMHz = c.width;
    s.skipMHz = c.skip;
    s.offsetMHz = c.offset;
    const Result<LoomisWoodLayout> plan = planLoomisWood(c.points, c.dx, s);
    ASSERT_TRUE(plan) << c.what << ": " << why(plan);
    const LoomisWoodLayout& l = (*plan);
    EXPECT_EQ(l.widthPoints, c.wp) << c.what;
    EXPECT_EQ(l.skipPoints, c.sp) << c.what;
    EXPECT_EQ(l.offsetPoints, c.op) << c.what;
    EXPECT_EQ(l.pointsPerCell, c.p) << c.what;
    EXPECT_EQ(l.columns, c.columns) << c.what;
    EXPECT_EQ(l.rows, c.rows) << c.what;
    EXPECT_EQ(l.canvasWidth(), c.canvasW) << c.what;
    EXPECT_EQ(l.canvasHeight(), c.canvasH) << c.what;
  }
}

TEST(LoomisWoodLayout, PixelSizesScaleTheLimitsAndTheCanvas) {
  // Limit 100 columns x 3 pixels = 300 columns: 4000 points -> p = 13, C = 307, 921 pixels.
  LoomisWoodSettings s;
  s.widthMHz = 1000;
  s.pixelWidth = 3;
  s.pixelHeight = 4;
  s.maxColumns = 100;
  s.maxRows = 5;
  const Result<LoomisWoodLayout> plan = planLoomisWood(100000, 0.25, s);
  ASSERT_TRUE(plan) << why(plan);
  EXPECT_EQ((*plan).pointsPerCell, 13);
  EXPECT_EQ((*plan).columns, 307);
  EXPECT_EQ((*plan).canvasWidth(), 921);
  EXPECT_EQ((*plan).rows, 20);  // ceil(100000 / 307) = 326, limited to 5 x 4
  EXPECT_EQ((*plan).canvasHeight(), 80);
}

TEST(LoomisWoodLayout, AmplitudeIsCutToWholeUnits) {
  LoomisWoodSettings s;
  s.amplitude = 1000.9;
  EXPECT_EQ(planLoomisWood(4000, 0.25, s)->scale, 1000.0);
  s.amplitude = 1.5;
  EXPECT_EQ(planLoomisWood(4000, 0.25, s)->scale, 1.0);
}

TEST(LoomisWoodLayout, SettingsWithoutAPictureAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    long points;
    double dx;
    LoomisWoodSettings s;
    const char* says;  // part of the message
  } cases[] = {
      {"no scan", 0, 0.25, {}, "at least two points"},
      {"one point", 1, 0.25, {}, "1 point is loaded"},
      {"no spacing", 100, 0.0, {}, "spacing is 0 MHz"},
      {"falling frequencies", 100, -0.25, {}, "spacing is -0.25 MHz"},
      {"spacing not a number", 100, nan, {}, "spacing"},
      // A 20 MHz grid with the defaults: Wp = trunc(10 / 20) = 0 and Sp = 0, so C + Sp = 0.
      {"20 MHz grid", 100, 20, {}, "width must be at least 20 MHz"},
      // Wp = 0 with a skip: an empty canvas.
      {"width below spacing", 100, 20, {.widthMHz = 10, .skipMHz = 100}, "holds no point"},
      {"width below 1 MHz", 4000, 0.25, {.widthMHz = 0.9}, "holds no point"},
      {"amplitude below 1", 4000, 0.25, {.amplitude = 0.5}, "below 1"},
      {"negative skip", 4000, 0.25, {.skipMHz = -10}, "must not be negative"},
      {"negative offset", 4000, 0.25, {.offsetMHz = -1}, "must not be negative"},
      {"width not a number", 4000, 0.25, {.widthMHz = nan}, "must be numbers"},
      {"zero pixel width", 4000, 0.25, {.pixelWidth = 0}, "at least 1"},
      // 100000 columns of 1000 pixels.
      {"canvas too wide",
       1000000,
       1,
       {.widthMHz = 100000, .pixelWidth = 1000, .maxColumns = 300},
       "more than can be drawn"},
      // 200 columns of 50 pixels by 29000 rows of 2: each side within the limit, not the whole.
      {"canvas too large in all",
       2900000,
       0.05,
       {.widthMHz = 10, .skipMHz = 10, .pixelWidth = 50, .maxColumns = 32767, .maxRows = 32767},
       "10000 x 29000 pixels, more than can be drawn (at most 32767 pixels a side and 67108864 "
       "in all)"},
      {"spacing far too small", 100, 1e-300, {}, "too many points"},
  };
  for (const Case& c : cases) {
    const Result<LoomisWoodLayout> plan = planLoomisWood(c.points, c.dx, c.s);
    ASSERT_FALSE(plan) << c.what;
    EXPECT_NE(plan.error().message.find(c.says), std::string::npos)
        << c.what << ": " << plan.error().message;
  }
}

TEST(LoomisWoodColor, SignGivesTheHueAndAmplitudeTheStrength) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double mean, scale;
    std::uint32_t color;
  } cases[] = {
      {500, 1000, rgb(128, 0, 0)},    // 256 * 500 / 1000 = 128
      {-250, 1000, rgb(0, 0, 64)},    // 64
      {0, 1000, rgb(0, 0, 0)},        // zero is black
      {3.99, 256, rgb(3, 0, 0)},      // cut toward zero
      {-3.99, 256, rgb(0, 0, 3)},     // cut toward zero, not down
      {0.5, 1000, rgb(0, 0, 0)},      // below one colour step
      {999, 1000, rgb(255, 0, 0)},    // 255.7 cut to 255
      {1000, 1000, rgb(255, 0, 0)},   // 256 clamps to 255
      {-5000, 1000, rgb(0, 0, 255)},  // far past full colour
      {inf, 1000, rgb(255, 0, 0)},
      {-inf, 1000, rgb(0, 0, 255)},
      {std::nan(""), 1000, rgb(0, 0, 0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(loomisWoodColor(c.mean, c.scale), c.color) << c.mean << " / " << c.scale;
}

TEST(LoomisWoodDraw, EveryRowShowsTheSameWindowWithoutSkip) {
  // 4000 points at 0.25 MHz with the defaults; a ramp so each column differs.
  std::vector<double> y(4000);
  for (std::size_t i = 0; i < y.size(); ++i) y[i] = 25.0 * static_cast<double>(i % 40);
  const Result<LoomisWoodLayout> plan = planLoomisWood(4000, 0.25, {});
  ASSERT_TRUE(plan);
  const Picture pic = draw(y, (*plan));
  for (long x = 0; x < 40; ++x) {
    // 256 * 25x / 1000 = 6.4x.
    const std::uint32_t want = rgb(static_cast<unsigned>(std::min(255.0, 6.4 * x)), 0, 0);
    for (long py = 0; py < 200; ++py) ASSERT_EQ(pic.at(x, py), want) << x << "," << py;
  }
}

TEST(LoomisWoodDraw, CellsAreMeansOfConsecutivePointsAndRowsStepBySkip) {
  // Points 1 MHz apart; 6-point rows in 2 columns of 3 points, rows 10 points apart.
  std::vector<double> y(40);
  for (std::size_t i = 0; i < y.size(); ++i) y[i] = static_cast<double>(i);
  LoomisWoodSettings s;
  s.widthMHz = 6;
  s.skipMHz = 10;
  s.offsetMHz = 1;
  s.amplitude = 256;  // colour = mean
  s.maxColumns = 2;
  s.pixelHeight = 1;
  const Result<LoomisWoodLayout> plan = planLoomisWood(40, 1, s);
  ASSERT_TRUE(plan) << why(plan);
  ASSERT_EQ((*plan).pointsPerCell, 3);
  ASSERT_EQ((*plan).columns, 2);
  ASSERT_EQ((*plan).rows, 4);  // rows start at points 1, 11, 21, 31: ceil((40 - 1) / 10)
  const Picture pic = draw(y, (*plan));
  // Row r, column c covers points 1 + 10r + 3c .. +2, mean 2 + 10r + 3c.
  for (long r = 0; r < 3; ++r)
    for (long c = 0; c < 2; ++c)
      EXPECT_EQ(pic.at(c, r), rgb(2 + 10 * r + 3 * c, 0, 0)) << r << "," << c;
  // Row 3 starts at point 31: 31 + 3 + 1 < 40 draws, the next cell (34) reaches 38: 38 < 40
  // still draws.
  EXPECT_EQ(pic.at(0, 3), rgb(32, 0, 0));
  EXPECT_EQ(pic.at(1, 3), rgb(35, 0, 0));
}

TEST(LoomisWoodDraw, CellsNearTheEndAndTheRestOfTheirRowStayCleared) {
  // 50 points 1 MHz apart, rows of 10 one-point cells starting one point apart from point 38:
  // a cell at s is drawn only while s + 2 < 50, so row r draws 10 - r cells.
  std::vector<double> y(50, -256.0);
  LoomisWoodSettings s;
  s.widthMHz = 10;
  s.skipMHz = 1;
  s.offsetMHz = 38;
  s.amplitude = 256;
  s.pixelHeight = 1;
  Result<LoomisWoodLayout> plan = planLoomisWood(50, 1, s);
  ASSERT_TRUE(plan) << why(plan);
  ASSERT_EQ((*plan).rows, 12);  // rows start at points 38 ... 49: ceil((50 - 38) / 1)
  Picture pic = draw(y, (*plan));
  for (long r = 0; r < 12; ++r)
    for (long c = 0; c < 10; ++c)
      EXPECT_EQ(pic.at(c, r), c < 10 - r ? rgb(0, 0, 255) : kWhite) << r << "," << c;

  // A row whose first cell starts within p + 1 points of the end is not drawn at all.
  s.offsetMHz = 48;
  plan = planLoomisWood(50, 1, s);
  ASSERT_TRUE(plan);
  pic = draw(y, (*plan));
  for (std::uint32_t px : pic.pixels) ASSERT_EQ(px, kWhite);
}

TEST(LoomisWoodDraw, EachCellIsABlockOfPixels) {
  std::vector<double> y = {1000, -1000, 500, -500, 0, 0, 0, 0, 0, 0};
  LoomisWoodSettings s;
  s.widthMHz = 2;
  s.skipMHz = 2;
  s.pixelWidth = 3;
  s.pixelHeight = 2;
  const Result<LoomisWoodLayout> plan = planLoomisWood(10, 1, s);
  ASSERT_TRUE(plan);
  ASSERT_EQ((*plan).canvasWidth(), 6);
  ASSERT_EQ((*plan).canvasHeight(), 10);  // rows start at 0, 2, 4, 6, 8: 5 rows of 2 pixels
  const Picture pic = draw(y, (*plan));
  // The last row starts at point 8: 8 + 1 + 1 reaches the end, so it stays cleared.
  const std::uint32_t want[5][2] = {{rgb(255, 0, 0), rgb(0, 0, 255)},
                                    {rgb(128, 0, 0), rgb(0, 0, 128)},
                                    {rgb(0, 0, 0), rgb(0, 0, 0)},
                                    {rgb(0, 0, 0), rgb(0, 0, 0)},
                                    {kWhite, kWhite}};
  for (long py = 0; py < 10; ++py)
    for (long px = 0; px < 6; ++px)
      EXPECT_EQ(pic.at(px, py), want[py / 2][px / 3]) << px << "," << py;
}

TEST(LoomisWoodDraw, StrideAndBufferSize) {
  std::vector<double> y(100, 500.0);
  const Result<LoomisWoodLayout> plan = planLoomisWood(100, 1, {.widthMHz = 4, .skipMHz = 4});
  ASSERT_TRUE(plan);
  const LoomisWoodLayout& l = (*plan);  // 4 x 50 pixels
  const long stride = 7;
  std::vector<std::uint32_t> buf(stride * l.canvasHeight(), 0xABCDEF01u);
  ASSERT_TRUE(drawLoomisWood(y, l, buf, stride));
  for (long py = 0; py < l.canvasHeight(); ++py) {
    for (long px = 0; px < 4; ++px) ASSERT_NE(buf[py * stride + px], 0xABCDEF01u);
    for (long px = 4; px < stride; ++px) ASSERT_EQ(buf[py * stride + px], 0xABCDEF01u);
  }
  std::vector<std::uint32_t> small(stride * l.canvasHeight() - 4, 0);
  EXPECT_FALSE(drawLoomisWood(y, l, small, stride));
  EXPECT_FALSE(drawLoomisWood(y, l, buf, 3));  // stride narrower than the canvas
}

}  // namespace
}  // namespace mw
