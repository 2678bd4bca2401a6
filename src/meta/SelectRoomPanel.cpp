/*
 * Runs the room list: Load collects and numbers the rows, and OpenMe shows the panel, refreshes
 * the rows and marks new rooms as seen. The panel stops the menu's camera drag while open, and
 * BtnClose allows it again.
 */
#include "meta/SelectRoomPanel.h"

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "meta/MusicManager.h"
#include "meta/RoomDisplay.h"
#include "meta/RoomPanel.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace makeover {

void SelectRoomPanel::Load(RoomPanel* room) {
  myRoom = room;
  roomDisplays.clear();
  engine::RectTransform* content = sc ? sc->content() : nullptr;
  if (!content) return;
  for (int k = 0; k < content->transform().childCount(); ++k) {
    auto* row = content->transform().GetChild(k)->gameObject().GetComponent<RoomDisplay>();
    if (!row) continue;
    // The number is the count of rows found so far, not the child index, so a child without a
    // RoomDisplay leaves no gap: row, other, row are numbered 0 and 1.
    row->Load(room, this, static_cast<int>(roomDisplays.size()));
    roomDisplays.push_back(row);
  }
}

bool SelectRoomPanel::IsOpen() const { return gameObject().activeInHierarchy(); }

void SelectRoomPanel::OpenMe() {
  gameObject().SetActive(true);
  transform().SetAsLastSibling();
  DisplayAllRoom();
  DataParamManager::moveCamDrag = false;
  if (sc) sc->SetVerticalNormalizedPosition(1);
}

void SelectRoomPanel::DisplayAllRoom() {
  // The rows are refreshed before the unlock states change from 1 to 2 below; the other way round
  // they would never meet a newly unlocked room.
  for (RoomDisplay* row : roomDisplays)
    if (row) row->Display();
  DataManager* data = myRoom ? myRoom->GetDataController() : DataManager::instance;
  if (data)
    for (SaveData::RoomSave& room : data->SaveData().roomSave)
      if (room.unlockRoom == 1) room.unlockRoom = 2;
  if (myRoom) myRoom->ActiveWarningNewRoom(false);
}

void SelectRoomPanel::BtnClose() {
  MusicManager::Click(0);
  gameObject().SetActive(false);
  DataParamManager::moveCamDrag = true;
}

}  // namespace makeover
