#include "core/lines/assignments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/lines/catalog_candidates.h"

namespace mw {
namespace {

// The defaults pass the intensity and tag rules used below, so a test changes only the value it is
// about. The quantum text has two characters per number and a blank between its two groups of
// three.
CatalogCandidate line(double f, double logI = -3.0, int tag = 32003, double offset = 0.0) {
  CatalogCandidate c;
  c.frequency = f;
  c.logIntensity = logI;
  c.tag = tag;
  c.offset = offset;
  c.quantumCount = 3;
  c.quantumText = " 1 0 1  0 0 0";
  return c;
}

TEST(Matching, StrictWindowIntensityThresholdAndTagRule) {
  struct Case {
    double v;
    CatalogCandidate c;
    bool match;
  } cases[] = {
      {100.05, line(100.00), true},
      {100.10, line(100.00), false},  // strict: exactly e away
      {99.90, line(100.00), false},
      {100.00, line(99.95, -3, 1, 0.05), true},  // the row's own offset counts
      {100.00, line(100.00, -7.0), true},        // at the threshold: used
      {100.00, line(100.00, -7.01), false},      // below it: skipped
      {100.00, line(100.00, -3, 0), false},      // tag 0 never assigned
      {100.00, line(100.00, -3, -123), false},   // negative tag never assigned
  };
  // In doubles 100.10 - 100.00 comes out slightly below 0.1, so a plain test of the difference
  // against e would accept the pair. Rounding 100.00 + 0.1 gives exactly the double 100.10, which
  // a strict comparison with the window's end refuses.
  for (const Case& c : cases) {
    const std::vector<double> v{c.v};
    const std::vector<CatalogCandidate> cand{c.c};
    const auto m = matchAssignments(v, cand, {0.1, -7.0}, LineScale::Plain, {});
    EXPECT_EQ(m.size(), c.match ? 1u : 0u) << c.v << " vs " << c.c.frequency;
  }
  // Tolvane lines carry no tag: they are assignable.
  CatalogCandidate tolvane = line(100.0, -3, 0);
  tolvane.tagless = true;
  const std::vector<double> v{100.0};
  EXPECT_EQ(matchAssignments(v, std::vector{tolvane}, {}, LineScale::Plain, {}).size(), 1u);
}

TEST(Matching, EveryPairInMeasuredThenCatalogOrder) {
  const std::vector<double> measured{200.0, 100.0};
  const std::vector<CatalogCandidate> cat{line(99.95), line(100.02), line(150.0), line(200.05)};
  // 200.0 pairs only with 200.05 (index 3), and 100.0 with 99.95 and 100.02 (indices 0 and 1). The
  // pairs follow the order of the measured list, not the frequency.
  const auto m = matchAssignments(measured, cat, {0.1, -7.0}, LineScale::Plain, {});
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].measured, 0u);
  EXPECT_EQ(m[0].candidate, 3u);
  EXPECT_EQ(m[1].measured, 1u);  // two catalog lines within e of one measured line: two rows
  EXPECT_EQ(m[1].candidate, 0u);
  EXPECT_EQ(m[2].candidate, 1u);
}

TEST(Matching, HarmonicListUsesTheHarmonicStickPositions) {
  // Measured harmonic 3, aliased 2, shift 0.3 MHz: the harmonic stick of a 100 MHz line is drawn
  // at 0.3 + 100 * 2/3 = 66.9667 MHz; a peak there is listed at 66.9667 * 3/2 = 100.45.
  const HarmonicPair h{3, 2};
  const CatalogCandidate c = line(100.0, -3, 1, 0.3);
  const double stick = 0.3 + 100.0 * 2 / 3;
  const std::vector<double> listed{stick * 3 / 2};
  // Scaling the stick back by 3/2 restores the 100 MHz but also stretches the shift, 0.3 * 3/2 =
  // 0.45. That puts the listed value 0.15 from the plain position 100.3, outside the 0.1 window.
  EXPECT_NEAR(catalogPosition(c, LineScale::Harmonic, h), 100.45, 1e-12);
  EXPECT_EQ(matchAssignments(listed, std::vector{c}, {0.1, -7}, LineScale::Harmonic, h).size(), 1u);
  std::vector<char> checked(1, 0);
  markMatchingLines(listed, std::vector{c}, 0.1, LineScale::Harmonic, h, checked);
  EXPECT_EQ(checked[0], 1);
  // On the plain scale the same line sits at 100.3 and the listed value does not match.
  EXPECT_TRUE(matchAssignments(listed, std::vector{c}, {0.1, -7}, LineScale::Plain, h).empty());
}

