// The analysis operations' failures, each with the sentence it shows.
#pragma once

#include "core/result.h"

namespace mw::analysis_errors {

inline Failed badCount() {
  return fail(ErrorKind::BadCount, "the number of points is negative or too small");
}
inline Failed nullArray() {
  return fail(ErrorKind::NullArray, "an array of points is missing");
}
inline Failed badArgument(const char* what) {
  return fail(ErrorKind::BadArgument, what);
}
inline Failed outOfMemory() {
  return fail(ErrorKind::OutOfMemory, "not enough memory for the transform");
}

}  // namespace mw::analysis_errors
