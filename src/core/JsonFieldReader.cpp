/*
 * Looks up members of one JSON value by key and converts them into typed fields. Each Read
 * overload fetches the member through Member or Array, converts it with the strict helpers AsInt
 * and AsDouble or a kind check, and writes to `out` once the value is accepted. A refused member
 * goes through WrongKind, which adds its path to the shared problem list. The whole-number
 * readings go through IntOf, which tries the tolerant helpers after the strict one has failed, so
 * a plainly written number adds no problem line.
 */
#include "core/JsonFieldReader.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace makeover {

using nlohmann::json;

// The reader keeps a reference to `object` and the raw `problems` pointer, so both must outlive
// it. Pointers from Array and Object point into that same JSON value.
JsonFieldReader::JsonFieldReader(const json& object, std::string path, std::vector<std::string>* problems,
                                 bool tolerant)
    : object_(object), path_(std::move(path)), problems_(problems), tolerant_(tolerant) {}

namespace {

// The whole text as a finite number ("12", "-3.5", "1e3"); no spaces, nothing after it.
std::optional<double> NumberInText(const std::string& text) {
  if (text.empty() || text.size() > 64) return std::nullopt;
  double d = 0;
  const char* end = text.data() + text.size();
  // from_chars ignores the locale and stops at the first character it can't use, so "12abc" is
  // caught by comparing `r.ptr` with `end`. It also accepts "inf" and "nan", which the finite
  // check turns away.
  const auto r = std::from_chars(text.data(), end, d);
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<int> WholeInt(double d) {
  if (!std::isfinite(d) || d != std::trunc(d)) return std::nullopt;
  // The range is checked before the cast because converting an out-of-range double to int is
  // undefined. Each int limit is exact as a double, so 2147483647.0 passes and 2147483648.0 does
  // not.
  if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(d);
}

}  // namespace

// Text passes through a double, so "1e3" gives 1000, while "7.5" and 7.5 both give nothing because
// WholeInt refuses fractions.
std::optional<int> JsonFieldReader::AsIntTolerant(const json& value) {
  if (auto i = AsInt(value)) return i;
  if (value.is_number_float()) return WholeInt(value.get<double>());
  if (value.is_string()) {
    if (auto d = NumberInText(value.get_ref<const std::string&>())) return WholeInt(*d);
  }
  return std::nullopt;
}

std::optional<double> JsonFieldReader::AsDoubleTolerant(const json& value) {
  if (auto d = AsDouble(value)) return d;
  if (value.is_string()) return NumberInText(value.get_ref<const std::string&>());
  return std::nullopt;
}

std::optional<int> JsonFieldReader::IntOf(const json& value, const std::string& path) const {
  if (auto i = AsInt(value)) return i;
  if (!tolerant_) return std::nullopt;
  // Reached when the strict reading failed, so a value found here was text or a real number, and
  // the line records how it was understood.
  auto i = AsIntTolerant(value);
  if (i) Problem(path + ": " + value.dump() + " read as the number " + std::to_string(*i));
  return i;
}

std::optional<int> JsonFieldReader::AsInt(const json& value) {
  // Unsigned comes first because is_number_integer is also true for unsigned values. Read as
  // int64, 18446744073709551615 would wrap to -1 and pass the range check below; here it is
  // refused.
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(v);
  }
  if (value.is_number_integer()) {
    const auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
  }
  return std::nullopt;
}

