#pragma once
// The authors' catalogue writer: builds the packaged level catalogue from the level table (one entry
// per level, each loading the template of the same number), reads the packaged catalogue back, and
// empties its working copy. No game flow uses it; the `makeover-levels` tool drives it.

#include <filesystem>
#include <optional>
#include <string>

#include "core/CreateLevel.h"
#include "core/LevelData.h"

namespace makeover {

class CreateJsonForLevel {
 public:
  /// The level table the catalogue is built from (borrowed).
  const LevelData* levelData = nullptr;
  /// The packaged catalogue text last loaded.
  std::optional<std::string> textAsset;
  /// The working catalogue.
  makeover::CreateLevel createLevel;
  /// The resource name under "TextAssetManager/".
  std::string path = "Level";
  /// The catalogue text last read or written.
  std::string tempCreateLevel;
  /// The catalogue file written by CreateLevel(): the packaged resources' "TextAssetManager/Level.txt".
  std::filesystem::path catalogueFile;

  /// Rebuilds the working catalogue from the level table and replaces the catalogue file with it.
  /// False, with a log line, when there is no level table or the file cannot be written.
  bool CreateLevel();
  /// Reads the packaged catalogue ("TextAssetManager/" + path) into the working catalogue; a missing
  /// resource, an empty one or "[]" leaves it as it was. False when there was nothing usable.
  bool Load();
  /// Empties the working catalogue.
  void ClearLevel();
};

}  // namespace makeover
