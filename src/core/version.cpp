#include "core/version.h"

#include <fftw3.h>
#include <gsl/gsl_version.h>

#include <string_view>

#ifndef MW_VERSION
#define MW_VERSION "unknown"
#endif

namespace mw {

std::string programVersion() { return MW_VERSION; }

std::string fftwVersion() {
  // The library says "fftw-3.3.10-sse2-avx": the number is what a reader wants.
  std::string_view v = fftw_version;
  if (v.starts_with("fftw-")) v.remove_prefix(5);
  const std::size_t end = v.find_first_not_of("0123456789.");
  return std::string(v.substr(0, end));
}

std::string gslVersion() { return gsl_version; }

}  // namespace mw
