// Memory advice for large fresh arrays. A 3,000,000-point scan fills about 100 MB, a
// million-line catalog about 65 MB, written once right after allocation; with 4 KB pages each
// first touch is a page fault, and those faults cost more than the parsing on some machines
// (virtual machines above all). On Linux, transparent huge pages cut them about 500-fold.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace mw {

// An allocator whose resize() leaves new elements of plain types unset instead of zeroing
// them: a reader that writes every element itself then touches each page once, on the thread
// that parses that part of the file, rather than all of them first in one thread.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// Values of a large array that a reader fills itself (a scan's x and y blocks).
using ValueArray = std::vector<double, UninitializedAllocator<double>>;

// Asks for huge pages over the 2 MB-aligned part of [p, p+bytes) when it spans at least
// 4 MB; does nothing elsewhere.
void adviseHugePages(const void* p, std::size_t bytes);

// Gives the whole pages inside [p, p+bytes) back to the system; they read as 0 afterwards (on
// Linux; elsewhere they keep their values). For a large array whose values are no longer
// needed and that will be written again.
void releasePages(void* p, std::size_t bytes);

// The same over a container's whole capacity (call after reserve, before the first write).
template <class Container>
void adviseHugePages(const Container& c) {
  adviseHugePages(c.data(), c.capacity() * sizeof(typename Container::value_type));
}

}  // namespace mw
