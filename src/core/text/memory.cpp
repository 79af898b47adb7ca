/*
 * Turns byte ranges into aligned madvise calls on Linux, ignoring their result; elsewhere both
 * functions do nothing.
 */
#include "core/text/memory.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace mw {

void adviseHugePages(const void* p, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  if (!p || bytes < 2 * kHuge) return;
  const auto a = reinterpret_cast<std::uintptr_t>(p);
  // Rounds inward: 5 MB at 0x300000 gives 0x400000 to 0x800000.
  const std::uintptr_t lo = (a + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t hi = (a + bytes) & ~(kHuge - 1);
  if (hi > lo) ::madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

void releasePages(void* p, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_DONTNEED)
  constexpr std::uintptr_t kPage = 4096;
  if (!p) return;
  const auto a = reinterpret_cast<std::uintptr_t>(p);
  // Rounding inward spares neighbours sharing an edge page, whose bytes would be lost too.
  const std::uintptr_t lo = (a + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t hi = (a + bytes) & ~(kPage - 1);
  // Without a whole page inside, hi can be below lo and the unsigned difference would wrap.
  if (hi > lo) ::madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_DONTNEED);
#else
  (void)p;
  (void)bytes;
#endif
}

}  // namespace mw
