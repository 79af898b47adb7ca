// The last line fit's results in a workspace, the key `fit.result`, and the guesses the next
// fit starts from, `fit.guesses`. Used by the workspace's
// writer and reader (this folder's .cpp files only).
#pragma once

#include "core/workspace/json_fields.h"
#include "core/workspace/workspace.h"

namespace mw::workspace_fit_result {

// The object of a result with lines (the writer leaves the key out without lines).
json_fields::Json toJson(const FitResult& r);

// The result under fit's `result` (absent or null: no lines). A value of the wrong type, or
// curves of unequal length, throw BadValue naming the key. setup: the panel's values read from
// the same `fit`, whose shape stands in for a result that does not name its own.
void read(const json_fields::Json& fit, const FitSetup& setup, FitResult& r);

// The steered guesses as `fit.guesses` (null while they are the peak finder's), and back (absent
// or null: not steered; a value of the wrong type throws BadValue naming the key).
json_fields::Json guessesToJson(const FitSetup& f);
void readGuesses(const json_fields::Json& fit, FitSetup& f);

}  // namespace mw::workspace_fit_result
