#pragma once
// The level table, one entry per level in playing order; its length is the number of levels.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace makeover {

class LevelData {
 public:
  struct InfoLevel {
    std::string nameLevel;
    /// Resource path of the level's picture.
    std::string iconLevel;
    bool operator==(const InfoLevel&) const = default;
  };

  std::vector<InfoLevel> infoLevel;

  bool operator==(const LevelData&) const = default;

  static LevelData FromJson(const nlohmann::json& value, std::vector<std::string>* problems);
};

}  // namespace makeover