TEST(MarkLines, StrictWindowOwnShiftsAndNeverUnchecks) {
  const std::vector<double> measured{100.10, 100.09, 200.0, 300.0};
  std::vector<CatalogCandidate> cat{line(100.00), line(199.5, -3, 1, 0.45)};
  std::vector<char> checked{0, 0, 0, 1};
  markMatchingLines(measured, cat, 0.1, LineScale::Plain, {}, checked);
  // 100.10 lies on the window's end and stays 0, 100.09 is inside, and 200.0 is 0.05 from 199.5 +
  // 0.45. 300.0 has no line near it but keeps the 1 it came with.
  EXPECT_EQ(checked, (std::vector<char>{0, 1, 1, 1}));
  // Intensity and tags do not matter for marking.
  cat[0].tag = -5;
  cat[0].logIntensity = -20;
  // Marks are not cleared by a call, so reusing the first vector would pass even if nothing
  // matched.
  std::vector<char> again(4, 0);
  markMatchingLines(measured, cat, 0.1, LineScale::Plain, {}, again);
  EXPECT_EQ(again[1], 1);
}

// Every value against every candidate: what the search must find, pair for pair.
std::vector<AssignmentMatch> everyPair(const std::vector<double>& measured,
                                       const std::vector<CatalogCandidate>& cand,
                                       const AssignmentSettings& s, LineScale scale,
                                       HarmonicPair h) {
  std::vector<AssignmentMatch> out;
  // Measured values outside, candidates inside: this is the order the search must return, so the
  // results can be compared index by index.
  for (std::size_t j = 0; j < measured.size(); ++j)
    for (std::size_t r = 0; r < cand.size(); ++r)
      if (!(cand[r].logIntensity < s.minLogIntensity) && tagAllows(cand[r]) &&
          withinWindow(measured[j], catalogPosition(cand[r], scale, h), s.error))
        out.push_back({j, r});
  return out;
}

