// The settings map as a JSON object, for the documents that hold one (the workspace).
#pragma once

#include <string_view>

#include "core/workspace/json_fields.h"
#include "core/workspace/settings_map.h"

namespace mw::settings_json {

json_fields::Json toJson(const SettingsMap& m);
// Throws json_fields::BadValue naming `where` for a value that is not a string, a number or
// true/false; null values are skipped.
SettingsMap fromJson(const json_fields::Json& o, std::string_view where);

}  // namespace mw::settings_json
