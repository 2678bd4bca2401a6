/*
 * Builds the level table from parsed JSON, reporting wrong kinds as problems and returning an
 * empty table when the root or its list can't be used.
 */
#include "core/LevelData.h"

#include <nlohmann/json.hpp>

#include "core/JsonFieldReader.h"

namespace makeover {

LevelData LevelData::FromJson(const nlohmann::json& value, std::vector<std::string>* problems) {
  LevelData table;
  const JsonFieldReader r(value, "LevelData", problems);
  if (!value.is_object()) {
    r.Problem("LevelData: expected an object");
    return table;
  }
  const nlohmann::json* levels = r.Array("infoLevel");
  if (!levels) return table;
  for (std::size_t i = 0; i < levels->size(); ++i) {
    InfoLevel level;
    if ((*levels)[i].is_object()) {
      const JsonFieldReader lr((*levels)[i], r.PathOf("infoLevel", i), problems);
      lr.Read("nameLevel", level.nameLevel);
      lr.Read("iconLevel", level.iconLevel);
    } else {
      // The unnamed entry is still added below, because a level is known by its position: dropping
      // entry 1 of 3 would turn entry 2 into entry 1.
      r.Problem(r.PathOf("infoLevel", i) + ": expected an object, read as an unnamed level");
    }
    table.infoLevel.push_back(std::move(level));
  }
  return table;
}

}  // namespace makeover
