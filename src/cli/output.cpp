#include "cli/output.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace mw::cli {

std::string shortest(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

void addJsonFlag(CLI::App* cmd, bool& json) {
  cmd->add_flag("--json", json, "Print one JSON document on standard output instead of text");
}

void printJson(const Json& doc) {
  const std::string text = doc.dump(2);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace mw::cli
