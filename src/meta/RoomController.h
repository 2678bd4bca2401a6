#pragma once
// One room behind the menu, the root of a room template ("RoomManager/RoomPrefab N"): its items in
// the room table's order, each a sprite shown once the player owns it, and the celebration effect
// played when an item is bought or the room becomes the home page. A bought item fades in over one
// second.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/tween/tween.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace makeover {

class DataManager;

class RoomController : public engine::Component {
 public:
  /// Template path of room number `indexRoom` + 1.
  static std::string TemplatePath(int indexRoom);

  /// The room's position in the room table.
  int index = 0;
  /// The room's items, in table order: the template's paths ("Items/Item k") and the objects they name
  /// (null where a path names nothing). Resolved when the room is first shown.
  std::vector<std::string> itemPaths;
  std::vector<engine::GameObject*> items;
  DataManager* dataController = nullptr;
  /// The celebration effect (the template's path, and the object).
  std::string effectAllPath;
  engine::GameObject* effectAll = nullptr;
  /// The item being faded in, and its colour.
  engine::SpriteRenderer* sptemp = nullptr;
  engine::Color alpha;

  int GetIndex() const { return index; }
  /// The item's object, or null when the template has none at `indexItem`.
  engine::GameObject* GetCurrentItem(int indexItem);
  /// Shows the room and exactly the items the player owns.
  void Display();
  void PlayEffectAll();
  /// Shows item `indexItem` fading in over a second, then calls `end` (at once when there is no such item).
  void DisplayNewItem(std::function<void()> end, int indexItem);

  void OnDestroy() override;

 private:
  /// The owned flags of this room, or null when the record has no such room.
  const std::vector<bool>* Owned() const;
  /// Finds the objects the template's paths name; a path that names nothing is logged and left out.
  void Resolve();
  bool resolved_ = false;
  engine::Tween fade_;
  bool warned_ = false;
};

/// Registers the "RoomController" component for room templates (fields `index`, `items`, `effectAll`).
void RegisterRoomComponents();

}  // namespace makeover
