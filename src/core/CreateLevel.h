#pragma once
// The level catalogue: entry k is the level the player knows as level k + 1, and names the number
// of the level template to load for it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace makeover {

class CreateLevel {
 public:
  struct InfoCreateLevel {
    /// 1-based level number; written by the catalogue writer, never read by the game.
    int level = 0;
    /// N of the template "PrefabManager/LevelManager/Level N".
    int prefab = 0;
    bool operator==(const InfoCreateLevel&) const = default;
  };

  std::vector<InfoCreateLevel> info;

  bool operator==(const CreateLevel&) const = default;

  /// The catalogue as {"info":[{"level":1,"prefab":1},...]}, without spaces.
  std::string ToJsonText() const;

  /// Reads a parsed catalogue: an object whose "info" is an array of objects with integer "level" and
  /// "prefab". Members are matched by name; a missing one keeps its empty value. `strict` refuses any
  /// member the catalogue does not have (the rule for text that came from outside the build).
  /// Nothing, with `error` set, when the value does not have the catalogue's shape.
  static std::optional<CreateLevel> FromJson(const nlohmann::json& value, bool strict,
                                             std::string* error = nullptr);
  /// Parses the text first; text that is not JSON is unreadable as well.
  static std::optional<CreateLevel> FromJsonText(std::string_view text, bool strict,
                                                 std::string* error = nullptr);

  /// True for the texts that mean "no catalogue here": the empty text and "[]".
  static bool HoldsNoCatalogue(std::string_view text) { return text.empty() || text == "[]"; }
};

}  // namespace makeover
