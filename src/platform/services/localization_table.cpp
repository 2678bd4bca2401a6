/*
 * Holds the list of languages, the current one and the texts by key, and answers lookups with a
 * chain of fallbacks. Load finds the resource and passes its text to LoadJson, which checks the
 * whole table before it replaces the members, so a half-read table is never in use. Two rules hold
 * after every change: the list has at least one language, and the current language is in it. Get
 * and SetLanguage build on them.
 */
#include "platform/services/localization_table.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "platform/store/file_io.h"
#include "platform/store/prefs.h"

namespace engine {
namespace {

// Our own key in the key-value store, beside the saved record.
constexpr std::string_view kLanguageKey = "language";

}  // namespace

// The load runs once, even if it fails: later calls return the same table and do not try the file
// again.
LocalizationTable& LocalizationTable::Default() {
  static LocalizationTable table = [] {
    LocalizationTable t;
    t.Load();
    return t;
  }();
  return table;
}

// Puts back a state that keeps both rules, so Get still works after a failed load and returns the
// key itself.
void LocalizationTable::Reset() {
  languages_ = {"English"};
  current_ = "English";
  strings_.clear();
}

bool LocalizationTable::Load(std::string_view resourcePath) {
  std::optional<std::filesystem::path> file = Resources::FileFor(resourcePath, ".json");
  std::optional<std::string> text = file && FileExists(*file) ? ReadAllText(*file) : std::nullopt;
  if (!text) {
    Reset();
    Log::Error("Localization \"" + std::string(resourcePath) + "\": missing table");
    return false;
  }
  // Reaching this line means a text was read, so `file` holds a path.
  return LoadJson(*text, file->string());
}

bool LocalizationTable::LoadJson(std::string_view text, std::string_view name) {
  Reset();
  std::string parseFault;
  const auto root = ParseJsonText(text, &parseFault);
  auto fail = [&](const std::string& why) {
    Reset();
    Log::Error("Localization " + std::string(name) + ": " + why);
    return false;
  };
  if (root.is_discarded()) return fail(parseFault);
  if (!root.is_object()) return fail("not a JSON object");
  const auto languages = root.find("languages");
  if (languages == root.end() || !languages->is_array() || languages->empty())
    return fail("\"languages\" must be a list of names");
  std::vector<std::string> names;
  for (const auto& entry : *languages) {
    if (!entry.is_string() || entry.get_ref<const std::string&>().empty())
      return fail("\"languages\" holds something that is not a name");
    const std::string& n = entry.get_ref<const std::string&>();
    if (std::find(names.begin(), names.end(), n) != names.end()) return fail("language \"" + n + "\" twice");
    names.push_back(n);
  }
  // Filled aside and moved in at the end. The names had to be read first, since each text is
  // checked against them: with "English" and "Spanish" listed, a single "French" text refuses the
  // whole table.
  decltype(strings_) strings;
  if (const auto table = root.find("strings"); table != root.end()) {
    if (!table->is_object()) return fail("\"strings\" must be an object");
    for (const auto& [key, texts] : table->items()) {
      if (!texts.is_object()) return fail("\"strings\"/\"" + key + "\" must map languages to texts");
      auto& row = strings[key];
      for (const auto& [language, value] : texts.items()) {
        if (!value.is_string()) return fail("\"strings\"/\"" + key + "\"/\"" + language + "\" is not a text");
        if (std::find(names.begin(), names.end(), language) == names.end())
          return fail("\"strings\"/\"" + key + "\" uses the unknown language \"" + language + "\"");
        row[language] = value.get<std::string>();
      }
    }
  }
  languages_ = std::move(names);
  strings_ = std::move(strings);
  current_ = languages_.front();
  if (Prefs::Current()) {
    const std::string remembered = Prefs::GetString(kLanguageKey);
    // A remembered language that this table does not list is ignored, and the first one stays
    // current.
    if (KnowsLanguage(remembered)) current_ = remembered;
  }
  return true;
}

bool LocalizationTable::KnowsLanguage(std::string_view name) const {
  return std::find(languages_.begin(), languages_.end(), name) != languages_.end();
}

bool LocalizationTable::SetLanguage(std::string_view name) {
  if (!KnowsLanguage(name)) {
    Log::Warning("Localization: unknown language \"" + std::string(name) + "\" not applied");
    return false;
  }
  current_ = std::string(name);
  // Without a store the choice still applies, but only to this table object.
  if (Prefs::Current()) Prefs::SetString(kLanguageKey, current_);
  return true;
}

std::string LocalizationTable::Get(std::string_view key) const {
  const auto row = strings_.find(key);
  if (row == strings_.end()) return std::string(key);
  // With "Spanish" current and "English" first, a row that has only "English" is found on the
  // second pass. An empty text counts as found and is returned as it is.
  for (const std::string& language : {current_, languages_.front()}) {
    if (auto it = row->second.find(language); it != row->second.end()) return it->second;
  }
  return std::string(key);
}

}  // namespace engine
