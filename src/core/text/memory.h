// Memory advice for large fresh arrays. A 3,000,000-point scan fills about 100 MB, a
// million-line catalog about 65 MB, written once right after allocation; with 4 KB pages each
// first touch is a page fault, and those faults cost more than the parsing on some machines
// (virtual machines above all). On Linux, transparent huge pages cut them about 500-fold.
#pragma once

#include <cstddef>

namespace mw {

// Asks for huge pages over the 2 MB-aligned part of [p, p+bytes) when it spans at least
// 4 MB; does nothing elsewhere.
void adviseHugePages(const void* p, std::size_t bytes);

// The same over a container's whole capacity (call after reserve, before the first write).
template <class Container>
void adviseHugePages(const Container& c) {
  adviseHugePages(c.data(), c.capacity() * sizeof(typename Container::value_type));
}

}  // namespace mw