// Random tables on a 0.05 MHz lattice, so values sit exactly one window away from candidates
// (the strict ends), with slots of different shifts (positions out of frequency order),
// repeated frequencies, refused tags, intensities around the threshold, unsorted measured
// values with repeats, NaN and infinite values, on both scales.
TEST(Matching, SearchFindsExactlyThePairsOfTheProduct) {
  std::mt19937_64 rng(7);
  // Takes the engine's output directly, since the standard fixes that but not the results of
  // uniform_int_distribution. n must be above 0.
  const auto uniform = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const double shifts[] = {0.0, 0.05, -0.35, 1.0};
  for (int round = 0; round < 200; ++round) {
    std::vector<CatalogCandidate> cand;
    const int lines = uniform(60);
    for (int r = 0; r < lines; ++r) {
      // Log intensities run from -8 to -6 in steps of 0.5, so some fall below the -7 threshold and
      // some exactly on it.
      CatalogCandidate c = line(100.0 + 0.05 * uniform(80), -7.0 + 0.5 * (uniform(5) - 2),
                                uniform(6) == 0 ? -1 : 5, shifts[uniform(4)]);
      c.tagless = uniform(10) == 0;
      cand.push_back(c);
    }
    std::stable_sort(cand.begin(), cand.end(),
                     [](const auto& a, const auto& b) { return a.frequency < b.frequency; });
    // NaN goes in only after the sort, because it would break the ordering std::stable_sort relies
    // on. The search therefore meets non-finite entries in the middle of a sorted table.
    for (CatalogCandidate& c : cand)
      if (uniform(40) == 0) c.frequency = uniform(2) ? NAN : INFINITY;
    std::vector<double> measured;
    const int values = uniform(40);
    for (int j = 0; j < values; ++j) measured.push_back(99.0 + 0.05 * uniform(120));
    if (round % 7 == 0) measured.insert(measured.end(), {NAN, -INFINITY, INFINITY});
    const AssignmentSettings s{0.05 * (1 + uniform(4)), -7.0};
    const HarmonicPair h{1 + uniform(3), 1 + uniform(3)};
    for (LineScale scale : {LineScale::Plain, LineScale::Harmonic}) {
      const auto want = everyPair(measured, cand, s, scale, h);
      const auto got = matchAssignments(measured, cand, s, scale, h);
      ASSERT_EQ(got.size(), want.size()) << "round " << round;
      for (std::size_t k = 0; k < want.size(); ++k) {
        ASSERT_EQ(got[k].measured, want[k].measured) << "round " << round << " pair " << k;
        ASSERT_EQ(got[k].candidate, want[k].candidate) << "round " << round << " pair " << k;
      }
      // Marking is the same search without the intensity and tag rules.
      std::vector<char> marked(measured.size(), 0), wantMarked(measured.size(), 0);
      markMatchingLines(measured, cand, s.error, scale, h, marked);
      for (std::size_t j = 0; j < measured.size(); ++j)
        for (const CatalogCandidate& c : cand)
          if (withinWindow(measured[j], catalogPosition(c, scale, h), s.error)) wantMarked[j] = 1;
      ASSERT_EQ(marked, wantMarked) << "round " << round;
    }
  }
}

TEST(Matching, TooManyPairsAreRefusedBeforeTheyAreBuilt) {
  // 300 peaks, each within the window of all 40 lines: 12,000 pairs.
  std::vector<double> measured(300, 100.0);
  std::vector<CatalogCandidate> cand(40, line(100.01));
  const auto within = matchAssignmentsWithin(measured, cand, {}, LineScale::Plain, {}, 12000);
  ASSERT_TRUE(within.has_value());
  EXPECT_EQ(within->size(), 12000u);
  // The limit is inclusive: exactly 12000 pairs pass, and one fewer allowed refuses the whole
  // result instead of shortening it.
  const auto refused = matchAssignmentsWithin(measured, cand, {}, LineScale::Plain, {}, 11999);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind, ErrorKind::TooLarge);
  const std::string& text = refused.error().message;
  for (const char* number :
       {"300 measured lines", "40 catalog lines", "12000 assignment rows", "the 11999 allowed"})
    EXPECT_NE(text.find(number), std::string::npos) << text;
}

TEST(AssignmentRows, PlainRowLayout) {
  const CatalogCandidate c = line(100.0, -3.5, 32003, 0.0);
  EXPECT_EQ(plainAssignmentRow(c, 100.05, 0.1),
            "  1  0  1  0  0  0                            100.0500    0.1000 3.1623e-04 // 32003"
            "  s  0.000\n");
  // The measured value starts at index 46 whatever its width, and the intensity is written as a
  // plain number: 10^0 gives 1.0000e+00, 10^-3.5 above gives 3.1623e-04.
  CatalogCandidate shifted = line(100.0, 0.0, 7, -1.25);
  EXPECT_EQ(plainAssignmentRow(shifted, 98.8, 0.05).substr(46),
            "98.8000    0.0500 1.0000e+00 // 7  s  -1.250\n");
}

TEST(AssignmentRows, SixQuantumNumbersFill36Characters) {
  CatalogCandidate c = line(100.0);
  c.quantumCount = 6;
  c.quantumText = "101112131415 202122232425";
  const std::string field = " 10 11 12 13 14 15 20 21 22 23 24 25";
  ASSERT_EQ(field.size(), 36u);
  const std::string plain = plainAssignmentRow(c, 100.0, 0.1);
  EXPECT_EQ(plain.substr(0, 46), field + std::string(10, ' '));
  EXPECT_EQ(plain.substr(46, 8), "100.0000");
  // The harmonic row has 17 blanks after the quantum field where the plain row has 10, and writes
  // the intensity 10^-3 with four decimals.
  const std::string harm = harmonicAssignmentRow(c, 150.0, 0.1);
  EXPECT_EQ(harm, field + std::string(17, ' ') + "150.0000    0.1000 0.0010 // 32003  s  0.000\n");
}

