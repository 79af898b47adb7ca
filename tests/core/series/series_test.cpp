// The series core on a generated linear rotor: members by quantum numbers, the rows found and
// fitted, following a drifting prediction with narrow rows, a missing member, a blend; the
// follow polynomial; and the exact envelope.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/fit/line_shapes.h"
#include "core/formats/read_catalog.h"
#include "core/formats/read_scan.h"
#include "core/series/envelope.h"
#include "core/series/series_lin.h"
#include "core/series/series_picture.h"
#include "support/series_fixture.h"

namespace mw {
namespace {

// Holds the generated fixture with the scan and catalog read back from its text. The scan keeps
// all x values first and the y values after them in one buffer, so y() starts pointCount values
// in. Both spans point into that buffer and are valid only while this object lives.
struct Loaded {
  test::SeriesFixture f;
  ScanRead scan;
  CatalogRead catalog;
  std::span<const double> x() const {
    return {scan.scan.xy.data(), static_cast<std::size_t>(scan.scan.pointCount)};
  }
  std::span<const double> y() const {
    return {scan.scan.xy.data() + scan.scan.pointCount,
            static_cast<std::size_t>(scan.scan.pointCount)};
  }
};

// The fixture text is parsed once, on the first call, and the tests share the result. Since the
// object is static, spans and catalog pointers taken from it stay valid after run() returns. The
// lambda uses EXPECT because ASSERT needs a function that returns void.
const Loaded& loaded() {
  static const Loaded l = [] {
    Loaded out;
    const std::string scanText = out.f.scanText();
    auto s = readScan(DataFormat::TwoColumn, scanText, 1, 10000000);
    EXPECT_TRUE(s) << s.error().message;
    out.scan = std::move(*s);
    auto c = readCatalog(out.f.catalogText(), CatalogFormat::Catalog, 0);
    EXPECT_TRUE(c) << c.error().message;
    out.catalog = std::move(*c);
    return out;
  }();
  return l;
}

// Member m is the transition m + 1 : m, because both numbers start at 1 : 0 and step by one. mMax
// is inclusive, hence members - 1.
SeriesDefinition rotorSeries(int members) {
  SeriesDefinition d;
  d.first = {{1}, {0}};
  d.step = {{1}, {1}};
  d.mMin = 0;
  d.mMax = members - 1;
  return d;
}

// The two vectors run in parallel: measured[i] belongs to members[i], and the tests index both
// with the same i.
struct SeriesResult {
  std::vector<SeriesMember> members;
  std::vector<SeriesMeasurement> measured;
};

// Runs the whole chain for one row width: find the members in the catalog, then measure them on
// the scan. Passing nullopt as the shape leaves fitShape unset, so a test can look at the peak
// search without a line fit. The peak threshold of 30 applies to all rows.
SeriesResult run(double width, bool follow, std::optional<MemberShape> shape) {
  const Loaded& l = loaded();
  auto m = findSeriesMembers(rotorSeries(l.f.members), &l.catalog.lines);
  EXPECT_TRUE(m) << m.error().message;
  SeriesSettings s;
  s.widthMHz = width;
  s.follow = follow;
  s.followDegree = 1;
  s.fitShape = shape;
  s.peaks = {5, 30.0, false};
  SeriesResult r;
  r.members = *m;
  r.measured = measureSeries({l.x(), l.y(), 1}, SlotLines(&l.catalog.lines, 0.0), r.members, s);
  return r;
}

TEST(SeriesMembers, FoundByExactQuantumNumbersAndMissingOnesAreEmpty) {
  const Loaded& l = loaded();
  auto m = findSeriesMembers(rotorSeries(l.f.members), &l.catalog.lines);
  ASSERT_TRUE(m) << m.error().message;
  ASSERT_EQ(m->size(), static_cast<std::size_t>(l.f.members));
  for (const SeriesMember& s : *m) {
    EXPECT_EQ(s.quantum.upper, std::vector<int>{s.m + 1});
    EXPECT_EQ(s.quantum.lower, std::vector<int>{s.m});
    // A member the catalog lacks keeps its place in the list as an absent entry. That is why other
    // tests can use J directly as an index.
    if (s.m == l.f.missing) {
      EXPECT_FALSE(s.present());
      continue;
    }
    ASSERT_TRUE(s.present()) << s.m;
    EXPECT_NEAR(s.predicted, l.f.predicted(s.m), 1e-4);
  }
  // A definition with a count of numbers other than the catalog's is refused with a sentence.
  SeriesDefinition d = rotorSeries(3);
  // Two quantum numbers per state against the catalog's one. The message must name the catalog's
  // count, so the user can see what to enter.
  d.first = {{1, 0}, {0, 0}};
  d.step = {{1, 0}, {1, 0}};
  auto bad = findSeriesMembers(d, &l.catalog.lines);
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().message.find("1 quantum numbers per state"), std::string::npos);
}

TEST(SeriesMembers, QuantumPairsParseAndCatalogCodesDecode) {
  auto q = parseQuantumPair("2 0 2 : 1 0 1");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->upper, (std::vector<int>{2, 0, 2}));
  EXPECT_EQ(q->lower, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(quantumPairText(*q), "2 0 2 : 1 0 1");
  // In order: no colon, unequal counts on the two sides, no numbers, two colons, both sides blank,
  // and seven numbers per state.
  for (const char* bad :
       {"2 0 2", "2 0 : 1", "a : b", "1 : 2 : 3", " : ", "1 2 3 4 5 6 7 : 1 2 3 4 5 6 7"})
    EXPECT_FALSE(parseQuantumPair(bad)) << bad;
  struct Case {
    char a, b;
    std::optional<int> v;
  };
  // Two characters hold one number. An uppercase letter carries the tens from 100 up, so A3 is 10
  // * 10 + 3 = 103. A lowercase letter makes it negative, so b2 is -(2 * 10 + 2) = -22. Blank or
  // unreadable pairs give no value rather than zero.
  for (const Case& c :
       {Case{' ', '7', 7}, Case{'1', '2', 12}, Case{'-', '1', -1}, Case{'A', '3', 103},
        Case{'b', '2', -22}, Case{' ', ' ', std::nullopt}, Case{'x', '+', std::nullopt}})
    EXPECT_EQ(catalogQuantumNumber(c.a, c.b), c.v) << c.a << c.b;
}

TEST(SeriesRows, WideRowsFindAndFitEveryMemberWithinAHundredthOfAMHz) {
  const Loaded& l = loaded();
  // The prediction is at most 0.2 * 12 = 2.4 MHz off, at J = 11, which a 20 MHz row holds without
  // following.
  const SeriesResult r = run(20.0, false, MemberShape{});
  for (std::size_t i = 0; i < r.members.size(); ++i) {
    const int J = r.members[i].m;
    if (J == l.f.missing) {
      EXPECT_FALSE(r.measured[i].found);
      continue;
    }
    ASSERT_TRUE(r.measured[i].found) << "J = " << J;
    ASSERT_TRUE(r.measured[i].fit) << "J = " << J;
    // The decoy at J = 4 is weaker and not taken.
    EXPECT_NEAR(r.measured[i].observed, l.f.measured(J), 0.01) << "J = " << J;
    EXPECT_GT(r.measured[i].error, 0.0);
    EXPECT_LT(r.measured[i].error, 0.01);
    EXPECT_NEAR(r.measured[i].fit->width, l.f.width, 0.02);
    // Observed minus predicted, so it is negative here: the prediction lies above the lines, by
    // 0.2 MHz at J = 0.
    EXPECT_NEAR(obsMinusCalc(r.members[i], r.measured[i]), l.f.measured(J) - l.f.predicted(J),
                0.01);
  }
}

TEST(SeriesRows, NarrowRowsLoseTheDriftingSeriesUnlessTheyFollowIt) {
  const Loaded& l = loaded();
  // The prediction runs 0.2 (J+1) MHz above the lines: from J = 5 on beyond the +-1 MHz that
  // a 4 MHz row searches around it.
  ASSERT_GT(l.f.predicted(l.f.members - 1) - l.f.measured(l.f.members - 1), 2.0);
  const SeriesResult still = run(4.0, false, std::nullopt);
  // The drift is linear in J, so the degree 1 polynomial set in run() can carry the row centre
  // along, also across the gap at J = 6.
  const SeriesResult followed = run(4.0, true, MemberShape{});
  int lostWithout = 0;
  for (std::size_t i = 0; i < still.members.size(); ++i) {
    const int J = still.members[i].m;
    if (J == l.f.missing) continue;
    ASSERT_TRUE(followed.measured[i].found) << "J = " << J;
    EXPECT_NEAR(followed.measured[i].observed, l.f.measured(J), 0.01) << "J = " << J;
    // A row also counts as lost when it found something more than 0.1 MHz from the true line,
    // since a wrong peak is no better than none.
    if (!still.measured[i].found || std::fabs(still.measured[i].observed - l.f.measured(J)) > 0.1)
      ++lostWithout;
  }
  EXPECT_GE(lostWithout, 6);  // J = 5, 7, 8, 9, 10, 11 (6 is not in the catalog)
}

TEST(SeriesRows, ABlendGivesTheOneFrequencyToBothLinesWithIntensityWeights) {
  const Loaded& l = loaded();
  const SeriesResult r = run(20.0, false, MemberShape{});
  const SeriesMeasurement& b = r.measured[static_cast<std::size_t>(l.f.blendJ)];
  ASSERT_TRUE(b.found);
  ASSERT_EQ(b.blend.size(), 2u);
  // The member's own line comes first in the blend, and the weights are shares that add up to one.
  EXPECT_EQ(b.blend[0].line, r.members[static_cast<std::size_t>(l.f.blendJ)].line);
  EXPECT_NEAR(b.blend[0].weight + b.blend[1].weight, 1.0, 1e-12);
  EXPECT_NEAR(b.blend[0].weight, 0.5, 0.01);  // equal log intensities, nearly equal energies
  // Both rows of the .lin text carry the one measured frequency.
  const std::string text = seriesLinText(l.catalog.lines, 0.0, r.members, r.measured);
  // Four decimals must match how the .lin writer prints frequencies, or the text search below
  // finds nothing.
  char freq[32];
  std::snprintf(freq, sizeof freq, "%.4f", b.observed);
  std::size_t count = 0;
  for (std::size_t at = text.find(freq); at != std::string::npos; at = text.find(freq, at + 1))
    ++count;
  EXPECT_EQ(count, 2u) << text;
  // The series reaches only J = 12, so these quantum numbers can only come from the other line of
  // the blend.
  EXPECT_NE(text.find(" 40 39"), std::string::npos) << text;
  // One row per measured member besides: 11 members present, one of them blended.
  std::size_t rows = 0;
  for (char c : text) rows += c == '\n';
  EXPECT_EQ(rows, 12u) << text;
}

TEST(SeriesRows, EachShapeFitsItsOwnLineWithinAHundredthOfAMHz) {
  // One line of each shape at 1000.123 MHz on a sloping baseline with noise, 0.02 MHz points.
  struct Case {
    const char* name;
    ProfileFamily family;
    int order;
  };
  for (const Case& c :
       {Case{"gauss", ProfileFamily::Gaussian, 0}, Case{"d1gauss", ProfileFamily::Gaussian, 1},
        Case{"d2gauss", ProfileFamily::Gaussian, 2}, Case{"lorentz", ProfileFamily::Lorentzian, 0},
        Case{"d2lorentz", ProfileFamily::Lorentzian, 2}, Case{"voigt", ProfileFamily::Voigt, 0}}) {
    const auto shape = memberShapeNamed(c.name);
    ASSERT_TRUE(shape) << c.name;
    EXPECT_EQ(memberShapeName(*shape), c.name);
    // Reseeding inside the loop gives each shape the same noise, so a failure points to the shape
    // and can be repeated.
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0.0, 0.5);
    std::vector<double> x, y;
    for (int i = 0; i < 1000; ++i) {
      x.push_back(990.0 + 0.02 * i);
      // The baseline climbs from 5 to about 11 across the scan, well below the peak threshold of
      // 40, so neither it nor the noise can pass for a line.
      y.push_back(5.0 + 0.3 * (x.back() - 990.0) + noise(rng) +
                  100.0 * profileValue(c.family, c.order, x.back() - 1000.123, {0.2, 0.15}));
    }
    SeriesMember s;
    s.line = 0;
    // The prediction is 0.377 MHz off the line, so a result that merely repeated it would fail.
    // For d1gauss the extremes lie beside the centre, so the largest point alone would not give
    // the frequency either.
    s.predicted = 1000.5;
    SeriesSettings set;
    set.widthMHz = 6.0;
    set.fitShape = shape;
    set.peaks = {5, 40.0, false};
    const SeriesMeasurement m = measureMember({x, y, 1}, SlotLines(), s, 1000.5, set);
    ASSERT_TRUE(m.found) << c.name;
    EXPECT_NEAR(m.observed, 1000.123, 0.01) << c.name;
    EXPECT_LT(m.error, 0.02) << c.name;  // a standard error, not a bound
  }
  EXPECT_FALSE(memberShapeNamed("d3gauss"));
  EXPECT_FALSE(memberShapeNamed("lorentzian"));
}

