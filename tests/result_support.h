// Test helpers over the core's Result: what kind of failure a result is, and its text.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "core/result.h"

namespace mw {

// Nothing for a value, the error's kind for a failure.
template <class T>
std::optional<ErrorKind> failureOf(const Result<T>& r) {
  if (r) return std::nullopt;
  return r.error().kind;
}

// The error's text ("PATH: message"), empty for a value: for assertion messages.
template <class T>
std::string messageOf(const Result<T>& r) {
  return r ? std::string() : r.error().text();
}

inline std::ostream& operator<<(std::ostream& os, ErrorKind k) {
  return os << "ErrorKind " << static_cast<int>(k);
}

}  // namespace mw
