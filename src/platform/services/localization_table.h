#pragma once
// The game's languages and its translated texts, from a JSON table (by default the resource
// "Data/Localization"):
//
//   { "languages": ["English", "Spanish"],
//     "strings": { "Share Success": { "English": "Share Success", "Spanish": "¡Compartido!" } } }
//
// The first language is the default. A text missing in the current language falls back to the
// default language's, then to its key, so an untranslated message still reads sensibly. The chosen
// language is kept in the key-value store (when one is attached) and comes back at the next start.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LocalizationTable {
 public:
  /// The game's table, loaded from "Data/Localization" on first use.
  static LocalizationTable& Default();

  /// Replaces the table with the resource's; false (one log line, the table left as "English" only)
  /// when it is missing or malformed.
  bool Load(std::string_view resourcePath = "Data/Localization");
  /// The same from JSON text; `name` names it in log lines.
  bool LoadJson(std::string_view text, std::string_view name);

  const std::vector<std::string>& languages() const { return languages_; }
  const std::string& currentLanguage() const { return current_; }
  bool KnowsLanguage(std::string_view name) const;
  /// Makes a known language current (and remembers it); an unknown one is refused with a log line.
  bool SetLanguage(std::string_view name);
  /// The text under `key` in the current language, else in the default language, else the key.
  std::string Get(std::string_view key) const;

 private:
  void Reset();
  std::vector<std::string> languages_{"English"};
  std::string current_ = "English";
  /// key → language → text
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> strings_;
};

}  // namespace engine
