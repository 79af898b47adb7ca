// Readers of the three catalog record formats. Every record is one physical line of the file,
// whatever its length, and every field is taken by its columns from that line: a short line
// simply has empty (unreadable) fields and a long one never spills into the next record.
#include "core/formats/catalog_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace mw {

namespace {

// ".par" / ".out" at a position after the first character, any case.
bool containsTagAfterFirst(std::string_view path, std::string_view tag) {
  if (path.size() < tag.size() + 1) return false;
  for (std::size_t i = 1; i + tag.size() <= path.size(); ++i) {
    bool same = true;
    for (std::size_t k = 0; k < tag.size() && same; ++k) {
      char c = path[i + k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      same = c == tag[k];
    }
    if (same) return true;
  }
  return false;
}

// Columns first..last (0-based, inclusive) of a line; empty when the line is shorter.
std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
  if (first >= line.size()) return {};
  return line.substr(first, std::min(last + 1, line.size()) - first);
}

const char* skipBlanks(const char* p, const char* e) {
  while (p < e && (*p == ' ' || *p == '\t')) ++p;
  if (e - p > 1 && *p == '+' && (p[1] == '.' || (p[1] >= '0' && p[1] <= '9'))) ++p;
  return p;
}

// The leading number of a fixed-column field (blanks before it, anything after it ignored).
// Only finite values count as read: "nan", "inf" and out-of-range exponents do not.
template <class T>
bool readNumber(std::string_view f, T& v) {
  if (f.empty()) return false;
  const char* e = f.data() + f.size();
  const char* p = skipBlanks(f.data(), e);
  if (p == e) return false;
  T x{};
  std::from_chars_result r;
  if constexpr (std::is_floating_point_v<T>) {
    r = std::from_chars(p, e, x, std::chars_format::general);
    if (!std::isfinite(x)) return false;
  } else {
    r = std::from_chars(p, e, x);
  }
  if (r.ec != std::errc()) return false;
  v = x;
  return true;
}

bool readReal(std::string_view f, double& v) { return readNumber(f, v); }
bool readInt(std::string_view f, int& v) { return readNumber(f, v); }

double realOr0(std::string_view f) {
  double v = 0.0;
  return readReal(f, v) ? v : 0.0;
}

int intOr0(std::string_view f) {
  int v = 0;
  return readInt(f, v) ? v : 0;
}

bool blankLine(std::string_view line) {
  for (char c : line)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\f' && c != '\v') return false;
  return true;
}

// Quantum-number text: n characters of the line from column first, blanks where the line is
// short; control bytes become blanks so the text never ends early in a table.
void copyText(std::string_view line, std::size_t first, std::size_t n, char* out) {
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t c = first + k;
    char ch = c < line.size() ? line[c] : ' ';
    if (static_cast<unsigned char>(ch) < 0x20) ch = ' ';
    out[k] = ch;
  }
}

QuantumText blankText() {
  QuantumText q;
  std::memset(q.data(), ' ', 24);
  q[24] = '\0';
  return q;
}

// A million-line catalog fills ~65 MB of fresh arrays; on Linux, huge pages cut the page
// faults of that first touch (which otherwise cost more than the parsing) by a factor of 500.
template <class V>
void adviseLarge(V& v) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHuge = 2u << 20;
  const std::size_t bytes = v.capacity() * sizeof(typename V::value_type);
  if (bytes < 2 * kHuge) return;
  const auto a = reinterpret_cast<std::uintptr_t>(v.data());
  const std::uintptr_t lo = (a + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t hi = (a + bytes) & ~(kHuge - 1);
  if (hi > lo) ::madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);
#else
  (void)v;
#endif
}

// Log intensity that cannot be computed (zero or negative strength).
constexpr double kNoIntensity = -99.0;

struct Reader {
  CatalogLines& L;
  int& skipped;
  int qidkCatalog = -1;  // last digit seen in column 54 (catalog format)
  double log10Q = 0.0;   // Tolvane partition sum, log10

