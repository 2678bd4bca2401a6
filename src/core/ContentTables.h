#pragma once
// The four content tables the data holder owns for the whole run, read from "Data/*.json" of the
// packaged resources, and checked against each other so that no entry points past another table.

#include <filesystem>
#include <string>
#include <vector>

#include "core/DailyData.h"
#include "core/LevelData.h"
#include "core/OptionData.h"
#include "core/RoomData.h"

namespace makeover {

class ContentTables {
 public:
  OptionData optionData;
  LevelData levelData;
  RoomData roomData;
  DailyData dailyData;

  /// Reads OptionData.json, LevelData.json, RoomData.json and DailyData.json from `dataFolder`.
  /// A missing or broken file is logged and gives an empty table; bad members are logged one by one.
  static ContentTables LoadFromFolder(const std::filesystem::path& dataFolder);

  /// Removes daily looks that name no option group or look, so a claim can never index past the option
  /// table; returns one line per problem found (also a look whose level is past the last level).
  std::vector<std::string> CheckReferences();
};

}  // namespace makeover
