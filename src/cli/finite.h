// The check every real-valued option takes: a value that is not a finite number ("nan",
// "inf", "1e999") is bad usage (exit 2) rather than a default in disguise or a result full of
// nan written to a file.
#pragma once

#include <CLI/CLI.hpp>
#include <cmath>
#include <string>

namespace mw::cli {

inline const CLI::Validator kFiniteNumber(
    [](std::string& text) -> std::string {
      double v = 0.0;
      // CLI11's own conversion, the one the option will use.
      if (!CLI::detail::lexical_cast(text, v)) return "";  // CLI11 reports a non-number itself
      if (!std::isfinite(v)) return "'" + text + "' is not a finite number";
      return "";
    },
    "FINITE");

}  // namespace mw::cli