  void add(double f, double unc, double lin, double egy, int tag, int dg, const QuantumText& q) {
    L.cfn.push_back(f);
    L.cun.push_back(unc);
    L.clin.push_back(lin);
    L.egyn.push_back(egy);
    L.ctagn.push_back(tag);
    L.dgnn.push_back(dg);
    L.cqnn.push_back(q);
  }

  void catalogRecord(std::string_view s) {
    double f;
    if (!readReal(columns(s, 0, 12), f)) {
      ++skipped;
      return;
    }
    QuantumText q = blankText();
    copyText(s, 55, 24, q.data());
    add(f, realOr0(columns(s, 13, 20)), realOr0(columns(s, 21, 28)), realOr0(columns(s, 31, 40)),
        intOr0(columns(s, 44, 50)), 0, q);
    if (s.size() > 54 && s[54] >= '0' && s[54] <= '9') qidkCatalog = s[54] - '0';
  }

  void parameterRecord(std::string_view s) {
    double f;
    if (!readReal(columns(s, 4, 14), f)) {
      ++skipped;
      return;
    }
    const double mant = realOr0(columns(s, 16, 20));
    const double expo = realOr0(columns(s, 22, 24));
    double lin = kNoIntensity;
    if (mant > 0.0) lin = std::log10(mant) + expo + 21.0;
    QuantumText q = blankText();
    copyText(s, 74, 24, q.data());
    add(f, realOr0(columns(s, 40, 44)), lin, realOr0(columns(s, 46, 54)), intOr0(columns(s, 0, 2)),
        0, q);
  }

  void tolvaneRecord(std::string_view s) {
    double f;
    if (!readReal(columns(s, 41, 52), f)) {
      ++skipped;
      return;
    }
    const int J = intOr0(columns(s, 8, 11));
    const int g = intOr0(columns(s, 64, 67));
    const double S = realOr0(columns(s, 90, 97));
    const double upper = realOr0(columns(s, 99, 108));
    double lin = kNoIntensity;
    if (S > 0.0 && f > 0.0) lin = std::log10(4.16231e-05) + std::log10(f) + std::log10(S) - log10Q;
    // Degeneracy g*(2J+1); the fields are 4 columns wide, so this stays far inside int, but a
    // clamp keeps a garbage field from overflowing.
    const long long dg = static_cast<long long>(g) * (2LL * J + 1);
    const int dgnn = static_cast<int>(std::clamp<long long>(dg, -2147483647LL, 2147483647LL));
    QuantumText q;
    std::memset(q.data(), ' ', 20);
    std::memset(q.data() + 20, 0, 5);
    copyText(s, 8, 2, q.data());
    copyText(s, 16, 2, q.data() + 2);
    copyText(s, 20, 2, q.data() + 4);
    copyText(s, 1, 1, q.data() + 7);
    copyText(s, 27, 2, q.data() + 12);
    copyText(s, 35, 2, q.data() + 14);
    copyText(s, 39, 2, q.data() + 16);
    copyText(s, 2, 1, q.data() + 19);
    add(f, realOr0(columns(s, 53, 61)), lin, upper - f / 29979.2458, 0, dgnn, q);
  }
};

const char* formatName(CatalogFormat f) {
  switch (f) {
    case CatalogFormat::Parameter:
      return "parameter";
    case CatalogFormat::Tolvane:
      return "Tolvane";
    default:
      return "catalog";
  }
}

std::string fmt3(double v) {
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%.3f", v);
  if (n >= 0 && static_cast<std::size_t>(n) < sizeof buf) return std::string(buf, n);
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(s.data(), s.size(), "%.3f", v);
  s.resize(static_cast<std::size_t>(n));
  return s;
}

}  // namespace

CatalogFormat catalogFormatFromPath(std::string_view path) {
  if (containsTagAfterFirst(path, ".par")) return CatalogFormat::Parameter;
  if (containsTagAfterFirst(path, ".out")) return CatalogFormat::Tolvane;
  return CatalogFormat::Catalog;
}

