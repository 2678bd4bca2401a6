#pragma once
// One row of the room list: the room's picture, "Room n", how many of its items are owned, and a
// lock over a room not yet unlocked. A press on an unlocked row shows that room.

#include "platform/core/component.h"

namespace engine {
class GameObject;
class Text;
class UiImage;
}  // namespace engine

namespace makeover {

class RoomPanel;
class SelectRoomPanel;

class RoomDisplay : public engine::Component {
 public:
  engine::UiImage* icon = nullptr;
  engine::Text* itemRoomText = nullptr;
  engine::Text* numberItemText = nullptr;
  /// The room's position in the room table.
  int index = 0;
  engine::GameObject* lockObj = nullptr;
  RoomPanel* myRoom = nullptr;
  SelectRoomPanel* selectRoom = nullptr;

  void Display();
  void BtnSelectRoom();
  void Load(RoomPanel* room, SelectRoomPanel* list, int rowIndex);
};

}  // namespace makeover
