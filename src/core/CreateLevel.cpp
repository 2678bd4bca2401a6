/*
 * Writes the level catalogue as compact JSON and reads it back. Text is parsed first and then goes
 * through the same shape check as an already parsed value, entry by entry. The result is built in
 * a local object, so a fault in one entry yields nothing, with the place named in the error,
 * rather than half a catalogue.
 */
#include "core/CreateLevel.h"

#include <nlohmann/json.hpp>

#include "core/JsonFieldReader.h"
#include "platform/core/json_text.h"

namespace makeover {
namespace {

using nlohmann::json;

// Returns false so that a caller can record the reason and leave in one statement; a null `error`
// drops the message.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

bool ReadEntry(const json& value, std::size_t index, bool strict, CreateLevel::InfoCreateLevel& out,
               std::string* error) {
  const std::string where = "info[" + std::to_string(index) + "]";
  if (!value.is_object()) return Fail(error, where + " is not an object");
  for (const auto& [key, member] : value.items()) {
    // Null marks a name the entry does not have; strict reading refuses it, lenient reading passes
    // over it.
    int* field = key == "level" ? &out.level : key == "prefab" ? &out.prefab : nullptr;
    if (!field) {
      if (strict) return Fail(error, where + " has an unknown member \"" + key + "\"");
      continue;
    }
    const auto number = JsonFieldReader::AsInt(member);
    if (!number) return Fail(error, where + "." + key + " is not a whole number");
    *field = *number;
  }
  return true;
}

}  // namespace

std::string CreateLevel::ToJsonText() const {
  std::string out = "{\"info\":[";
  for (std::size_t i = 0; i < info.size(); ++i) {
    if (i) out += ',';
    out +=
        "{\"level\":" + std::to_string(info[i].level) + ",\"prefab\":" + std::to_string(info[i].prefab) + "}";
  }
  out += "]}";
  return out;
}

std::optional<CreateLevel> CreateLevel::FromJson(const json& value, bool strict, std::string* error) {
  if (!value.is_object()) {
    Fail(error, "the catalogue is not a JSON object");
    return std::nullopt;
  }
  CreateLevel result;
  for (const auto& [key, member] : value.items()) {
    if (key != "info") {
      if (strict) {
        Fail(error, "the catalogue has an unknown member \"" + key + "\"");
        return std::nullopt;
      }
      continue;
    }
    // A null info counts as an empty catalogue, as does an object without that member.
    if (member.is_null()) continue;
    if (!member.is_array()) {
      Fail(error, "info is not an array");
      return std::nullopt;
    }
    // New entries start as 0 and 0, which is what a missing member leaves behind.
    result.info.resize(member.size());
    for (std::size_t i = 0; i < member.size(); ++i) {
      if (!ReadEntry(member[i], i, strict, result.info[i], error)) return std::nullopt;
    }
  }
  return result;
}

std::optional<CreateLevel> CreateLevel::FromJsonText(std::string_view text, bool strict, std::string* error) {
  std::string why;
  const json value = engine::ParseJsonText<json>(text, &why);
  if (value.is_discarded()) {
    Fail(error, why == "not valid JSON" ? std::string("the catalogue text is not JSON") : "the catalogue text is " + why);
    return std::nullopt;
  }
  return FromJson(value, strict, error);
}

}  // namespace makeover
