// Series definitions, members by quantum numbers, and the follow polynomial.
#include "core/series/series.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

namespace mw {

namespace {

// Splits one side of the colon at blanks and commas, in any number and mixture. A side without
// numbers gives an empty vector, not an error; the caller judges the count.
Result<std::vector<int>> numbersOf(std::string_view side, const char* which) {
  std::vector<int> out;
  std::size_t i = 0;
  while (i < side.size()) {
    while (i < side.size() && (side[i] == ' ' || side[i] == '\t' || side[i] == ',')) ++i;
    if (i >= side.size()) break;
    std::size_t j = i;
    while (j < side.size() && side[j] != ' ' && side[j] != '\t' && side[j] != ',') ++j;
    int v = 0;
    const char* b = side.data() + i;
    const char* e = side.data() + j;
    // std::from_chars takes a minus sign but no plus, so a plus is stepped over. A lone "+" leaves
    // nothing to read and is refused below.
    if (*b == '+') ++b;
    const auto [p, ec] = std::from_chars(b, e, v);
    // The end test refuses tokens read only in part, such as "1.5" or "2x"; the error code covers
    // numbers too large for an int.
    if (ec != std::errc() || p != e)
      return fail(ErrorKind::BadArgument, std::string("the ") + which + " quantum number \"" +
                                              std::string(side.substr(i, j - i)) +
                                              "\" is not a whole number");
    out.push_back(v);
    i = j;
  }
  return out;
}

// Lookup key made of the raw bytes of the integers, with a bar between the states. It serves only
// for equality within the running program, as the bytes depend on the machine's layout.
std::string key(const QuantumPair& q) {
  std::string k;
  for (int v : q.upper) k.append(reinterpret_cast<const char*>(&v), sizeof v);
  k.push_back('|');
  for (int v : q.lower) k.append(reinterpret_cast<const char*>(&v), sizeof v);
  return k;
}

}  // namespace

Result<QuantumPair> parseQuantumPair(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos)
    return fail(ErrorKind::BadArgument,
                "quantum numbers are written \"upper : lower\", e.g. \"2 0 2 : 1 0 1\", with one "
                "colon; \"" +
                    std::string(text) + "\" has " +
                    (colon == std::string_view::npos ? "none" : "more"));
  auto up = numbersOf(text.substr(0, colon), "upper-state");
  if (!up) return Failed(up.error());
  auto low = numbersOf(text.substr(colon + 1), "lower-state");
  if (!low) return Failed(low.error());
  if (up->empty() || up->size() > 6 || low->size() != up->size())
    return fail(ErrorKind::BadArgument,
                "\"" + std::string(text) + "\" gives " + std::to_string(up->size()) +
                    " upper-state and " + std::to_string(low->size()) +
                    " lower-state quantum numbers: both sides need the same count, 1 to 6");
  return QuantumPair{std::move(*up), std::move(*low)};
}

// Writes the form parseQuantumPair reads, such as "2 0 2 : 1 0 1".
std::string quantumPairText(const QuantumPair& q) {
  std::string s;
  for (int v : q.upper) s += std::to_string(v) + ' ';
  s += ':';
  for (int v : q.lower) s += ' ' + std::to_string(v);
  return s;
}

// Reads a two-character catalog field in which a letter stands for the tens that do not fit in one
// character: " 7" is 7, "12" is 12, "-3" is -3, "A5" is 105 and "b5" is -25. The second character
// must be a digit, so a blank field gives none rather than zero.
std::optional<int> catalogQuantumNumber(char a, char b) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!digit(b)) return std::nullopt;
  const int ones = b - '0';
  if (a == ' ') return ones;
  if (digit(a)) return (a - '0') * 10 + ones;
  if (a == '-') return -ones;
  if (a >= 'A' && a <= 'Z') return (a - 'A' + 10) * 10 + ones;    // 100 ... 359
  if (a >= 'a' && a <= 'z') return -((a - 'a' + 1) * 10 + ones);  // -10 ... -269
  return std::nullopt;
}

std::optional<QuantumPair> catalogQuantumPair(const QuantumText& text, int q) {
  // With at most 6 numbers per state the highest index read below is 12 + 2 x 5 + 1 = 23.
  q = std::clamp(q, 0, 6);
  QuantumPair out;
  out.upper.resize(static_cast<std::size_t>(q));
  out.lower.resize(static_cast<std::size_t>(q));
  for (int t = 0; t < q; ++t) {
    // The upper state's fields start at character 0 and the lower state's at 12, two characters
    // each; the third number (t = 2) is at 4 and 16. One unreadable field discards the whole pair.
    const auto u = catalogQuantumNumber(text[2 * t], text[2 * t + 1]);
    const auto l = catalogQuantumNumber(text[12 + 2 * t], text[12 + 2 * t + 1]);
    if (!u || !l) return std::nullopt;
    out.upper[t] = *u;
    out.lower[t] = *l;
  }
  return out;
}

