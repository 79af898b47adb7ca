// The range of every workspace value the program holds in a control, as the control holds it:
// one rule for the program (which sets its controls to a workspace's values) and the CLI (which
// reads the same workspace and takes the same values as options), so both clamp a value the
// same way and say so in the same words.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mw {

struct Workspace;

struct ValueRange {
  std::string_view key;  // the workspace's key: "view_settings.smoothing"
  double lo, hi;
};

// Every value with a range, by key.
std::span<const ValueRange> valueRanges();
// The range of key; a range of everything for a key without one.
ValueRange valueRange(std::string_view key);

// "view_settings.smoothing 1000000 is outside 1 .. 51; 51 is used" for a value outside its
// range (a value that is not a number takes lo), "" for one inside.
std::string outsideRangeNote(std::string_view key, double v, double lo, double hi);
// v forced into lo..hi (lo for a value that is not a number).
double clampedTo(double v, double lo, double hi);

// Each value of w with a range forced into it, with a note each. The catalog slots' values are
// kept as written (the program keeps them too, showing its controls clamped).
void clampToControls(Workspace& w, std::vector<std::string>& notes);

}  // namespace mw
