/*
 * Reads the room table from JSON one level at a time, rooms and then the items of each, and lets a
 * damaged entry cost only itself: it is reported and replaced by an empty one while the reading
 * goes on.
 */
#include "core/RoomData.h"

#include <nlohmann/json.hpp>

#include "core/JsonFieldReader.h"

namespace makeover {

RoomData RoomData::FromJson(const nlohmann::json& value, std::vector<std::string>* problems) {
  RoomData table;
  const JsonFieldReader r(value, "RoomData", problems);
  if (!value.is_object()) {
    r.Problem("RoomData: expected an object");
    return table;
  }
  const nlohmann::json* rooms = r.Array("lstRoomData");
  if (!rooms) return table;
  for (std::size_t i = 0; i < rooms->size(); ++i) {
    LstRoomData room;
    const std::string rpath = r.PathOf("lstRoomData", i);
    if (!(*rooms)[i].is_object()) {
      // The empty room holds the place, so the rooms after it keep their indices: with entry 1
      // broken, entry 2 is still lstRoomData[2].
      r.Problem(rpath + ": expected an object, read as an empty room");
      table.lstRoomData.push_back(std::move(room));
      continue;
    }
    const JsonFieldReader rr((*rooms)[i], rpath, problems);
    rr.Read("nameRoom", room.nameRoom);
    rr.Read("iconRoom", room.iconRoom);
    if (const nlohmann::json* items = rr.Array("info")) {
      for (std::size_t k = 0; k < items->size(); ++k) {
        Info item;
        if ((*items)[k].is_object()) {
          const JsonFieldReader ir((*items)[k], rr.PathOf("info", k), problems);
          ir.Read("nameItem", item.nameItem);
          ir.Read("price", item.price);
          ir.Read("iconItem", item.iconItem);
        } else {
          rr.Problem(rr.PathOf("info", k) + ": expected an object, read as an unnamed item");
        }
        // Runs for a broken entry too, so item k of the array stays info[k].
        room.info.push_back(std::move(item));
      }
    }
    table.lstRoomData.push_back(std::move(room));
  }
  return table;
}

}  // namespace makeover