Result<void> checkSeriesDefinition(const SeriesDefinition& d) {
  // A frequency list takes precedence: when there is one, the range of m and the quantum numbers
  // are not looked at.
  if (!d.frequencies.empty()) {
    if (d.frequencies.size() > static_cast<std::size_t>(kMaxSeriesMembers))
      return fail(ErrorKind::BadArgument,
                  "a series holds at most " + std::to_string(kMaxSeriesMembers) +
                      " members; the list has " + std::to_string(d.frequencies.size()));
    for (double f : d.frequencies)
      if (!std::isfinite(f))
        return fail(ErrorKind::BadArgument, "a listed frequency is not a finite number");
    return {};
  }
  if (d.mMax < d.mMin)
    return fail(ErrorKind::BadArgument, "the last member m = " + std::to_string(d.mMax) +
                                            " is below the first, m = " + std::to_string(d.mMin));
  // Both ends count, so m = 0 ... 499 are 500 members. The check for a reversed range comes first,
  // which keeps this count positive.
  if (static_cast<long>(d.mMax) - d.mMin + 1 > kMaxSeriesMembers)
    return fail(ErrorKind::BadArgument,
                "a series holds at most " + std::to_string(kMaxSeriesMembers) +
                    " members; m = " + std::to_string(d.mMin) + " ... " + std::to_string(d.mMax) +
                    " are " + std::to_string(static_cast<long>(d.mMax) - d.mMin + 1));
  if (d.first.upper.empty())
    return fail(ErrorKind::BadArgument, "the series has no first member's quantum numbers");
  // findSeriesMembers reads the step with the same index as the first member, so a shorter step
  // would be read past its end.
  if (d.step.upper.size() != d.first.upper.size() || d.step.lower.size() != d.first.lower.size())
    return fail(ErrorKind::BadArgument, "the step \"" + quantumPairText(d.step) +
                                            "\" does not give one number for each "
                                            "of the first member's \"" +
                                            quantumPairText(d.first) + "\"");
  return {};
}

// Gives one row per listed frequency or per m, in that order. Rows without a matching catalog line
// are kept, so the result's length does not depend on the catalog.
Result<std::vector<SeriesMember>> findSeriesMembers(const SeriesDefinition& d,
                                                    const CatalogLines* lines) {
  if (Result<void> ok = checkSeriesDefinition(d); !ok) return Failed(ok.error());
  std::vector<SeriesMember> out;
  if (!d.frequencies.empty()) {
    for (std::size_t i = 0; i < d.frequencies.size(); ++i) {
      SeriesMember s;
      // The position in the list, from 0, serves as both m and line; the catalog is not consulted,
      // so line is no catalog index here.
      s.m = static_cast<int>(i);
      s.line = static_cast<int>(i);
      s.predicted = d.frequencies[i];
      out.push_back(std::move(s));
    }
    return out;
  }
  const int q = lines != nullptr ? lines->quantumCount : 0;
  // Keys built from different counts could never be equal, so a mismatch is reported instead of
  // leaving the members unmatched.
  if (lines != nullptr && q != static_cast<int>(d.first.upper.size()))
    return fail(ErrorKind::BadArgument,
                "the catalog gives " + std::to_string(q) +
                    " quantum numbers per state; the series' first member \"" +
                    quantumPairText(d.first) + "\" gives " + std::to_string(d.first.upper.size()));
  // Maps a member's numbers to its index in out; an index stays valid while out grows, where a
  // pointer would not.
  std::unordered_map<std::string, std::size_t> wanted;
  for (int m = d.mMin; m <= d.mMax; ++m) {
    SeriesMember s;
    s.m = m;
    s.quantum = d.first;
    for (std::size_t t = 0; t < s.quantum.upper.size(); ++t) {
      // First member 2 0 2 : 1 0 1 with step 1 0 1 : 1 0 1 gives 5 0 5 : 4 0 4 at m = 3.
      s.quantum.upper[t] += m * d.step.upper[t];
      s.quantum.lower[t] += m * d.step.lower[t];
    }
    // emplace keeps an existing entry, so when a step of zeros repeats the same numbers only the
    // lowest m can receive the catalog line.
    wanted.emplace(key(s.quantum), out.size());
    out.push_back(std::move(s));
  }
  if (lines == nullptr) return out;
  // One pass over the catalog: each line's numbers looked up among the members'.
  const int n = lines->lineCount();
  for (int i = 0; i < n; ++i) {
    const auto qp = catalogQuantumPair(lines->quantumText[static_cast<std::size_t>(i)], q);
    // A line with an unreadable number cannot be matched; it is passed over without an error.
    if (!qp) continue;
    const auto it = wanted.find(key(*qp));
    if (it == wanted.end()) continue;
    SeriesMember& s = out[it->second];
    if (s.present()) continue;  // the first line in file order stands
    s.line = i;
    s.predicted = lines->frequency[static_cast<std::size_t>(i)];
    s.logIntensity = lines->logIntensity[static_cast<std::size_t>(i)];
    s.lowerEnergy = lines->lowerEnergy[static_cast<std::size_t>(i)];
  }
  return out;
}

