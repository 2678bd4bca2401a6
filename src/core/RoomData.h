#pragma once
// The room table: the rooms in order, each with the items the player buys for it.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace makeover {

class RoomData {
 public:
  struct Info {
    std::string nameItem;
    /// In cash.
    float price = 0;
    /// Resource path of the item's icon.
    std::string iconItem;
    bool operator==(const Info&) const = default;
  };
  struct LstRoomData {
    std::string nameRoom;
    /// Resource path of the picture shown in the room list.
    std::string iconRoom;
    std::vector<Info> info;
    bool operator==(const LstRoomData&) const = default;
  };

  std::vector<LstRoomData> lstRoomData;

  bool operator==(const RoomData&) const = default;

  static RoomData FromJson(const nlohmann::json& value, std::vector<std::string>* problems);
};

}  // namespace makeover
