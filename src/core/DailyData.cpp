/*
 * Turns parsed JSON into the table of daily rewards, keeping what it can of a damaged input.
 * DailyData::FromJson works from the table down to the day and the look, with a JsonFieldReader
 * per level whose path lets a problem name its place.
 */
#include "core/DailyData.h"

#include <nlohmann/json.hpp>

#include "core/JsonFieldReader.h"

namespace makeover {

DailyData DailyData::FromJson(const nlohmann::json& value, std::vector<std::string>* problems) {
  DailyData table;
  const JsonFieldReader r(value, "DailyData", problems);
  if (!value.is_object()) {
    r.Problem("DailyData: expected an object");
    return table;
  }
  const nlohmann::json* days = r.Array("infoDaily");
  if (!days) return table;
  for (std::size_t d = 0; d < days->size(); ++d) {
    InfoDaily day;
    const std::string dpath = r.PathOf("infoDaily", d);
    if (!(*days)[d].is_object()) {
      r.Problem(dpath + ": expected an object, read as a day without reward");
      // A default day holds the place, because rewards go by position: dropping the second of
      // seven would give the third day's reward a day early.
      table.infoDaily.push_back(std::move(day));
      continue;
    }
    const JsonFieldReader dr((*days)[d], dpath, problems);
    dr.Read("cashReward", day.cashReward);
    if (const nlohmann::json* looks = dr.Array("info")) {
      for (std::size_t k = 0; k < looks->size(); ++k) {
        if (!(*looks)[k].is_object()) {
          dr.Problem(dr.PathOf("info", k) + ": expected an object, left out");
          // A look carries its own indices, so leaving one out shifts nothing.
          continue;
        }
        InfoDaily::Info look;
        const JsonFieldReader lr((*looks)[k], dr.PathOf("info", k), problems);
        lr.Read("typeOption", look.typeOption);
        lr.Read("indexOption", look.indexOption);
        day.info.push_back(look);
      }
    }
    table.infoDaily.push_back(std::move(day));
  }
  return table;
}

}  // namespace makeover