TEST(SeriesFollow, PolynomialOfTheDegreeThePointsAllow) {
  const std::vector<double> m = {0, 1, 2, 3, 4, 5};
  std::vector<double> omc;
  for (double v : m) omc.push_back(0.3 - 0.02 * v + 0.001 * v * v);
  const FollowPolynomial p2 = fitFollowPolynomial(m, omc, 2);
  // 10.0 lies outside the fitted points 0 to 5, so extrapolation is checked too: 0.3 - 0.2 + 0.1 =
  // 0.2.
  for (double v : {0.0, 2.5, 10.0}) EXPECT_NEAR(p2.at(v), 0.3 - 0.02 * v + 0.001 * v * v, 1e-9);
  // One point cannot support degree 3, so the degree drops to a constant, which returns 0.3 at any
  // m.
  const FollowPolynomial one =
      fitFollowPolynomial(std::span(m).first(1), std::span(omc).first(1), 3);
  EXPECT_EQ(one.coef.size(), 1u);
  EXPECT_NEAR(one.at(7.0), 0.3, 1e-12);
  EXPECT_TRUE(fitFollowPolynomial({}, {}, 1).empty());
  // m in the hundreds stays well conditioned.
  std::vector<double> mh, oh;
  for (int k = 0; k < 20; ++k) {
    mh.push_back(400 + k);
    // At m = 400 the cube is 64 million, so powers of the raw m would differ hugely in size and
    // cost the fit its precision.
    oh.push_back(1.0 + 0.5 * (400 + k) - 1e-4 * (400 + k) * (400 + k) * (400 + k) / 400.0);
  }
  const FollowPolynomial p3 = fitFollowPolynomial(mh, oh, 3);
  EXPECT_NEAR(p3.at(410), oh[10], 1e-6);
}

