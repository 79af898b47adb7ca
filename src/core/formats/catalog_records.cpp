/*
 * Cuts a catalog into pieces, counts the lines in each, and keeps the seven per-line arrays in
 * step while they are sized, closed up and shortened. Text in memory is scanned in place, while a
 * file passes block by block through a buffer the caller owns. A failed read while counting or
 * looking ahead comes back as -1 or an empty optional, distinct from a count of 0 or false.
 */
#include "core/formats/catalog_records.h"

namespace mw::catalog_records {

namespace {

template <class Array>
void moveArray(Array& a, std::size_t from, std::size_t to, std::size_t n) {
  // The ranges may overlap, which memcpy would not allow: moving 50 entries from 100 to 80 writes
  // 80..129 while reading 100..149.
  std::memmove(a.data() + to, a.data() + from, n * sizeof(typename Array::value_type));
}

template <class Array>
void sizeArray(Array& a, std::size_t n) {
  // Reserving first gives the advice storage to act on, and the resize then stays within that same
  // storage.
  a.reserve(n);
  adviseHugePages(a);
  a.resize(n);
}

}  // namespace

void moveDown(CatalogLines& L, std::size_t from, std::size_t to, std::size_t n) {
  moveArray(L.frequency, from, to, n);
  moveArray(L.uncertainty, from, to, n);
  moveArray(L.logIntensity, from, to, n);
  moveArray(L.lowerEnergy, from, to, n);
  moveArray(L.tag, from, to, n);
  moveArray(L.upperDegeneracy, from, to, n);
  moveArray(L.quantumText, from, to, n);
}

void cutTo(CatalogLines& L, std::size_t n) {
  L.frequency.resize(n);
  L.uncertainty.resize(n);
  L.logIntensity.resize(n);
  L.lowerEnergy.resize(n);
  L.tag.resize(n);
  L.upperDegeneracy.resize(n);
  L.quantumText.resize(n);
}

void sizeFor(CatalogLines& L, std::size_t n) {
  sizeArray(L.frequency, n);
  sizeArray(L.uncertainty, n);
  sizeArray(L.logIntensity, n);
  sizeArray(L.lowerEnergy, n);
  sizeArray(L.tag, n);
  sizeArray(L.upperDegeneracy, n);
  sizeArray(L.quantumText, n);
}

}  // namespace mw::catalog_records

namespace mw::catalog_records {

namespace {

constexpr std::size_t kDefaultBlockBytes = std::size_t{64} << 10;

// A byte that makes its line more than blank (isBlankLine) and no line end.
bool notBlank(char c) {
  return c != ' ' && c != '\t' && c != '\f' && c != '\v' && c != '\n' && c != '\r';
}

char* bufferOf(ByteBuffer& b, std::size_t bytes) {
  // Grows only, so later calls reuse the memory; emptying it first leaves no old bytes to copy
  // across.
  if (b.size() < bytes) {
    b.clear();
    b.shrink_to_fit();
    b.resize(bytes);
  }
  return b.data();
}

}  // namespace

std::size_t blockBytes(const CatalogInput& in) {
  return in.blockBytes > 0 ? in.blockBytes : kDefaultBlockBytes;
}

std::optional<std::vector<Span>> piecesOf(const CatalogInput& in) {
  std::vector<Span> spans;
  if (!in.file) {
    for (std::string_view p : splitAtLineEnds(in.text, in.chunks)) {
      // Each piece is a view into in.text, so the pointer difference is its offset; spans exclude
      // their end.
      const auto from = static_cast<std::size_t>(p.data() - in.text.data());
      spans.push_back({from, from + p.size()});
    }
    return spans;
  }
  // The cut rule of splitAtLineEnds, with the line ends found by small reads near each cut.
  return linePiecesOf(*in.file, 0, in.chunks);
}

long countPiece(const CatalogInput& in, const Span& s, std::size_t cap, ByteBuffer* buffer) {
  if (!in.file) return static_cast<long>(countLines(in.text.substr(s.from, s.to - s.from), cap));
  const std::size_t block = blockBytes(in);
  char* buf = bufferOf(*buffer, block);
  LineCounter lines;
  // The cap is tested between blocks, so a count can overshoot (90, then 130 for a cap of 100) and
  // is trimmed on return.
  for (std::size_t at = s.from; at < s.to && lines.sofar() < cap;) {
    const long n = in.file->read(at, buf, std::min(block, s.to - at));
    if (n < 0) return -1;
    if (n == 0) break;  // the file shrank: the parse will tell
    lines.add(buf, static_cast<std::size_t>(n));
    at += static_cast<std::size_t>(n);
  }
  return static_cast<long>(std::min(lines.finish(), cap));
}

// Searches to the end of the input, not of a piece; trailing blank lines do not count as more.
std::optional<bool> moreAfter(const CatalogInput& in, std::size_t at, ByteBuffer* buffer) {
  if (!in.file)
    return std::any_of(in.text.begin() + static_cast<long>(at), in.text.end(), notBlank);
  const std::size_t block = blockBytes(in);
  char* buf = bufferOf(*buffer, block);
  for (;;) {
    const long n = in.file->read(at, buf, block);
    if (n < 0) return std::nullopt;
    if (n == 0) return false;
    if (std::any_of(buf, buf + n, notBlank)) return true;
    at += static_cast<std::size_t>(n);
  }
}

}  // namespace mw::catalog_records