// Horner's rule from the highest power down, with coef[0] the constant term. Coefficients 1, 2, 3
// at m = 2 run through 3, 8 and 17. Without coefficients the value is 0.
double FollowPolynomial::at(double m) const {
  double v = 0.0;
  for (std::size_t k = coef.size(); k-- > 0;) v = v * m + coef[k];
  return v;
}

// Least-squares polynomial through the pairs of m and omc; surplus entries of the longer span are
// ignored.
FollowPolynomial fitFollowPolynomial(std::span<const double> m, std::span<const double> omc,
                                     int degree) {
  const std::size_t n = std::min(m.size(), omc.size());
  if (n == 0) return {};
  std::vector<double> distinct(m.begin(), m.begin() + static_cast<std::ptrdiff_t>(n));
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  // Only distinct m can fix a coefficient: points at m = 4, 4 and 7 allow a straight line at most,
  // whatever degree is asked for. The limit of 3 also keeps the system within a[4][5].
  const int d = std::clamp(std::min(degree, static_cast<int>(distinct.size()) - 1), 0, 3);
  // In u = (m - centre) / scale, so the normal equations stay well conditioned for m in the
  // hundreds; the coefficients are turned back into powers of m at the end.
  const double centre = (distinct.front() + distinct.back()) / 2.0;
  // At least 1, so a single distinct m does not lead to a division by zero.
  const double scale = std::max(1.0, (distinct.back() - distinct.front()) / 2.0);
  const int k = d + 1;
  // The normal equations, with the right-hand side in column k beside the k x k matrix.
  double a[4][5] = {};
  for (std::size_t i = 0; i < n; ++i) {
    const double u = (m[i] - centre) / scale;
    double pu[4] = {1.0, u, u * u, u * u * u};
    for (int r = 0; r < k; ++r) {
      for (int c = 0; c < k; ++c) a[r][c] += pu[r] * pu[c];
      a[r][k] += pu[r] * omc[i];
    }
  }
  // Gauss-Jordan with partial pivoting on the k x k system.
  for (int c = 0; c < k; ++c) {
    int p = c;
    for (int r = c + 1; r < k; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    // Without a pivot there is no unique solution, and a default polynomial is returned instead of
    // an error.
    if (a[p][c] == 0.0) return {};
    if (p != c)
      for (int j = 0; j <= k; ++j) std::swap(a[p][j], a[c][j]);
    // Rows above and below the pivot are cleared, which leaves a diagonal system; each unknown is
    // then one division, with no back substitution.
    for (int r = 0; r < k; ++r) {
      if (r == c) continue;
      const double f = a[r][c] / a[c][c];
      for (int j = c; j <= k; ++j) a[r][j] -= f * a[c][j];
    }
  }
  std::vector<double> inU(static_cast<std::size_t>(k));
  for (int r = 0; r < k; ++r) inU[r] = a[r][k] / a[r][r];
  // p(u) with u = (m - centre) / scale, expanded into powers of m.
  std::vector<double> coef(static_cast<std::size_t>(k), 0.0);
  // (m - centre)^j expanded by the binomial rule.
  for (int j = 0; j < k; ++j) {
    // Carries the scale into the coefficient, as u^j is (m - centre)^j / scale^j. With centre 5,
    // scale 2 and p = 2 + 4u the result is -8 + 2m; at m = 7, u is 1 and both give 6.
    const double cj = inU[j] / std::pow(scale, j);
    double binom = 1.0;
    for (int i = 0; i <= j; ++i) {
      // term: binom(j, i) m^i (-centre)^(j - i)
      coef[i] += cj * binom * std::pow(-centre, j - i);
      // Steps to the next binomial coefficient, 1, 3, 3, 1 for j = 3. Multiplying before dividing
      // keeps each value whole.
      binom = binom * (j - i) / (i + 1);
    }
  }
  return FollowPolynomial{std::move(coef)};
}

}  // namespace mw