TEST(SeriesEnvelope, EveryExtremeOfEveryColumnAtAnyPointCount) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  // Five points in 640 columns leave most columns without a point, while 100003 points in one
  // column exercise the upper levels of the pyramid.
  for (std::size_t n : {std::size_t{5}, std::size_t{31}, std::size_t{1000}, std::size_t{100003}}) {
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
      x[i] = 100.0 + 0.01 * static_cast<double>(i);
      y[i] = u(rng);
    }
    y[n / 2] = NAN;  // left out, never drawn
    // Searched in x, and on the grid the pyramid noted.
    for (const MinMaxPyramid& pyr : {MinMaxPyramid(y), MinMaxPyramid(y, x)})
      for (std::size_t cols : {std::size_t{1}, std::size_t{7}, std::size_t{640}}) {
        // Both limits fall between points, so the middle of a column always has a neighbour on
        // each side and the k - 1 and k used below stay in range.
        const double lo = x[0] + 0.003, hi = x[n - 1] - 0.002;
        std::vector<EnvelopeColumn> env(cols);
        columnEnvelope(x, pyr, lo, hi, env);
        const double w = (hi - lo) / static_cast<double>(cols);
        for (std::size_t c = 0; c < cols; ++c) {
          const double a = lo + static_cast<double>(c) * w;
          // Columns are half open, so a point on an edge belongs to the column on its right. The
          // last one ends at hi itself, not at a rounded sum.
          const double b = c + 1 == cols ? hi : lo + static_cast<double>(c + 1) * w;
          double mn = INFINITY, mx = -INFINITY;
          std::size_t inside = 0;
          for (std::size_t i = 0; i < n; ++i)
            if (x[i] >= a && x[i] < b) {
              ++inside;
              if (!std::isfinite(y[i])) continue;
              mn = std::min(mn, y[i]);
              mx = std::max(mx, y[i]);
            }
          // The infinite starting values keep mn above mx until a finite sample is seen. The
          // comparison is exact because an extreme is one of the samples, not a computed value.
          if (mn <= mx) {
            EXPECT_EQ(env[c].lo, mn) << n << " points, column " << c << " of " << cols;
            EXPECT_EQ(env[c].hi, mx) << n << " points, column " << c << " of " << cols;
          } else if (inside > 0) {  // only the NaN: nothing to draw
            EXPECT_TRUE(env[c].empty());
          } else {  // no point: interpolated between the neighbours (none beside the NaN)
            const double mid = (a + b) / 2.0;
            const auto k =
                static_cast<std::size_t>(std::lower_bound(x.begin(), x.end(), mid) - x.begin());
            if (!std::isfinite(y[k - 1]) || !std::isfinite(y[k])) {
              EXPECT_TRUE(env[c].empty());
              continue;
            }
            ASSERT_FALSE(env[c].empty());
            // A column without points shows a single interpolated value, so its two ends are
            // equal.
            EXPECT_EQ(env[c].lo, env[c].hi);
            EXPECT_GE(env[c].lo, std::min(y[k - 1], y[k]));
            EXPECT_LE(env[c].lo, std::max(y[k - 1], y[k]));
          }
        }
      }
    // A falling scan gives the same columns.
    std::vector<double> xr(x.rbegin(), x.rend()), yr(y.rbegin(), y.rend());
    const MinMaxPyramid pyr(y), pr(yr), prGrid(yr, xr);
    // Evenly spaced falling x must be recognised as a grid too; otherwise the downGrid comparison
    // would not test that path.
    ASSERT_TRUE(prGrid.onGrid());
    std::vector<EnvelopeColumn> up(64), down(64), downGrid(64);
    columnEnvelope(x, pyr, x[0], x[n - 1], up);
    columnEnvelope(xr, pr, x[0], x[n - 1], down);
    columnEnvelope(xr, prGrid, x[0], x[n - 1], downGrid);
    for (std::size_t c = 0; c < 64; ++c) {
      EXPECT_DOUBLE_EQ(down[c].lo, downGrid[c].lo);
      EXPECT_DOUBLE_EQ(down[c].hi, downGrid[c].hi);
      EXPECT_DOUBLE_EQ(up[c].lo, down[c].lo);  // interpolated columns round either way
      EXPECT_DOUBLE_EQ(up[c].hi, down[c].hi);
    }
  }
}

