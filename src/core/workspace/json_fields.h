// How the workspace and the settings map read and write their JSON: typed reads of one key
// that name the key in their errors, numbers written so that they read back exactly, and the
// parse of a whole document with an error that says where it went wrong. Used by the .cpp
// files of this folder only.
#pragma once

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace mw::json_fields {

using Json = nlohmann::ordered_json;

// A value of the wrong type, or a document that cannot be read: thrown inside a read and
// turned into an Error naming the file at its end.
struct BadValue {
  ErrorKind kind;
  std::string message;
};

// A number as JSON: a double that is not finite (JSON cannot hold it) becomes null, which
// reads back as absent.
inline Json number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// The document in text, or BadValue saying why not: empty, cut short, or not JSON at a line
// and column. Linear in the text's length whatever its shape. A key an object holds twice
// keeps its first place and its last value; its place ("view_settings.smoothing") goes to
// *duplicateKeys when given.
Json parseDocument(std::string_view text, std::vector<std::string>* duplicateKeys = nullptr);

// Appends key (which obj, an object, does not hold yet) and its value: in constant time, where
// the ordered object's own insert looks every earlier key over.
void appendMember(Json& obj, std::string key, Json value);

// The key's place for messages: "view.x_range[1]".
std::string at(std::string_view parent, std::string_view key);
std::string at(std::string_view parent, std::size_t index);

// The JSON type's name as a message says it: "a string", "an array".
std::string typeName(const Json& v);

// The member key of object obj, or null when it is absent or null.
const Json* member(const Json& obj, std::string_view key);

// Reads what is there into out and keeps out when the key is absent or null; throws BadValue
// naming `where` when the value is of another type.
void readNumber(const Json& obj, std::string_view key, std::string_view where, double& out);
void readInt(const Json& obj, std::string_view key, std::string_view where, int& out);
void readInt64(const Json& obj, std::string_view key, std::string_view where, std::int64_t& out);
void readLong(const Json& obj, std::string_view key, std::string_view where, long& out);
void readBool(const Json& obj, std::string_view key, std::string_view where, bool& out);
void readString(const Json& obj, std::string_view key, std::string_view where, std::string& out);
// An object (or nothing when absent or null): throws when it is there but not an object.
const Json* readObject(const Json& obj, std::string_view key, std::string_view where);
const Json* readArray(const Json& obj, std::string_view key, std::string_view where);
// An array of numbers of exactly out.size() elements.
void readNumbers(const Json& obj, std::string_view key, std::string_view where,
                 std::span<double> out);

[[noreturn]] void wrongType(std::string_view where, const Json& v, std::string_view wanted);

// One name of an enumeration as the file writes it.
template <class E>
struct Named {
  E value;
  const char* name;
};

template <class E, std::size_t N>
const char* nameOf(const Named<E> (&names)[N], E v) {
  for (const Named<E>& n : names)
    if (n.value == v) return n.name;
  return names[0].name;
}

// Reads a name of the enumeration; one it does not know throws, listing the names it knows.
template <class E, std::size_t N>
void readEnum(const Json& obj, std::string_view key, std::string_view where,
              const Named<E> (&names)[N], E& out) {
  std::string s;
  readString(obj, key, where, s);
  if (member(obj, key) == nullptr) return;
  for (const Named<E>& n : names)
    if (s == n.name) {
      out = n.value;
      return;
    }
  std::string known;
  for (std::size_t i = 0; i < N; ++i)
    known += std::string(i == 0 ? "" : i + 1 == N ? " or " : ", ") + "\"" + names[i].name + "\"";
  throw BadValue{ErrorKind::WrongFormat,
                 "`" + std::string(where) + "` is \"" + s + "\", which is not one of " + known};
}

}  // namespace mw::json_fields
