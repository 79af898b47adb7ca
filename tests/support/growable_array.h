// Growable arrays: a vector plus a separately kept capacity. Growth never keeps the old
// contents (callers always refill after asking for room), and asking for fewer elements
// than the capacity keeps the block and what it holds.
#pragma once

#include <cstddef>
#include <vector>

namespace mw {

template <class T>
struct GrowableArray {
  std::vector<T> data;
  long capacity = 0;

  T* ptr() { return data.data(); }
  const T* ptr() const { return data.data(); }
  T& operator[](std::size_t i) { return data[i]; }
  const T& operator[](std::size_t i) const { return data[i]; }
  void release() {
    std::vector<T>().swap(data);
    capacity = 0;
  }
};

// n >= capacity: a fresh block of exactly n zeroed elements (old contents dropped),
// capacity = n. n < capacity: nothing happens.
template <class T>
void growFresh(GrowableArray<T>& a, long n) {
  if (n < a.capacity) return;
  if (n < 0) n = 0;
  a.data.assign(static_cast<std::size_t>(n), T{});
  a.capacity = n;
}

}  // namespace mw
