#pragma once
// The room list over the rooms panel: one row per room of the room table. Opening it marks every
// newly unlocked room as seen.

#include <vector>

#include "platform/core/component.h"

namespace engine {
class ScrollRect;
}  // namespace engine

namespace makeover {

class RoomDisplay;
class RoomPanel;

class SelectRoomPanel : public engine::Component {
 public:
  /// The vertical list; its content's children are the rows.
  engine::ScrollRect* sc = nullptr;
  /// Row k shows room k.
  std::vector<RoomDisplay*> roomDisplays;
  RoomPanel* myRoom = nullptr;

  void OpenMe();
  void BtnClose();
  void DisplayAllRoom();
  /// Takes the rows from the list's content, in child order.
  void Load(RoomPanel* room);
  bool IsOpen() const;
};

}  // namespace makeover
