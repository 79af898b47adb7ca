// The processor features FFTW's planner looks at when it chooses its SIMD kernels, as one
// short string. Plans recorded on a processor with the same string are the plans the planner
// makes here; an empty string means "not known" (no plans are taken from a record then).
#pragma once

#include <string>

namespace mw {

inline std::string fftCpuFeatures() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  std::string s = "x86_64";
  if (__builtin_cpu_supports("sse2")) s += " sse2";
  if (__builtin_cpu_supports("avx")) s += " avx";
  if (__builtin_cpu_supports("avx2")) s += " avx2";
  if (__builtin_cpu_supports("fma")) s += " fma";
  if (__builtin_cpu_supports("avx512f")) s += " avx512f";
  return s;
#else
  return {};
#endif
}

}  // namespace mw