CatalogRead readCatalog(std::string_view text, CatalogFormat format, int maxlines, double Q) {
  CatalogRead out;
  // Count the lines first so every array is sized once.
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  std::size_t nlines = static_cast<std::size_t>(std::count(begin, end, '\n'));
  if (!text.empty() && text.back() != '\n') ++nlines;  // last line without a newline
  if (maxlines > 0) nlines = std::min(nlines, static_cast<std::size_t>(maxlines));

  CatalogLines& L = out.lines;
  L.cfn.reserve(nlines);
  L.cun.reserve(nlines);
  L.clin.reserve(nlines);
  L.egyn.reserve(nlines);
  L.ctagn.reserve(nlines);
  L.dgnn.reserve(nlines);
  L.cqnn.reserve(nlines);
  adviseLarge(L.cfn);
  adviseLarge(L.cun);
  adviseLarge(L.clin);
  adviseLarge(L.egyn);
  adviseLarge(L.ctagn);
  adviseLarge(L.dgnn);
  adviseLarge(L.cqnn);

  Reader rd{L, out.skipped};
  if (format == CatalogFormat::Tolvane) {
    // A partition sum of 0 is taken as 1; a negative or non-finite one would make every
    // intensity NaN, so it is taken as 1 as well.
    const double q = (std::isfinite(Q) && Q > 0.0) ? Q : 1.0;
    rd.log10Q = std::log10(q);
  }

  const char* p = begin;
  for (std::size_t k = 0; k < nlines; ++k) {
    const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    const char* le = nl ? static_cast<const char*>(nl) : end;
    std::string_view line(p, static_cast<std::size_t>(le - p));
    p = nl ? le + 1 : end;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (blankLine(line)) {
      ++out.skipped;
      continue;
    }
    switch (format) {
      case CatalogFormat::Catalog:
        rd.catalogRecord(line);
        break;
      case CatalogFormat::Parameter:
        rd.parameterRecord(line);
        break;
      case CatalogFormat::Tolvane:
        rd.tolvaneRecord(line);
        break;
    }
  }

  switch (format) {
    case CatalogFormat::Catalog:
      // The quantum-number text holds 6 numbers per state: a larger count would make the
      // tables read past a record.
      L.qidk = std::clamp(rd.qidkCatalog < 0 ? 0 : rd.qidkCatalog, 0, 6);
      break;
    case CatalogFormat::Parameter:
      L.qidk = 6;
      break;
    case CatalogFormat::Tolvane:
      L.qidk = 4;
      break;
  }

  L.sortedByFrequency = std::is_sorted(L.cfn.begin(), L.cfn.end());

  if (L.numlines() == 0) {
    out.ok = false;
    if (text.empty())
      out.message = "the file is empty";
    else
      out.message = "no line of the file reads as a " + std::string(formatName(format)) +
                    " record (" + std::to_string(out.skipped) +
                    " lines skipped: blank or without a frequency)";
  }
  return out;
}

std::string catalogRingLabel(std::string_view name, double fine, int coarse, double lw,
                             double shift) {
  constexpr std::size_t kNameWidth = 59;
  std::string s;
  if (name.size() > kNameWidth) name = name.substr(name.size() - kNameWidth);
  s.append(name);
  s.append(kNameWidth - name.size(), ' ');
  s += "    ";
  s += fmt3(fine);
  s += "e+";
  s += std::to_string(coarse);
  s += "  ";
  s += fmt3(lw);
  s += "  ";
  s += fmt3(shift);
  return s;
}

std::string rebuildRingLabel(std::string_view currentLabel, double fine, int coarse, double lw,
                             double shift) {
  return catalogRingLabel(currentLabel.substr(0, std::min<std::size_t>(59, currentLabel.size())),
                          fine, coarse, lw, shift);
}

}  // namespace mw
