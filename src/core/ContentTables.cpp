/*
 * Loads four content tables from JSON files and then compares them with each other. A file that
 * cannot be read costs only its own table, which stays empty, and the reason goes to the log while
 * loading continues. The cross-check runs last because it needs the option, level and daily tables
 * together; it alters only the daily looks.
 */
#include "core/ContentTables.h"

#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/core/log.h"

namespace makeover {
namespace {

// The parsed file, or nullopt (with a log line) when it is missing or not JSON.
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::Log::Error("content table " + file.string() + " is missing; the table is empty");
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string why;
  nlohmann::json value = engine::ParseJsonText(text.str(), &why);
  if (value.is_discarded()) {
    // The parser's reason is worked into the sentence: the general one becomes "is not JSON",
    // another follows "is".
    engine::Log::Error("content table " + file.string() + (why == "not valid JSON" ? " is not JSON" : " is " + why) +
                       "; the table is empty");
    return std::nullopt;
  }
  return value;
}

// How many entries a table holds: a packaged table with none is as damaged as an unreadable one.
std::size_t Entries(const OptionData& t) { return t.infoItemSelectOption.size(); }
std::size_t Entries(const LevelData& t) { return t.infoLevel.size(); }
std::size_t Entries(const RoomData& t) { return t.lstRoomData.size(); }
std::size_t Entries(const DailyData& t) { return t.infoDaily.size(); }

// The table's own FromJson decides what is kept beside a bad member; its problems are logged and
// the result is used. Entries is picked by the table type, so a new kind of table needs an
// overload.
template <class Table>
Table LoadTable(const std::filesystem::path& file) {
  const std::optional<nlohmann::json> value = ReadJsonFile(file);
  if (!value) return Table{};
  std::vector<std::string> problems;
  Table table = Table::FromJson(*value, &problems);
  for (const std::string& p : problems) engine::Log::Error(file.string() + ": " + p);
  // Left out when problems were logged, since those may already explain an empty table.
  if (problems.empty() && Entries(table) == 0)
    engine::Log::Error("content table " + file.string() + " holds no entries; the table is empty");
  return table;
}

}  // namespace

ContentTables ContentTables::LoadFromFolder(const std::filesystem::path& dataFolder) {
  ContentTables tables;
  tables.optionData = LoadTable<OptionData>(dataFolder / "OptionData.json");
  tables.levelData = LoadTable<LevelData>(dataFolder / "LevelData.json");
  tables.roomData = LoadTable<RoomData>(dataFolder / "RoomData.json");
  tables.dailyData = LoadTable<DailyData>(dataFolder / "DailyData.json");
  // Each problem begins with its table's name ("DailyData.infoDaily[2]: ..."): the line names its file.
  for (const std::string& p : tables.CheckReferences()) {
    const std::string table = p.substr(0, p.find_first_of(".:"));
    engine::Log::Error((dataFolder / (table + ".json")).string() + ": " + p);
  }
  return tables;
}

std::vector<std::string> ContentTables::CheckReferences() {
  std::vector<std::string> problems;
  const auto& groups = optionData.infoItemSelectOption;
  for (std::size_t d = 0; d < dailyData.infoDaily.size(); ++d) {
    auto& looks = dailyData.infoDaily[d].info;
    // k moves only past a look that is kept: erasing at k = 1 brings the former third look to
    // index 1, and stepping on would leave it unchecked.
    for (std::size_t k = 0; k < looks.size();) {
      const auto [g, i] = looks[k];
      // The group number is proved first because the last test uses it as an index.
      const bool valid = g >= 0 && static_cast<std::size_t>(g) < groups.size() && i >= 0 &&
                         static_cast<std::size_t>(i) < groups[static_cast<std::size_t>(g)].infoOption.size();
      if (valid) {
        ++k;
        continue;
      }
      problems.push_back("DailyData.infoDaily[" + std::to_string(d) + "]: look (" + std::to_string(g) + ", " +
                         std::to_string(i) + ") is not in the option table; left out");
      looks.erase(looks.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
  const int levels = static_cast<int>(levelData.infoLevel.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (std::size_t i = 0; i < groups[g].infoOption.size(); ++i) {
      // A level equal to the count is still fine: with 40 levels, 40 passes and 41 is reported.
      // The look stays in the table; removing it would shift the positions by which daily looks
      // name their options.
      if (groups[g].infoOption[i].level > levels) {
        problems.push_back("OptionData.infoItemSelectOption[" + std::to_string(g) + "].infoOption[" +
                           std::to_string(i) + "]: level " + std::to_string(groups[g].infoOption[i].level) +
                           " is past the last level; the look is never reached");
      }
    }
  }
  return problems;
}

}  // namespace makeover
