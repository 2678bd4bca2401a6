/*
 * Fills one row of the room list from the saved record and the room table, and hides the row when
 * either has no room at its index. Load must come first, as it gives the row its index and panel.
 */
#include "meta/RoomDisplay.h"

#include <algorithm>
#include <string>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "meta/MenuUIManager.h"
#include "meta/MusicManager.h"
#include "meta/RoomPanel.h"
#include "meta/SelectRoomPanel.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace makeover {

void RoomDisplay::Load(RoomPanel* room, SelectRoomPanel* list, int rowIndex) {
  myRoom = room;
  selectRoom = list;
  index = rowIndex;
  if (itemRoomText) itemRoomText->SetText("Room " + std::to_string(rowIndex + 1));
}

void RoomDisplay::Display() {
  DataManager* data = myRoom ? myRoom->GetDataController() : DataManager::instance;
  const auto* rooms = data ? &data->SaveData().roomSave : nullptr;
  const auto* table = data ? &data->RoomData().lstRoomData : nullptr;
  if (!rooms || index < 0 || static_cast<std::size_t>(index) >= rooms->size() ||
      static_cast<std::size_t>(index) >= table->size()) {
    gameObject().SetActive(false);
    return;
  }
  const SaveData::RoomSave& room = (*rooms)[static_cast<std::size_t>(index)];
  // Only 0 means locked; other values leave the row open.
  if (lockObj) lockObj->SetActive(room.unlockRoom == 0);
  const int count = myRoom ? myRoom->ItemCount(index) : static_cast<int>(room.unlockItems.size());
  // ItemCount is never above the number of saved flags, so the range stays inside them. With 5
  // flags and 4 table items the first 4 are counted.
  const int owned = static_cast<int>(std::count(room.unlockItems.begin(), room.unlockItems.begin() + count, true));
  if (numberItemText) numberItemText->SetText(std::to_string(owned) + "/" + std::to_string(count));
  if (icon) icon->SetSprite((*table)[static_cast<std::size_t>(index)].iconRoom);
  gameObject().SetActive(true);
}

void RoomDisplay::BtnSelectRoom() {
  if (lockObj && lockObj->activeSelf()) return;
  MusicManager::Click(0);
  // Pressing the room already in view builds nothing and just closes the list.
  if (myRoom && index != myRoom->CurrentRoom()) {
    // The index is set before DisPlay, which reads it.
    myRoom->SetCurrentRoom(index);
    myRoom->DisPlay();
    if (MenuUIManager::Instance) MenuUIManager::Instance->CreateRoom(index);
  }
  if (selectRoom) selectRoom->gameObject().SetActive(false);
  DataParamManager::moveCamDrag = true;
}

}  // namespace makeover
