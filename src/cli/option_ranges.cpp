#include "cli/option_ranges.h"

#include <cstdio>
#include <string>

#include "core/workspace/value_ranges.h"

namespace mw::cli {

namespace {

struct OptionKey {
  const char* subcommand;  // "" for every subcommand that has the option
  const char* option;
  const char* key;  // the workspace key whose range holds
};

// The grid spacing (--increment, --spacing) and the assignment window (--error) are left to
// their own checks: the CLI has always taken finer values than the controls' 0.001 MHz, and
// scripts rely on them. Options of the same name mean different things on some subcommands
// (`--width` is the peak finder's on peaks, assign and fit, a row's on loomis-wood and series, a
// line's on simulate), so those are named with their subcommand.
constexpr OptionKey kOptionKeys[] = {
    {"", "--deriv", "view_settings.derivative"},
    {"", "--smooth", "view_settings.smoothing"},
    {"", "--temperature", "view_settings.temperature"},
    {"", "--harmonics", "view_settings.measured_harmonic"},
    {"", "--harm-pct", "view_settings.harmonic_percent"},
    {"", "--peak-width", "view_settings.peak_width"},
    {"peaks", "--width", "view_settings.peak_width"},
    {"assign", "--width", "view_settings.peak_width"},
    {"fit", "--width", "view_settings.peak_width"},
    {"fit", "--linewidth", "fit.line_width"},
    {"fit", "--max-iter", "fit.max_iterations"},
    {"loomis-wood", "--width", "loomis_wood.width"},
    {"loomis-wood", "--skip", "loomis_wood.skip"},
    {"loomis-wood", "--offset", "loomis_wood.offset"},
    {"loomis-wood", "--amplitude", "loomis_wood.amplitude"},
    {"loomis-wood", "--pixel-width", "loomis_wood.pixel_width"},
    {"loomis-wood", "--pixel-height", "loomis_wood.pixel_height"},
    {"", "--min-intensity", "lines.intensity_threshold"},
    // A line limit below 1 reads nothing: refused before any output, on every subcommand.
    {"", "--maxlines", "data.line_limit"},
    {"", "--max-lines", "data.line_limit"},
};

std::string shortest(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// A number within lo..hi, said as the control's note says ranges ("1 .. 51").
CLI::Validator withinRange(const ValueRange& r) {
  const std::string range = shortest(r.lo) + " .. " + shortest(r.hi);
  return CLI::Validator(
      [r, range](std::string& text) -> std::string {
        double v = 0;
        if (!CLI::detail::lexical_cast(text, v)) return "Value " + text + " is not a number";
        if (!(v >= r.lo && v <= r.hi)) return "Value " + text + " is outside " + range;
        return {};
      },
      "in " + range);
}

// Scan numbers count from 1. `info` lists every scan of a multi-scan file and took --scan 0 or
// -1 there without a word; the subcommands that read one scan say that scan 0 does not exist,
// naming the file, as they always did. "" is no number.
constexpr ValueRange kScanNumber{"--scan", 1, 2147483647};

void check(CLI::App& cmd) {
  if (cmd.get_name() == "info")
    if (CLI::Option* scan = cmd.get_option_no_throw("--scan"))
      scan->check(withinRange(kScanNumber));
  for (const OptionKey& k : kOptionKeys) {
    if (*k.subcommand != '\0' && cmd.get_name() != k.subcommand) continue;
    CLI::Option* o = cmd.get_option_no_throw(k.option);
    if (o == nullptr) continue;
    const ValueRange r = valueRange(k.key);
    o->check(withinRange(r));
  }
  for (CLI::App* sub : cmd.get_subcommands({})) check(*sub);
}

}  // namespace

void checkOptionRanges(CLI::App& app) {
  for (CLI::App* sub : app.get_subcommands({})) check(*sub);
}

}  // namespace mw::cli
