/*
 * Keeps named settings in the order they were first set, and turns them into JSON text and back.
 * Writing runs from settingsJson through toJson to the dump; reading runs from parseSettingsJson
 * through parseDocument to fromJson. The reading helpers throw BadValue, which parseSettingsJson
 * turns into a failed Result carrying the path. Lookups scan the list from its front and stop at
 * the first match.
 */
#include "core/workspace/settings_map.h"

#include <algorithm>

#include "core/workspace/json_fields.h"
#include "core/workspace/settings_json.h"

namespace mw {

using json_fields::Json;

// The new value may be of another kind than the old: once true replaces 2.0, number() gives
// nothing and flag() gives true.
void SettingsMap::set(std::string_view name, SettingValue v) {
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const auto& e) { return e.first == name; });
  if (it != entries_.end())
    it->second = std::move(v);
  else
    entries_.emplace_back(std::string(name), std::move(v));
}

// The pointer goes into entries_, so a later set that appends, or an erase, can leave it dangling.
const SettingValue* SettingsMap::find(std::string_view name) const {
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const auto& e) { return e.first == name; });
  return it == entries_.end() ? nullptr : &it->second;
}

// Nothing is converted: a name holding true or "5" gives nothing here, just as an absent one does.
std::optional<double> SettingsMap::number(std::string_view name) const {
  const SettingValue* v = find(name);
  if (v == nullptr || !std::holds_alternative<double>(*v)) return std::nullopt;
  return std::get<double>(*v);
}

std::optional<bool> SettingsMap::flag(std::string_view name) const {
  const SettingValue* v = find(name);
  if (v == nullptr || !std::holds_alternative<bool>(*v)) return std::nullopt;
  return std::get<bool>(*v);
}

std::optional<std::string> SettingsMap::text(std::string_view name) const {
  const SettingValue* v = find(name);
  if (v == nullptr || !std::holds_alternative<std::string>(*v)) return std::nullopt;
  return std::get<std::string>(*v);
}

bool SettingsMap::erase(std::string_view name) {
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const auto& e) { return e.first == name; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

namespace settings_json {

Json toJson(const SettingsMap& m) {
  Json o = Json::object();
  // The last branch relies on SettingValue having three kinds; with a fourth, std::get would throw
  // there.
  for (const auto& [name, value] : m.entries()) {
    // The map holds each name once.
    if (const bool* b = std::get_if<bool>(&value))
      json_fields::appendMember(o, name, *b);
    else if (const double* d = std::get_if<double>(&value))
      json_fields::appendMember(o, name, json_fields::number(*d));
    else
      json_fields::appendMember(o, name, std::get<std::string>(value));
  }
  return o;
}

SettingsMap fromJson(const Json& o, std::string_view where) {
  if (!o.is_object()) json_fields::wrongType(where, o, "an object");
  // The parsed object holds each name once (parseDocument), so each is appended in its turn:
  // setting them one by one would look every earlier name over.
  std::vector<std::pair<std::string, SettingValue>> entries;
  entries.reserve(o.size());
  // Whole numbers become doubles too, so 9007199254740993 is kept as 9007199254740992.
  for (const auto& [name, v] : o.items()) {
    if (v.is_null()) continue;
    if (v.is_boolean())
      entries.emplace_back(name, v.get<bool>());
    else if (v.is_number())
      entries.emplace_back(name, v.get<double>());
    else if (v.is_string())
      entries.emplace_back(name, v.get<std::string>());
    else
      json_fields::wrongType(json_fields::at(where, name), v, "a string, a number or true/false");
  }
  return SettingsMap(std::move(entries));
}

}  // namespace settings_json

// Bytes that are not valid UTF-8 come out as the replacement character; under dump's default
// handler they would throw.
std::string settingsJson(const SettingsMap& m) {
  return settings_json::toJson(m).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

Result<SettingsMap> parseSettingsJson(std::string_view text, const std::string& path) {
  try {
    const Json doc = json_fields::parseDocument(text);
    // Tested before fromJson, whose own message would name an empty key, as it is given an empty
    // place.
    if (!doc.is_object())
      return fail(ErrorKind::WrongFormat,
                  "is not a settings file: the document is " + json_fields::typeName(doc) +
                      ", not an object",
                  path);
    return settings_json::fromJson(doc, "");
  } catch (const json_fields::BadValue& e) {
    return fail(e.kind, e.message, path);
  }
}

}  // namespace mw
