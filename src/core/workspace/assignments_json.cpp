/*
 * Converts the assignment table to and from JSON, using the same keys in both directions. Writing
 * turns blank quantum numbers into nulls; reading turns nulls back into the blank marker and adds
 * a note where it had to cut or pad a state. The reader empties the table first and appends each
 * row once it is complete, so after an exception the table holds only the rows before the bad one.
 */
#include "core/workspace/assignments_json.h"

#include <algorithm>

namespace mw::workspace_assignments {

using namespace json_fields;

namespace {

// These words are part of the file format and serve both writer and reader; changing one breaks
// the match with files already saved.
constexpr Named<LineScale> kLayouts[] = {{LineScale::Plain, "plain"},
                                         {LineScale::Harmonic, "harmonic"}};
constexpr Named<AssignmentOrigin> kOrigins[] = {{AssignmentOrigin::PeakFinder, "peak finder"},
                                                {AssignmentOrigin::Picks, "picks"},
                                                {AssignmentOrigin::Fit, "fit"},
                                                {AssignmentOrigin::Series, "series"}};

// A state's quantum numbers; a blank one is null.
Json quantumJson(const std::array<int, 6>& values, int q) {
  // q must not exceed the six places of the array, which toJson ensures by clamping. Blanks inside
  // the first q places are kept as nulls so that later numbers keep their positions.
  Json a = Json::array();
  for (int t = 0; t < q; ++t) {
    const int v = values[static_cast<std::size_t>(t)];
    a.push_back(v == kNoQuantumNumber ? Json(nullptr) : Json(v));
  }
  return a;
}

// Reads an array of integers or nulls into values; returns how many it held.
int readQuantum(const Json& row, std::string_view key, const std::string& where,
                std::array<int, 6>& values, std::vector<std::string>& notes) {
  // Filled before anything is read, so a missing key, a null entry or a short array leaves blanks
  // and not zeros, zero being a real quantum number.
  values.fill(kNoQuantumNumber);
  const Json* a = readArray(row, key, at(where, key));
  if (a == nullptr) return 0;
  const int n = static_cast<int>(a->size());
  if (n > kMaxQuantumNumbers)
    notes.push_back("`" + at(where, key) + "` holds " + std::to_string(n) +
                    " quantum numbers; the first 6 were read");
  for (int t = 0; t < std::min(n, kMaxQuantumNumbers); ++t) {
    const Json& v = (*a)[static_cast<std::size_t>(t)];
    const std::string place = at(at(where, key), static_cast<std::size_t>(t));
    if (v.is_null()) continue;
    // A value such as 2.0 is refused as well: JSON floats do not count as integers, even whole
    // ones.
    if (!v.is_number_integer() && !v.is_number_unsigned()) wrongType(place, v, "an integer");
    const auto x = v.get<std::int64_t>();
    // The blank marker itself is refused with everything below it, since a number stored under
    // that value would later pass for a blank. The upper bound keeps the cast to int from changing
    // the value.
    if (x <= kNoQuantumNumber || x > std::numeric_limits<int>::max())
      throw BadValue{ErrorKind::WrongFormat,
                     "`" + place + "` is " + std::to_string(x) + ", too large"};
    values[static_cast<std::size_t>(t)] = static_cast<int>(x);
  }
  // Nulls are counted too: [1, null, 3] gives 3, with a blank in the middle.
  return std::min(n, kMaxQuantumNumbers);
}

}  // namespace

Json toJson(const AssignmentTable& table) {
  Json rows = Json::array();
  for (const AssignmentRow& r : table.rows) {
    Json j = Json::object();
    // A count outside 0 .. 6 would make quantumJson index beyond the arrays.
    const int q = std::clamp(r.quantumCount, 0, kMaxQuantumNumbers);
    j["upper"] = quantumJson(r.upper, q);
    j["lower"] = quantumJson(r.lower, q);
    j["observed"] = number(r.observed);
    j["calculated"] = number(r.calculated);
    j["catalog_frequency"] = number(r.catalogFrequency);
    j["shift"] = number(r.shift);
    j["uncertainty"] = number(r.uncertainty);
    j["weight"] = number(r.weight);
    j["log_intensity"] = number(r.logIntensity);
    j["tag"] = r.tag;
    j["slot"] = r.slot;
    j["origin"] = nameOf(kOrigins, r.origin);
    j["layout"] = nameOf(kLayouts, r.layout);
    j["write"] = r.write;
    j["paired"] = number(r.pairedFrequency);
    rows.push_back(std::move(j));
  }
  Json o = Json::object();
  o["rows"] = std::move(rows);
  return o;
}

void read(const Json& doc, AssignmentTable& table, std::vector<std::string>& notes) {
  // Comes before the early returns, so a document without assignments does not leave the rows of
  // an earlier table behind.
  table.rows.clear();
  const Json* o = readObject(doc, "assignments", "assignments");
  if (o == nullptr) return;
  const Json* rows = readArray(*o, "rows", "assignments.rows");
  if (rows == nullptr) return;
  table.rows.reserve(rows->size());
  for (std::size_t i = 0; i < rows->size(); ++i) {
    const std::string where = at("assignments.rows", i);
    const Json& j = (*rows)[i];
    if (!j.is_object()) wrongType(where, j, "an object");
    AssignmentRow r;
    const int up = readQuantum(j, "upper", where, r.upper, notes);
    const int lo = readQuantum(j, "lower", where, r.lower, notes);
    if (up != lo)
      notes.push_back("`" + where + "` has " + std::to_string(up) + " upper and " +
                      std::to_string(lo) + " lower quantum numbers; the shorter state was read " +
                      "with blanks");
    // The longer state sets the count: 3 upper and 2 lower numbers give 3, and the third lower one
    // is the blank that readQuantum filled in.
    r.quantumCount = std::max(up, lo);
    readNumber(j, "observed", at(where, "observed"), r.observed);
    readNumber(j, "calculated", at(where, "calculated"), r.calculated);
    readNumber(j, "catalog_frequency", at(where, "catalog_frequency"), r.catalogFrequency);
    readNumber(j, "shift", at(where, "shift"), r.shift);
    readNumber(j, "uncertainty", at(where, "uncertainty"), r.uncertainty);
    readNumber(j, "weight", at(where, "weight"), r.weight);
    readNumber(j, "log_intensity", at(where, "log_intensity"), r.logIntensity);
    readInt(j, "tag", at(where, "tag"), r.tag);
    readInt(j, "slot", at(where, "slot"), r.slot);
    readEnum(j, "origin", at(where, "origin"), kOrigins, r.origin);
    readEnum(j, "layout", at(where, "layout"), kLayouts, r.layout);
    readBool(j, "write", at(where, "write"), r.write);
    // Rows written by hand may leave out the pairing: the observed value made it.
    r.pairedFrequency = r.observed;
    // Has to follow the reading of `observed`, or the default would be taken from an unread value.
    readNumber(j, "paired", at(where, "paired"), r.pairedFrequency);
    table.rows.push_back(r);
  }
}

}  // namespace mw::workspace_assignments
