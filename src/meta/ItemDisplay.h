#pragma once
// One row of the rooms panel: an item of the room the panel shows, with its picture, name and price,
// and the button that buys it: with cash when the player has enough, otherwise with a video.

#include "platform/core/component.h"

namespace engine {
class GameObject;
class Text;
class UiImage;
}  // namespace engine

namespace makeover {

class DataManager;
class RoomPanel;

class ItemDisplay : public engine::Component {
 public:
  /// Placement name of the video that buys an item.
  static constexpr const char* kVideoPlacement = "BtnUnlockItemRoom";

  /// The item's position in its room.
  int index = 0;
  engine::UiImage* icon = nullptr;
  /// The buy-with-cash button, and the watch-a-video button.
  engine::GameObject* btnBuyByStar = nullptr;
  engine::GameObject* btnBuyByVideo = nullptr;
  engine::Text* itemNameText = nullptr;
  engine::Text* priceText = nullptr;
  RoomPanel* myRoom = nullptr;
  DataManager* dataController = nullptr;

  /// Fills the row from item `index` of the panel's room; an owned item hides the row.
  void Display();
  /// Both buy buttons: cash when the price is covered, otherwise a rewarded video.
  void BtnUnlock();
  /// Gives the item to the player and shows it arriving in the room.
  void Reward();
  /// The new item has arrived: the panel and the camera are free again.
  void ResetWait();
  void Load(RoomPanel* room, int rowIndex);

 private:
  /// The item's price, or a negative value when the room table has no such item.
  float Price() const;
};

}  // namespace makeover
