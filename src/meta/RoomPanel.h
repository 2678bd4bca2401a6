#pragma once
// The rooms panel, opened by the menu's rooms button over the room behind it (which the player can
// still pan): the items of the room shown, one row each, to buy with cash or a video; the room list;
// and, for a complete room, the button that makes it the menu's home page. The menu makes it from
// "PrefabManager/PanelManager/RoomPanel" (a factory registered by RegisterRoomPanel) on first use.

#include <vector>

#include "meta/MenuPanel.h"
#include "meta/UIProperties.h"
#include "platform/core/notification.h"

namespace engine {
class GameObject;
class ScrollRect;
class Text;
}  // namespace engine

namespace makeover {

class DataManager;
class ItemDisplay;
class RoomController;
class SelectRoomPanel;

class RoomPanel : public UIProperties, public MenuPanel {
 public:
  static constexpr const char* kPath = "PrefabManager/PanelManager/RoomPanel";
  /// Rows the panel's template carries: at least as many as the largest room has items.
  static constexpr int kRows = 12;

  /// Builds the panel (hidden) under `parent`, its rows already set up (Load).
  static engine::GameObject* Create(engine::Transform* parent);

  /// The horizontal list of item rows; its content's children are the rows.
  engine::ScrollRect* sc = nullptr;
  engine::Text* cashText = nullptr;
  engine::GameObject* btnSetHomePage = nullptr;
  /// Tells that a room was unlocked and not yet seen in the room list.
  engine::GameObject* warningNewRoom = nullptr;
  SelectRoomPanel* selectRoomPanel = nullptr;
  /// Row k shows item k.
  std::vector<ItemDisplay*> itemDisplay;
  DataManager* dataController = nullptr;
  /// The name of the room shown.
  engine::Text* roomNameText = nullptr;
  /// The button that closes the panel.
  engine::GameObject* btnClose = nullptr;
  /// The room-list button, which carries `warningNewRoom`.
  engine::GameObject* btnShowSelectRoom = nullptr;

  /// A newly bought item is being shown: every button of the panel is ignored.
  bool Wait() const { return wait; }
  void SetWait(bool on) { wait = on; }
  int CurrentRoom() const { return currentRoom; }
  void SetCurrentRoom(int room) { currentRoom = room; }

  void OpenMe() override;
  /// Refreshes the rows, the home-page button and the badge for `currentRoom`.
  void DisPlay();
  void DisplayCashText();
  void BtnSetHomePage();
  void BtnShowSelectRoom();
  void BtnClose();
  void ActiveWarningNewRoom(bool active);
  DataManager* GetDataController();
  /// Takes the rows from the list's content, in child order, and sets up the room list.
  void Load();

  /// The room the menu shows now, or null.
  static RoomController* ShownRoom();
  /// The items of room `room` that the record and the table both have.
  int ItemCount(int room);
  /// Every item of `room` is owned.
  bool RoomComplete(int room);

  void OnDestroy() override;

 private:
  /// Puts the shown rows side by side from the list's left end.
  void LayOutRows();
  void StopCashText();

  bool wait = false;
  int currentRoom = 0;
  engine::Notification::Id cashHandler_ = 0;
};

/// Registers the panel's factory under RoomPanel::kPath, and the room templates' component.
void RegisterRoomPanel();

}  // namespace makeover