// The heading sits over the rows' fields: 1' 2' .. over the upper state's numbers, 1" 2" ..
// over the lower's, and each name where its field of the first row begins, for both layouts and a
// frequency and tag wider than usual.
TEST(AssignmentRows, TheHeadingNamesEachFieldWhereTheFirstRowHasIt) {
  struct Case {
    const char* what;
    LineScale scale;
    double frequency;
    int tag;
  } cases[] = {
      {"plain", LineScale::Plain, 100.05, 32003},
      {"plain, wide", LineScale::Plain, 1234567.891, -1234567},
      {"harmonic", LineScale::Harmonic, 150.0, 32003},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const CatalogCandidate c = line(k.frequency, -3, k.tag);
    const std::string row = k.scale == LineScale::Plain
                                ? plainAssignmentRow(c, k.frequency, 0.1)
                                : harmonicAssignmentRow(c, k.frequency, 0.1);
    const std::string h = assignmentHeading(3, k.scale, row);
    EXPECT_EQ(h.substr(0, 18), " 1' 2' 3' 1\" 2\" 3\"");
    const std::size_t at = k.scale == LineScale::Plain ? 46 : 18 + 17;
    EXPECT_EQ(h.find("Frequency"), at);
    EXPECT_EQ(row.substr(at, 4), std::to_string(k.frequency).substr(0, 4));
    EXPECT_EQ(h.find("Error"), row.find("0.1000"));
    EXPECT_EQ(h.find("Intensity"), row.find("0.0010") == std::string::npos ? row.find("1.0000e-03")
                                                                           : row.find("0.0010"));
    EXPECT_EQ(h.find("Tag"), row.find(std::to_string(k.tag)));
    EXPECT_EQ(h.find("Offset"), row.rfind("0.000"));
  }
  // Without a row: the names in a row's usual places, none running into the next.
  const std::string bare = assignmentHeading(2, LineScale::Plain, {});
  EXPECT_EQ(bare.find("Frequency"), 46u);
  EXPECT_LT(bare.find("Frequency") + 9, bare.find("Error"));
}

TEST(AssignmentRows, QuantumFieldFromTableText) {
  // The count is per group, so 3 means six numbers, each widened from two to three characters; the
  // blank between the groups is dropped.
  EXPECT_EQ(quantumField(" 5 2 3  4 2 2", 3), "  5  2  3  4  2  2");
  EXPECT_EQ(quantumField("", 2), std::string(12, ' '));  // short text reads as blanks
  EXPECT_EQ(quantumField("abcd", 0), "");
}

TEST(AssignmentRows, RowsFollowTheMatches) {
  const std::vector<double> measured{100.0};
  const std::vector<CatalogCandidate> cat{line(99.98), line(100.01)};
  const auto m = matchAssignments(measured, cat, {}, LineScale::Plain, {});
  const auto rows = assignmentRows(measured, cat, m, 0.1, LineScale::Plain);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], rows[1]);  // same text: the catalog frequency is not written
  // Rows come back without their line ends, CRLF included. An empty line is kept as an empty
  // string, and a last line needs no newline.
  EXPECT_EQ(readAssignmentRows(rows[0] + rows[1] + "\r\nlast"),
            (std::vector<std::string>{rows[0].substr(0, rows[0].size() - 1),
                                      rows[1].substr(0, rows[1].size() - 1), "", "last"}));
}

