/*
 * Turns the gateway's reply text into a ReceiveConfig and copies an accepted one into the
 * configuration store. Read checks size, nesting and syntax in that order, then each member, and
 * returns nothing at the first failure, so a half-read reply never reaches ApplyTo.
 */
#include "analytics/publisher/ReceiveConfig.h"

#include <map>
#include <nlohmann/json.hpp>

#include "analytics/publisher/VelquinConfig.h"

namespace makeover {
namespace {

using nlohmann::json;

// A text member that may be null or absent (the gateway's serialiser writes null for an empty text).
bool ReadText(const json& object, const char* key, std::string& out) {
  // Returns false only for a value of another type, such as a number; the caller turns that into a
  // refusal.
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    out.clear();
    return true;
  }
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// Lets each check in Read set the reason and return in one statement; a null `why` is allowed.
std::optional<ReceiveConfig> Refuse(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return std::nullopt;
}

}  // namespace

std::optional<ReceiveConfig> ReceiveConfig::Read(std::string_view text, std::string* why) {
  if (text.size() > kMaxReplyBytes)
    return Refuse(why, "the reply is larger than " + std::to_string(kMaxReplyBytes) + " bytes");
  // A reply has three levels; a deeper one is refused before it is parsed, so a hostile reply never
  // builds a deep tree.
  int depth = 0;
  // Brackets inside a string are text and must not count. In "a\"[" the backslash marks the next
  // quote as escaped, so the string is still open at the bracket and the depth stays the same.
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > 16) return Refuse(why, "the reply is nested deeper than 16");
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  // With exceptions turned off, a syntax error gives a discarded value, which the next line tests.
  const json reply = json::parse(text.begin(), text.end(), nullptr, false);
  if (reply.is_discarded()) return Refuse(why, "the reply is not JSON");
  if (!reply.is_object()) return Refuse(why, "the reply is not a JSON object");
  ReceiveConfig config;
  if (!ReadText(reply, "RunningAbTesting", config.RunningAbTesting))
    return Refuse(why, "the reply's RunningAbTesting is not text");
  auto configs = reply.find("Configs");
  if (configs == reply.end() || !configs->is_array()) return Refuse(why, "the reply has no Configs list");
  for (const json& entry : *configs) {
    if (!entry.is_object()) return Refuse(why, "a Configs entry is not an object");
    ReceiveConfigObject object;
    if (!ReadText(entry, "Name", object.Name) || object.Name.empty())
      return Refuse(why, "a Configs entry has no Name");
    if (!ReadText(entry, "Value", object.Value)) return Refuse(why, "the Value of " + object.Name + " is not text");
    if (!ReadText(entry, "AbTesting", object.AbTesting))
      return Refuse(why, "the AbTesting of " + object.Name + " is not text");
    config.Configs.push_back(std::move(object));
  }
  return config;
}

void ReceiveConfig::ApplyTo(VelquinConfigStore& store) const {
  std::map<std::string, std::string> values;
  std::vector<std::pair<std::string, std::string>> abConfigs;
  for (const ReceiveConfigObject& c : Configs) {
    // When a name occurs twice the later value replaces the earlier one here, while the A/B list
    // below keeps an entry for each occurrence that has an AbTesting text.
    values[c.Name] = c.Value;
    if (!c.AbTesting.empty()) abConfigs.emplace_back(c.Name, c.Value);
  }
  store.Apply(values);
  store.SetAbTesting(RunningAbTesting, std::move(abConfigs));
}

}  // namespace makeover
