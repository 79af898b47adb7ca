// Appearance and options as an ordered list of named values (text, number or switch): the
// workspace file keeps them under "appearance", and the program's remembered settings use the
// same form and the same JSON text, so the two never disagree on how a setting is written.
// Names are the program's to choose; the order they were set in is the order they are
// written in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/result.h"

namespace mw {

using SettingValue = std::variant<bool, double, std::string>;

class SettingsMap {
 public:
  SettingsMap() = default;
  // The entries as they are; each name must be there once.
  explicit SettingsMap(std::vector<std::pair<std::string, SettingValue>> entries)
      : entries_(std::move(entries)) {}
  // Sets name to v: in its place when the name is there, at the end otherwise.
  void set(std::string_view name, SettingValue v);
  // The value of name, or nothing.
  const SettingValue* find(std::string_view name) const;
  // The value of name when it is of that kind, or nothing.
  std::optional<double> number(std::string_view name) const;
  std::optional<bool> flag(std::string_view name) const;
  std::optional<std::string> text(std::string_view name) const;
  bool erase(std::string_view name);

  const std::vector<std::pair<std::string, SettingValue>>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  bool operator==(const SettingsMap&) const = default;

 private:
  std::vector<std::pair<std::string, SettingValue>> entries_;
};

// The map as one JSON object, indented by two spaces, numbers in their shortest form that
// reads back to the same double. A number that is not finite (which JSON cannot hold) is
// written as null and reads back as absent.
std::string settingsJson(const SettingsMap& m);

// A JSON object of names and values back into a map, in the document's order. Errors name
// path (WrongFormat): text that is not JSON or is cut short, a document that is not an
// object, a value that is neither text, number nor switch (an array, an object). Null values
// are skipped.
Result<SettingsMap> parseSettingsJson(std::string_view text, const std::string& path);

}  // namespace mw