// Builds the parallel arrays with one entry per frequency in the order given, so an index means
// the same line in each. Tags count from 1, and lines without a given quantum text get a
// zero-filled one.
CatalogLines catalog(std::vector<double> f, int q, std::vector<const char*> qn = {}) {
  CatalogLines L;
  for (std::size_t i = 0; i < f.size(); ++i) {
    L.frequency.push_back(f[i]);
    L.uncertainty.push_back(0.01);
    L.logIntensity.push_back(-4.0);
    L.lowerEnergy.push_back(10.0);
    L.tag.push_back(static_cast<int>(i) + 1);
    L.upperDegeneracy.push_back(0);
    QuantumText t{};
    if (i < qn.size()) std::snprintf(t.data(), t.size(), "%s", qn[i]);
    L.quantumText.push_back(t);
  }
  L.quantumCount = q;
  return L;
}

TEST(CatalogCandidates, TableTextsForThreeAndFourQuantumNumbers) {
  // In the stored text the second group starts at character 12 however many numbers are used; the
  // table text closes that gap to one blank.
  QuantumText cat{};
  std::snprintf(cat.data(), cat.size(), "%s", " 5 2 3       4 2 2      ");
  EXPECT_EQ(tableQuantumText(cat, 3), " 5 2 3  4 2 2");  // 6 + blank + 6
  QuantumText tol{};
  std::snprintf(tol.data(), tol.size(), "%s", " 3 1 2 a     3 0 3 b");
  EXPECT_EQ(tableQuantumText(tol, 4), " 3 1 2 a  3 0 3 b");  // 8 + blank + 8
  EXPECT_EQ(tableQuantumText(tol, 4).size(), 17u);
}

TEST(CatalogCandidates, EveryLineInViewSortedAcrossSlots) {
  std::vector<double> many;
  for (int i = 0; i < 150; ++i) many.push_back(1000.0 + i);
  const CatalogLines a = catalog(many, 3);
  const CatalogLines b = catalog({1000.5, 1200.0, 1010.0}, 2);
  const std::vector<CatalogSlotRef> slots{{&a, 0.0, false, 0}, {nullptr}, {&b, 0.25, true, 2}};
  // The view's ends are given in falling order and must still work, and the slot without a catalog
  // is skipped. The shift decides what is in view, but the candidate keeps its unshifted
  // frequency, 1000.5 rather than 1000.75.
  const CandidateList list = catalogCandidatesInView(slots, 1200.0, 999.0, LineScale::Plain, {});
  // 150 of slot 0 (no cap of 100), and two of slot 2 (1200.0 + 0.25 lies outside).
  ASSERT_EQ(list.candidates.size(), 152u);
  EXPECT_EQ(list.candidates[1].frequency, 1000.5);
  EXPECT_EQ(list.candidates[1].slot, 2);
  EXPECT_EQ(list.candidates[1].offset, 0.25);
  EXPECT_TRUE(list.candidates[1].tagless);
  EXPECT_EQ(list.candidates[1].quantumText.size(), 9u);
  // Equal frequencies keep slot order.
  EXPECT_EQ(list.candidates[11].frequency, 1010.0);
  EXPECT_EQ(list.candidates[11].slot, 0);
  EXPECT_EQ(list.candidates[12].frequency, 1010.0);
  EXPECT_EQ(list.candidates[12].slot, 2);
  for (std::size_t k = 1; k < list.candidates.size(); ++k) {
    EXPECT_LE(list.candidates[k - 1].frequency, list.candidates[k].frequency);
  }
}

TEST(CatalogCandidates, HarmonicViewTakesStickPositions) {
  const CatalogLines a = catalog({200.0, 100.0}, 1);
  const std::vector<CatalogSlotRef> slots{{&a, 0.0, false, 0}};
  // measured 2, aliased 3: the 200 MHz line has its harmonic stick at 300 MHz.
  const CandidateList list =
      catalogCandidatesInView(slots, 250.0, 350.0, LineScale::Harmonic, {2, 3});
  ASSERT_EQ(list.candidates.size(), 1u);
  // The 100 MHz line has its stick at 150 MHz, outside the view. The frequency returned is the
  // catalog's 200, not the stick's 300.
  EXPECT_EQ(list.candidates[0].frequency, 200.0);
}

}  // namespace
}  // namespace mw