std::optional<double> JsonFieldReader::AsDouble(const json& value) {
  if (!value.is_number()) return std::nullopt;
  // A number too large for a double parses as infinity, which no JSON writer can put back.
  const double d = value.get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

const json* JsonFieldReader::Member(std::string_view key) const {
  if (!object_.is_object()) return nullptr;
  const auto it = object_.find(key);
  // A member holding JSON null is still returned, which lets the string readings tell null from a
  // missing key.
  return it == object_.end() ? nullptr : &*it;
}

std::string JsonFieldReader::PathOf(std::string_view key) const {
  std::string p = path_;
  if (!p.empty()) p += '.';
  p += key;
  return p;
}

std::string JsonFieldReader::PathOf(std::string_view key, std::size_t index) const {
  return PathOf(key) + "[" + std::to_string(index) + "]";
}

void JsonFieldReader::Problem(std::string line) const {
  if (problems_) problems_->push_back(std::move(line));
}

void JsonFieldReader::WrongKind(std::string_view key, std::string_view expected) const {
  // The message holds because callers reach this without having touched `out`.
  Problem(PathOf(key) + ": expected " + std::string(expected) + ", kept the default");
}

void JsonFieldReader::Read(std::string_view key, bool& out) const {
  const json* v = Member(key);
  if (!v) return;
  if (v->is_boolean())
    out = v->get<bool>();
  else
    WrongKind(key, "true or false");
}

void JsonFieldReader::Read(std::string_view key, int& out) const {
  const json* v = Member(key);
  if (!v) return;
  if (auto i = IntOf(*v, PathOf(key)))
    out = *i;
  else
    WrongKind(key, "a whole number");
}

void JsonFieldReader::Read(std::string_view key, double& out) const {
  const json* v = Member(key);
  if (!v) return;
  std::optional<double> d = AsDouble(*v);
  // The assignment inside the condition stores the tolerant result in `d`, so the shared check
  // below handles both readings. The number is printed with dump() because std::to_string would
  // cut it to six decimals.
  if (!d && tolerant_ && (d = AsDoubleTolerant(*v))) {
    Problem(PathOf(key) + ": " + v->dump() + " read as the number " + json(*d).dump());
  }
  if (d)
    out = *d;
  else
    WrongKind(key, "a number");
}

void JsonFieldReader::Read(std::string_view key, float& out) const {
  const json* v = Member(key);
  if (!v) return;
  const auto d = AsDouble(*v);
  // Compared as a double before narrowing, since a value beyond float's range has no defined
  // conversion. 1e39 is finite as a double but is refused here.
  if (d && *d >= -std::numeric_limits<float>::max() && *d <= std::numeric_limits<float>::max()) {
    out = static_cast<float>(*d);
  } else {
    WrongKind(key, "a number");
  }
}

void JsonFieldReader::Read(std::string_view key, std::optional<std::string>& out) const {
  const json* v = Member(key);
  if (!v) return;
  if (v->is_null())
    out.reset();
  else if (v->is_string())
    out = v->get<std::string>();
  else
    WrongKind(key, "a string or null");
}

void JsonFieldReader::Read(std::string_view key, std::string& out) const {
  const json* v = Member(key);
  if (!v) return;
  if (v->is_null())
    out.clear();
  else if (v->is_string())
    out = v->get<std::string>();
  else
    WrongKind(key, "a string");
}

void JsonFieldReader::Read(std::string_view key, engine::DateTime& out) const {
  const json* v = Member(key);
  if (!v) return;
  std::optional<engine::DateTime> moment;
  // Text that does not parse as a date leaves `moment` empty and is reported like a member of the
  // wrong kind.
  if (v->is_string()) moment = engine::DateTime::ParseGeneral(v->get_ref<const std::string&>());
  if (moment)
    out = *moment;
  else
    WrongKind(key, "a date \"MM/dd/yyyy HH:mm:ss\"");
}

const json* JsonFieldReader::Array(std::string_view key) const {
  const json* v = Member(key);
  if (!v) return nullptr;
  if (v->is_array()) return v;
  WrongKind(key, "an array");
  return nullptr;
}

const json* JsonFieldReader::Object(std::string_view key) const {
  const json* v = Member(key);
  if (!v) return nullptr;
  if (v->is_object()) return v;
  WrongKind(key, "an object");
  return nullptr;
}

void JsonFieldReader::Read(std::string_view key, std::vector<int>& out) const {
  const json* a = Array(key);
  if (!a) return;
  // Cleared only once the member is known to be an array, so a missing or wrong member keeps the
  // old contents. A strict reading of [1, "x", 3] gives 1, 0, 3.
  out.clear();
  out.reserve(a->size());
  for (std::size_t i = 0; i < a->size(); ++i) {
    const auto value = IntOf((*a)[i], PathOf(key, i));
    if (!value) Problem(PathOf(key, i) + ": expected a whole number, read as 0");
    out.push_back(value.value_or(0));
  }
}

void JsonFieldReader::Read(std::string_view key, std::vector<bool>& out) const {
  const json* a = Array(key);
  if (!a) return;
  out.clear();
  out.reserve(a->size());
  for (std::size_t i = 0; i < a->size(); ++i) {
    const json& e = (*a)[i];
    if (!e.is_boolean()) Problem(PathOf(key, i) + ": expected true or false, read as false");
    // The kind is tested first because get<bool>() throws on a value that is not a boolean.
    out.push_back(e.is_boolean() && e.get<bool>());
  }
}

}  // namespace makeover
