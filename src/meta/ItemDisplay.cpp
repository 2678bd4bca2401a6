/*
 * Shows one buyable item of the current room and carries out its purchase. Display picks the
 * button by comparing price and cash; BtnUnlock compares them again and reaches Reward either
 * directly or from the video's callback. Reward records the item, blocks the panel and the camera
 * drag while the item arrives, and ResetWait frees both at the end.
 */
#include "meta/ItemDisplay.h"

#include <sstream>
#include <string>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "meta/CameraDrag.h"
#include "meta/MenuUIManager.h"
#include "meta/MusicManager.h"
#include "meta/RewardedVideo.h"
#include "meta/RoomController.h"
#include "meta/RoomPanel.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace makeover {

namespace {

/// The general number format: 100 as "100", 2.5 as "2.5".
std::string General(float value) {
  // The stream drops trailing zeros, where std::to_string would write 100 as "100.000000".
  std::ostringstream text;
  text << value;
  return text.str();
}

// Null when the data holder is absent or either index is out of range, so callers need one check.
const RoomData::Info* ItemOf(DataManager* data, int room, int item) {
  if (!data || room < 0 || item < 0) return nullptr;
  const auto& rooms = data->RoomData().lstRoomData;
  if (static_cast<std::size_t>(room) >= rooms.size()) return nullptr;
  const auto& items = rooms[static_cast<std::size_t>(room)].info;
  return static_cast<std::size_t>(item) < items.size() ? &items[static_cast<std::size_t>(item)] : nullptr;
}

// Points into the save record itself: setting an element through it marks the item as owned.
std::vector<bool>* OwnedOf(DataManager* data, int room) {
  if (!data || room < 0) return nullptr;
  auto& rooms = data->SaveData().roomSave;
  return static_cast<std::size_t>(room) < rooms.size() ? &rooms[static_cast<std::size_t>(room)].unlockItems : nullptr;
}

}  // namespace

void ItemDisplay::Load(RoomPanel* room, int rowIndex) {
  myRoom = room;
  index = rowIndex;
}

float ItemDisplay::Price() const {
  const int room = myRoom ? myRoom->CurrentRoom() : -1;
  const RoomData::Info* info = ItemOf(dataController, room, index);
  return info ? info->price : -1;
}

void ItemDisplay::Display() {
  if (!dataController) dataController = DataManager::instance;
  // Without a panel the room is -1, which both lookups answer with null.
  const int room = myRoom ? myRoom->CurrentRoom() : -1;
  const RoomData::Info* info = ItemOf(dataController, room, index);
  std::vector<bool>* owned = OwnedOf(dataController, room);
  if (!info || !owned || static_cast<std::size_t>(index) >= owned->size()) {
    // The panel asks only for items both the table and the record have; nothing to show otherwise.
    gameObject().SetActive(false);
    return;
  }
  if (itemNameText) itemNameText->SetText(info->nameItem);
  if (priceText) priceText->SetText(General(info->price));
  if (icon) icon->SetSprite(info->iconItem);
  if ((*owned)[static_cast<std::size_t>(index)]) {
    if (btnBuyByStar) btnBuyByStar->SetActive(false);
    if (btnBuyByVideo) btnBuyByVideo->SetActive(false);
    gameObject().SetActive(false);
    return;
  }
  // An exact match counts as enough: at price 100, cash of 100 shows the cash button and 99 shows
  // the video button.
  const bool cash = info->price <= static_cast<float>(dataController->SaveData().totalCash);
  if (btnBuyByStar) btnBuyByStar->SetActive(cash);
  if (btnBuyByVideo) btnBuyByVideo->SetActive(!cash);
  // In tutorial step 2 the hand points at the first row, at whichever of its two buttons was just
  // switched on.
  if (dataController->SaveData().showTut == 2 && index == 0 && MenuUIManager::Instance)
    MenuUIManager::Instance->DisplayHandTut(cash ? btnBuyByStar : btnBuyByVideo, true, false);
  gameObject().SetActive(true);
}

void ItemDisplay::BtnUnlock() {
  // While an earlier purchase is still arriving, clicks are ignored.
  if (!myRoom || myRoom->Wait()) return;
  if (!dataController) dataController = DataManager::instance;
  const float price = Price();
  if (price < 0 || !dataController) return;
  MusicManager::Click(0);
  // Compared again at the click, because the cash may have changed since the row was filled.
  if (price <= static_cast<float>(dataController->SaveData().totalCash)) {
    dataController->AddCash(-static_cast<int>(price));
    Reward();
    return;
  }
  // The row may be gone by the time a video grants its reward.
  engine::Ref<ItemDisplay> self(this);
  rewarded_video::ShowVideoAds(
      [self] {
        if (ItemDisplay* row = self.get()) row->Reward();
      },
      kVideoPlacement);
}

void ItemDisplay::Reward() {
  if (!dataController) dataController = DataManager::instance;
  if (!myRoom || !dataController) return;
  const int room = myRoom->CurrentRoom();
  std::vector<bool>* owned = OwnedOf(dataController, room);
  if (!owned || index < 0 || static_cast<std::size_t>(index) >= owned->size()) return;
  (*owned)[static_cast<std::size_t>(index)] = true;
  dataController->UnlockNewRoom(room);
  dataController->ShowMessPopUp("Buy Success");
  myRoom->DisPlay();
  // From here the panel and the camera drag stay blocked until ResetWait, so each path below has
  // to lead to `end`.
  myRoom->SetWait(true);
  DataParamManager::moveCamDrag = false;

  RoomController* shown = RoomPanel::ShownRoom();
  engine::GameObject* item = shown ? shown->GetCurrentItem(index) : nullptr;
  engine::Camera* cam = engine::Camera::main();
  if (item && cam && CameraDrag::instance) {
    const engine::Vec3 at = item->transform().position();
    const engine::Vec3 from = cam->transform().position();
    const float dx = at.x - from.x, dy = at.y - from.y;
    // Squared distance avoids a root: an item 3 across and 2 up gives 13, under 16, and the camera
    // stays; 3 and 3 gives 18 and it moves there.
    if (dx * dx + dy * dy >= 4.0f * 4.0f) CameraDrag::instance->SetAutoMove(at);
  }
  engine::Ref<ItemDisplay> self(this);
  // Runs after the arrival, when this row may already be destroyed; the Ref then turns it into a
  // no-op.
  auto end = [self] {
    if (ItemDisplay* row = self.get()) row->ResetWait();
  };
  // With no room on show nothing would call `end` later, so it runs at once.
  if (shown)
    shown->DisplayNewItem(end, index);
  else
    end();

  // The first purchase ends tutorial step 2; moving on to 3 keeps later rows from bringing the
  // hand back.
  if (dataController->SaveData().showTut == 2) {
    if (MenuUIManager::Instance) MenuUIManager::Instance->DisplayHandTut(nullptr, false, false);
    dataController->SaveData().showTut = 3;
  }
}

void ItemDisplay::ResetWait() {
  if (myRoom) myRoom->SetWait(false);
  DataParamManager::moveCamDrag = true;
}

}  // namespace makeover
