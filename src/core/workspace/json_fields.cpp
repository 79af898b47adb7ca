#include "core/workspace/json_fields.h"

#include <algorithm>
#include <limits>

namespace mw::json_fields {

namespace {

// Deeper than any workspace or settings document: a document nested past this is refused
// before the parser sees it, so no input can make it build a structure of millions of levels.
constexpr int kMaxDepth = 64;

// The deepest nesting of [ and { outside strings.
int nestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > kMaxDepth) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

bool onlyBlanks(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

}  // namespace

Json parseDocument(std::string_view text) {
  if (onlyBlanks(text)) throw BadValue{ErrorKind::WrongFormat, "is empty"};
  if (nestingDepth(text) > kMaxDepth)
    throw BadValue{ErrorKind::WrongFormat, "is not a workspace: its JSON is nested more than " +
                                               std::to_string(kMaxDepth) + " levels deep"};
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    if (e.byte >= text.size())
      throw BadValue{ErrorKind::WrongFormat,
                     "is cut short: the JSON document ends before it is complete"};
    // e.byte counts from 1.
    const std::size_t end = std::min(text.size(), e.byte > 0 ? e.byte - 1 : 0);
    const std::string_view before = text.substr(0, end);
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t column = end - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    throw BadValue{ErrorKind::WrongFormat, "is not valid JSON at line " + std::to_string(line) +
                                               ", column " + std::to_string(column)};
  } catch (const Json::out_of_range&) {
    // The one other failure of the parser: a number beyond the range of a double (1e999).
    throw BadValue{ErrorKind::WrongFormat,
                   "is not a workspace this program can read: it holds a number too large for "
                   "a double"};
  }
}

std::string at(std::string_view parent, std::string_view key) {
  return parent.empty() ? std::string(key) : std::string(parent) + "." + std::string(key);
}

std::string at(std::string_view parent, std::size_t index) {
  return std::string(parent) + "[" + std::to_string(index) + "]";
}

std::string typeName(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::boolean:
      return "true or false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number";
    default:
      return "something else";
  }
}

void wrongType(std::string_view where, const Json& v, std::string_view wanted) {
  throw BadValue{ErrorKind::WrongFormat, "`" + std::string(where) + "` should be " +
                                             std::string(wanted) + ", not " + typeName(v)};
}

const Json* member(const Json& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return nullptr;
  return &*it;
}

void readNumber(const Json& obj, std::string_view key, std::string_view where, double& out) {
  const Json* v = member(obj, key);
  if (v == nullptr) return;
  if (!v->is_number()) wrongType(where, *v, "a number");
  out = v->get<double>();
}

void readInt64(const Json& obj, std::string_view key, std::string_view where, std::int64_t& out) {
  const Json* v = member(obj, key);
  if (v == nullptr) return;
  if (v->is_number_integer() && !v->is_number_unsigned()) {
    out = v->get<std::int64_t>();
    return;
  }
  if (v->is_number_unsigned()) {
    const auto u = v->get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      out = static_cast<std::int64_t>(u);
      return;
    }
  } else if (v->is_number_float()) {
    // 1e3 or 5.0 are whole numbers written another way.
    const double d = v->get<double>();
    if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.2e18) {
      out = static_cast<std::int64_t>(d);
      return;
    }
  }
  wrongType(where, *v, "a whole number");
}

void readLong(const Json& obj, std::string_view key, std::string_view where, long& out) {
  std::int64_t v = out;
  readInt64(obj, key, where, v);
  out = static_cast<long>(v);
}

void readInt(const Json& obj, std::string_view key, std::string_view where, int& out) {
  std::int64_t v = out;
  readInt64(obj, key, where, v);
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    throw BadValue{ErrorKind::WrongFormat,
                   "`" + std::string(where) + "` is " + std::to_string(v) + ", too large"};
  out = static_cast<int>(v);
}

void readBool(const Json& obj, std::string_view key, std::string_view where, bool& out) {
  const Json* v = member(obj, key);
  if (v == nullptr) return;
  if (!v->is_boolean()) wrongType(where, *v, "true or false");
  out = v->get<bool>();
}

void readString(const Json& obj, std::string_view key, std::string_view where, std::string& out) {
  const Json* v = member(obj, key);
  if (v == nullptr) return;
  if (!v->is_string()) wrongType(where, *v, "a string");
  out = v->get<std::string>();
}

const Json* readObject(const Json& obj, std::string_view key, std::string_view where) {
  const Json* v = member(obj, key);
  if (v != nullptr && !v->is_object()) wrongType(where, *v, "an object");
  return v;
}

const Json* readArray(const Json& obj, std::string_view key, std::string_view where) {
  const Json* v = member(obj, key);
  if (v != nullptr && !v->is_array()) wrongType(where, *v, "an array");
  return v;
}

void readNumbers(const Json& obj, std::string_view key, std::string_view where,
                 std::span<double> out) {
  const Json* a = readArray(obj, key, where);
  if (a == nullptr) return;
  if (a->size() != out.size())
    throw BadValue{ErrorKind::WrongFormat, "`" + std::string(where) + "` should hold " +
                                               std::to_string(out.size()) + " numbers, not " +
                                               std::to_string(a->size())};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const Json& v = (*a)[i];
    if (v.is_null()) continue;
    if (!v.is_number()) wrongType(at(where, i), v, "a number");
    out[i] = v.get<double>();
  }
}

}  // namespace mw::json_fields