TEST(SeriesPicture, EmptyRowForAMissingMemberAndTheSecondDerivativeLobesDrawn) {
  const Loaded& l = loaded();
  const SeriesResult r = run(20.0, false, std::nullopt);
  SeriesSettings s;
  s.widthMHz = 20.0;
  const SlotLines slot(&l.catalog.lines, 0.0);
  const int slotNumber = 0;
  const auto pics = seriesRowPictures(r.members, r.measured, {}, s, std::span(&slot, 1),
                                      std::span(&slotNumber, 1));
  const SeriesPictureLayout layout{200, 20};
  std::vector<std::uint32_t> px(200 * 20 * pics.size(), 0);
  std::vector<EnvelopeColumn> scratch;
  ASSERT_TRUE(drawSeriesRows(l.x(), MinMaxPyramid(l.y(), l.x()), pics, layout, px, 200, scratch));
  const auto at = [&](long c, long y) { return px[static_cast<std::size_t>(y * 200 + c)]; };
  const long top = l.f.missing * 20;
  for (long y = top; y < top + 19; ++y) EXPECT_EQ(at(0, y), kSeriesEmptyRow);
  // A present row has trace pixels, and its measured line is marked.
  long trace = 0, observed = 0;
  for (long y = 0; y < 19; ++y)
    for (long c = 0; c < 200; ++c) {
      trace += at(c, y) == kSeriesTrace;
      observed += at(c, y) == kSeriesObserved;
    }
  // More than 200 trace pixels in 200 columns means that some columns have vertical extent, which
  // a flat line could not give.
  EXPECT_GT(trace, 200);
  EXPECT_GT(observed, 0);
  // Too small a buffer draws nothing.
  std::vector<std::uint32_t> small(10);
  EXPECT_FALSE(
      drawSeriesRows(l.x(), MinMaxPyramid(l.y(), l.x()), pics, layout, small, 200, scratch));
}

}  // namespace
}  // namespace mw
