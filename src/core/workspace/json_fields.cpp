#include "core/workspace/json_fields.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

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

// "line 3, column 7" of byte `at` (from 0) of text.
std::string placeOf(std::string_view text, std::size_t at) {
  const std::string_view before = text.substr(0, at);
  const auto line = 1 + std::count(before.begin(), before.end(), '\n');
  const std::size_t lineStart = before.rfind('\n');
  const std::size_t column = at - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Builds the document from the parser's events. Members are appended to their object's list
// directly, each object keeping an index of its keys: the ordered object's own insert looks
// every earlier key over, which makes an object of n keys cost n^2/2 comparisons (400,000
// keys: minutes). A key given twice keeps its first place and its last value, and is said.
class DocumentBuilder {
 public:
  explicit DocumentBuilder(std::vector<std::string>* duplicates) : duplicates_(duplicates) {}

  Json take() { return std::move(root_); }
  // The parser's error, when it stopped on one.
  const std::optional<BadValue>& error() const { return error_; }

  bool null() { return put(Json(nullptr)); }
  bool boolean(bool v) { return put(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return put(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return put(Json(v)); }
  bool number_float(Json::number_float_t v, const std::string&) { return put(Json(v)); }
  bool string(std::string& v) { return put(Json(std::move(v))); }
  bool binary(Json::binary_t& v) { return put(Json::binary(std::move(v))); }

  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(std::string& k) {
    Open& o = open_.back();
    Members& members = membersOf(*o.value);
    const auto [it, added] = o.keys.try_emplace(k, members.size());
    if (added)
      members.emplace_back(std::move(k), nullptr);
    else if (duplicates_ != nullptr)
      duplicates_->push_back(at(placeOfOpen(), k));
    o.pendingIndex = it->second;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error_ = BadValue{ErrorKind::WrongFormat, e.what()};
    errorId_ = e.id;
    if (const auto* p = dynamic_cast<const Json::parse_error*>(&e)) errorByte_ = p->byte;
    return false;
  }

  int errorId() const { return errorId_; }
  std::size_t errorByte() const { return errorByte_; }

 private:
  using Members = std::vector<std::pair<const std::string, Json>>;
  struct Open {
    Json* value;
    // Where it is in its parent, for the keys a message names: a member's key, or else the
    // index in the parent array (the root has neither).
    const std::string* key;
    std::size_t index;
    std::unordered_map<std::string, std::size_t> keys;  // an object's: key -> member
    std::size_t pendingIndex = 0;                       // the member the next value is of
  };

  static Members& membersOf(Json& object) {
    return static_cast<Members&>(object.get_ref<Json::object_t&>());
  }

  // The place of the innermost open container: "view_settings", "catalogs.slots[0]".
  std::string placeOfOpen() const {
    std::string where;
    for (std::size_t i = 1; i < open_.size(); ++i)
      where = open_[i].key != nullptr ? at(where, *open_[i].key) : at(where, open_[i].index);
    return where;
  }

  // Where the next value goes: the root, the open array's end, or the member just named.
  Json* slot(const std::string** key, std::size_t* index) {
    *key = nullptr;
    *index = 0;
    if (open_.empty()) return &root_;
    Open& o = open_.back();
    if (o.value->is_array()) {
      auto& a = o.value->get_ref<Json::array_t&>();
      *index = a.size();
      a.emplace_back(nullptr);
      return &a.back();
    }
    auto& member = membersOf(*o.value)[o.pendingIndex];
    *key = &member.first;
    return &member.second;
  }

  bool put(Json v) {
    const std::string* key;
    std::size_t index;
    *slot(&key, &index) = std::move(v);
    return true;
  }
  bool open(Json v) {
    const std::string* key;
    std::size_t index;
    Json* s = slot(&key, &index);
    *s = std::move(v);
    open_.push_back({s, key, index, {}, 0});
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  Json root_;
  std::vector<Open> open_;
  std::vector<std::string>* duplicates_;
  std::optional<BadValue> error_;
  int errorId_ = 0;
  std::size_t errorByte_ = 0;
};

}  // namespace

Json parseDocument(std::string_view text, std::vector<std::string>* duplicateKeys) {
  if (onlyBlanks(text)) throw BadValue{ErrorKind::WrongFormat, "is empty"};
  if (nestingDepth(text) > kMaxDepth)
    throw BadValue{ErrorKind::WrongFormat, "is not a workspace: its JSON is nested more than " +
                                               std::to_string(kMaxDepth) + " levels deep"};
  // The parser takes a NUL byte for the end of the text, and would read a document followed
  // by a NUL and anything at all as whole.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
    throw BadValue{ErrorKind::WrongFormat,
                   "is not valid JSON at " + placeOf(text, nul) + ": it holds a NUL byte"};
  DocumentBuilder builder(duplicateKeys);
  if (Json::sax_parse(text.begin(), text.end(), &builder)) return builder.take();
  // The one failure that is not of the text's form: a number beyond the range of a double
  // (1e999).
  if (builder.errorId() == 406)
    throw BadValue{ErrorKind::WrongFormat,
                   "is not a workspace this program can read: it holds a number too large for "
                   "a double"};
  const std::string& what = builder.error() ? builder.error()->message : std::string();
  // A text that stops inside a string, a number or a literal ("tr") fails at its last byte
  // on a token left unfinished: that is a file cut short too. A whole token there that does
  // not belong ("unexpected '}'" after a comma) is a fault of the form.
  const bool unfinishedAtEnd =
      builder.errorByte() >= text.size() && what.find("unexpected '") == std::string::npos;
  if (what.find("unexpected end of input") != std::string::npos || unfinishedAtEnd)
    throw BadValue{ErrorKind::WrongFormat,
                   "is cut short: the JSON document ends before it is complete"};
  // The byte counts from 1.
  const std::size_t end =
      std::min(text.size(), builder.errorByte() > 0 ? builder.errorByte() - 1 : 0);
  throw BadValue{ErrorKind::WrongFormat, "is not valid JSON at " + placeOf(text, end)};
}

void appendMember(Json& obj, std::string key, Json value) {
  if (!obj.is_object()) obj = Json::object();
  static_cast<std::vector<std::pair<const std::string, Json>>&>(obj.get_ref<Json::object_t&>())
      .emplace_back(std::move(key), std::move(value));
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
    throw BadValue{ErrorKind::WrongFormat, "`" + std::string(where) + "` is " + std::to_string(v) +
                                               ", too " + (v < 0 ? "small" : "large")};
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
