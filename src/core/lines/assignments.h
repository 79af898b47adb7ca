// Assignments: pairing measured lines with the catalog lines in view, and the fixed-layout
// rows of an assignment file (".lin").
//
// Positions are compared on the scale of the measured-line values: on the plain list a
// catalog line sits at f + o (catalog frequency plus its own slot's shift, MHz); on the
// harmonic list, whose values are the measured frequencies times measured/aliased harmonic,
// a catalog line sits where its harmonic stick is drawn, o + f * aliased/measured, taken to
// the list's scale: f + o * measured/aliased.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace mw {

// One catalog line in view as matching and row formatting need it.
struct CatalogCandidate {
  double frequency = 0.0;     // catalog frequency, MHz, without shift or harmonic factor
  double offset = 0.0;        // shift of the line's own slot, MHz
  double logIntensity = 0.0;  // log10 intensity
  int tag = 0;                // identifier (species tag); <= 0 is never assigned ...
  bool tagless = false;       // ... unless the format carries no tag (Tolvane): see tagAllows
  int quantumCount = 0;       // q: quantum numbers per state
  // Upper-state numbers as 2q characters, one blank, lower-state numbers as 2q characters
  // (the catalog table's text). A shorter text is read as if padded with blanks.
  std::string_view quantumText;
  int slot = 0;  // catalog slot 0..9 (for the caller's display; matching does not use it)
  int line = 0;  // index of the line in its slot, file order
};

// Which list the measured values belong to.
enum class LineScale { Plain, Harmonic };

// Harmonic numbers: measured (harm) and aliased (harm_1), both >= 1.
struct HarmonicPair {
  int measured = 1;
  int aliased = 1;
};

// Where a catalog line sits on the scale of the list's values (see the top of this file).
double catalogPosition(const CatalogCandidate& c, LineScale scale, HarmonicPair harmonics);

// The matching window: v - e < position < v + e, both strict.
inline bool withinWindow(double value, double position, double error) {
  return value - error < position && position < value + error;
}

// The tag rule: a line with a tag of 0 or below is not assigned (in catalogs a negative tag
// marks a frequency that was already measured). Tolvane lines carry no tag at all; they are
// predictions, so they are treated as a positive tag would be and are always allowed.
inline bool tagAllows(const CatalogCandidate& c) { return c.tagless || c.tag > 0; }

struct AssignmentSettings {
  double error = 0.1;             // matching window e, MHz
  double minLogIntensity = -7.0;  // lines with log10 intensity below this are skipped
};

// One pair: indices into the measured values and into the candidates.
struct AssignmentMatch {
  std::size_t measured = 0;
  std::size_t candidate = 0;
};

// Every pair, measured values in their order and for each the candidates in their order
// (ascending frequency when the caller sorted them): candidates below the intensity threshold
// or refused by the tag rule are skipped; every candidate within the window gives one pair (no
// tie-break, no de-duplication). Found by binary search over the candidates sorted by
// position, O((P + L) log L + pairs) for P measured values and L candidates; the pairs are
// exactly those of testing every value against every candidate.
std::vector<AssignmentMatch> matchAssignments(std::span<const double> measured,
                                              std::span<const CatalogCandidate> candidates,
                                              const AssignmentSettings& settings, LineScale scale,
                                              HarmonicPair harmonics);

// The most pairs an assignment run builds: 10,000,000 rows of ~100 characters are 1 GB of text.
inline constexpr std::size_t kMaxAssignmentPairs = 10'000'000;

// matchAssignments, or TooLarge (naming the limit, the number of pairs and the counts of
// measured values and candidates) when there would be more than maxPairs pairs: they are
// counted first, so nothing is allocated for a list that is refused.
Result<std::vector<AssignmentMatch>> matchAssignmentsWithin(
    std::span<const double> measured, std::span<const CatalogCandidate> candidates,
    const AssignmentSettings& settings, LineScale scale, HarmonicPair harmonics,
    std::size_t maxPairs = kMaxAssignmentPairs);

// "Mark Lines": sets checked[j] for every measured value j that lies within the window of at
// least one candidate's position (each candidate with its own slot shift). Never clears a
// mark. checked must be as long as measured.
void markMatchingLines(std::span<const double> measured,
                       std::span<const CatalogCandidate> candidates, double error, LineScale scale,
                       HarmonicPair harmonics, std::span<char> checked);

// Width of the quantum-number field of a plain row (characters).
inline constexpr std::size_t kPlainQuantumWidth = 46;
// Blanks after the quantum-number field of a harmonic row.
inline constexpr std::size_t kHarmonicQuantumGap = 17;

// The quantum-number field: for t < q, a blank and the upper-state characters 2t, 2t+1; then
// for t < q a blank and the lower-state characters 2t, 2t+1 (from position 2q + 1 of the
// text): 6q characters.
std::string quantumField(std::string_view quantumText, int q);

// A plain row with its '\n': the quantum field padded with blanks (or cut) to 46 characters,
// the measured frequency %.4f, 4 blanks, e %.4f, 1 blank, 10^logIntensity %.4e, " // ", the
// tag, "  s  ", the offset %.3f.
std::string plainAssignmentRow(const CatalogCandidate& c, double measured, double error);

// A harmonic row with its '\n': the 6q-character quantum field, 17 blanks, the frequency
// %.4f, 4 blanks, e %.4f, 1 blank, 10^logIntensity %.4f, " // ", the tag, "  s  ", the offset
// %.3f. The frequency written is the harmonic list's value itself: the measured frequency
// times measured/aliased harmonic, which is the frequency of the catalog transition whose
// alias was measured and the one its quantum numbers describe.
std::string harmonicAssignmentRow(const CatalogCandidate& c, double listValue, double error);

// The heading over assignment rows of q quantum numbers per state, in their layout (for a
// fixed-width font): 1' 2' .. over the upper state's numbers, 1" 2" .. over the lower's, then
// "Frequency", "Error", "Intensity", "Tag" and "Offset" each where that field of `firstRow`
// begins (a row as plainAssignmentRow or harmonicAssignmentRow writes it; without one, where
// a row of a frequency of 10 characters and a tag of 5 would put them). Frequency, error and
// offset are in MHz.
std::string assignmentHeading(int q, LineScale scale, std::string_view firstRow);

// The rows of all matches, in match order (one string per row, each ending in '\n').
std::vector<std::string> assignmentRows(std::span<const double> measured,
                                        std::span<const CatalogCandidate> candidates,
                                        std::span<const AssignmentMatch> matches, double error,
                                        LineScale scale);

// Rows of an assignment file read back, without their line ends (LF, CRLF or CR); a final
// empty line is not a row.
std::vector<std::string> readAssignmentRows(std::string_view text);

}  // namespace mw
