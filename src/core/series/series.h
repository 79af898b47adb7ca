// A series of catalog lines (J, J+1, ... of one branch): its definition by a first member and a
// step per quantum number, or by a list of frequencies; its members found in a catalog slot by
// exact quantum-number match; and the polynomial in m that follows its drift (obs - calc).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/catalog_lines.h"
#include "core/result.h"

namespace mw {

// Upper- and lower-state quantum numbers, as typed "2 0 2 : 1 0 1".
struct QuantumPair {
  std::vector<int> upper;
  std::vector<int> lower;
  bool operator==(const QuantumPair&) const = default;
};

// Reads "U : L": whitespace-separated integers on each side of one colon, 1 to 6 a side, the
// same count on both. BadArgument with a sentence saying what is wrong.
Result<QuantumPair> parseQuantumPair(std::string_view text);
// "2 0 2 : 1 0 1".
std::string quantumPairText(const QuantumPair& q);

// One two-character quantum-number field of a catalog line: blanks and a number (" 7", "12",
// "-1"), or the catalog format's letter codes for numbers beyond two digits ("A3" = 103,
// "b2" = -22 ...). Empty for a field that is none of these.
std::optional<int> catalogQuantumNumber(char first, char second);
// The q upper- and lower-state numbers of a line (characters 0..11 upper, 12..23 lower).
// Empty when a field does not read as a number.
std::optional<QuantumPair> catalogQuantumPair(const QuantumText& text, int q);

inline constexpr int kMaxSeriesMembers = 500;

struct SeriesDefinition {
  int slot = 0;       // the catalog slot whose lines are the members (0..9)
  QuantumPair first;  // member m = 0
  QuantumPair step;   // member m: first + m * step, number by number
  int mMin = 0;
  int mMax = 19;
  // Not empty: the series is this list of frequencies (MHz), one row each, m = 0, 1, ...;
  // first, step and the catalog are then not used.
  std::vector<double> frequencies;
  bool operator==(const SeriesDefinition&) const = default;
};

// Refuses a definition that cannot give rows, with a sentence: m_max below m_min, more than
// kMaxSeriesMembers members, first and step of different lengths, no quantum numbers.
Result<void> checkSeriesDefinition(const SeriesDefinition& d);

// One member: its quantum numbers and, when the catalog holds it, its line.
struct SeriesMember {
  int m = 0;
  QuantumPair quantum;     // empty for a list of frequencies
  int line = -1;           // index of its catalog line in the slot, -1: not in the catalog
  double predicted = 0.0;  // MHz: the catalog frequency (or the listed one); 0 when missing
  double logIntensity = 0.0;
  double lowerEnergy = 0.0;  // cm-1
  bool present() const { return line >= 0; }
};

// The members m_min ... m_max of the series in the slot's lines, each found by exact match of
// all q upper and lower quantum numbers (the first line in file order when several match). A
// definition whose count of numbers is not the catalog's q is refused (BadArgument): it could
// match nothing. For a list of frequencies, `lines` may be null and every member is present
// (line = its index in the list).
Result<std::vector<SeriesMember>> findSeriesMembers(const SeriesDefinition& d,
                                                    const CatalogLines* lines);

// The polynomial in m followed by a series: c0 + c1 m + c2 m^2 + c3 m^3 (MHz).
struct FollowPolynomial {
  std::vector<double> coef;  // empty: nothing to follow yet
  double at(double m) const;
  bool empty() const { return coef.empty(); }
};

// Least-squares fit of obs - calc (MHz) against m, of degree min(degree, distinct m - 1)
// (0..3): one assigned member gives a constant, two a line. Empty without any point.
FollowPolynomial fitFollowPolynomial(std::span<const double> m, std::span<const double> omc,
                                     int degree);

}  // namespace mw
