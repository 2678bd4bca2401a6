/*
 * Builds the rooms panel in code and runs it: a tray of items for the room in view, a list of
 * rooms, and buttons to go back, open the list and set the home page. Create lays out the objects,
 * then Load gathers the item rows and numbers them. DisPlay redraws from the saved record and must
 * follow a change of currentRoom, as RoomDisplay does. currentRoom is just the room being looked
 * at; currentRoomBG in the record is the home page, and closing returns to it. The cash label
 * follows an event from OpenMe until the panel closes or is destroyed.
 */
#include "meta/RoomPanel.h"

#include <algorithm>
#include <string>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "meta/ItemDisplay.h"
#include "meta/MenuUIManager.h"
#include "meta/MusicManager.h"
#include "meta/RoomController.h"
#include "meta/RoomDisplay.h"
#include "meta/SelectRoomPanel.h"
#include "meta/UiBuild.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace makeover {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace ub = ui_build;

// LayOutRows steps by this width plus the gap, so a change here moves the rows without further
// edits.
constexpr Vec2 kRowSize{250, 340};
constexpr float kRowGap = 20;
/// The tray keeps below 410 px, where the rooms keep their items clear.
constexpr float kTrayHeight = 390;
// The height and gap also set the list's card height, its content height and each row's offset.
constexpr Vec2 kRoomRowSize{860, 300};
constexpr float kRoomRowGap = 30;
/// Room rows the list carries when the room table is not known yet.
constexpr int kMinRoomRows = 3;
constexpr Color kPlate{0.16f, 0.12f, 0.22f, 0.78f};

/// The label a pill button was made with.
engine::Text* CaptionOf(GameObject* button) {
  // Two places are tried because the text may lie under a caption object or directly under the
  // button; null when neither path exists.
  engine::Transform* caption = button->transform().Find("Caption/Text");
  if (!caption) caption = button->transform().Find("Text");
  return caption ? caption->gameObject().GetComponent<engine::Text>() : nullptr;
}

/// A small red dot with an exclamation mark over a button's top right corner.
GameObject* Badge(GameObject* button) {
  GameObject* badge = ub::Box(&button->transform(), "Warning", {1, 1}, {10, 10}, {64, 64});
  auto* dot = badge->AddComponent<engine::UiImage>();
  dot->SetSprite("Sprites/UI/circle");
  dot->SetColor(ub::kRose);
  dot->SetRaycastTarget(false);
  ub::Label(badge, "!", 44, Color::White());
  return badge;
}

// Builds one item of the tray with two buy buttons in the same spot, so just one of them should be
// active at a time. Both call BtnUnlock, which leaves the choice of payment to the row.
ItemDisplay* MakeItemRow(engine::Transform* content, RoomPanel* panel, int k) {
  // All rows start at the left edge; LayOutRows spreads them once it is known which are active.
  GameObject* row = ub::Box(content, "Item " + std::to_string(k), {0, 0.5f}, {0, 0}, kRowSize);
  ub::Card(row, Color::White(), 40)->SetRaycastTarget(false);
  auto* item = row->AddComponent<ItemDisplay>();
  GameObject* frame = ub::Box(&row->transform(), "IconFrame", {0.5f, 1}, {0, -14}, {222, 168});
  ub::Card(frame, {0.98f, 0.90f, 0.93f, 1}, 30)->SetRaycastTarget(false);
  item->icon = ub::Picture(ub::Box(&frame->transform(), "Icon", {0.5f, 0.5f}, {0, 0}, {156, 156}), "");
  item->itemNameText = ub::Label(ub::Box(&row->transform(), "Name", {0.5f, 1}, {0, -186}, {240, 48}), "", 32, ub::kInk);
  // The press handler asks this reference for the row and does nothing when it gives null, so the
  // button holds no bare pointer to it.
  engine::Ref<ItemDisplay> self(item);
  auto buy = [self] {
    if (ItemDisplay* i = self.get()) i->BtnUnlock();
  };
  item->btnBuyByStar = ub::PillButton(&row->transform(), "BtnBuyByStar", "0", {0.5f, 0}, {0, 16}, {226, 96},
                                      ub::kGreen, buy, "Sprites/UI/icon_cash");
  item->priceText = CaptionOf(item->btnBuyByStar);
  item->btnBuyByVideo = ub::PillButton(&row->transform(), "BtnBuyByVideo", "FREE", {0.5f, 0}, {0, 16},
                                       {226, 96}, ub::kOrange, buy, "Sprites/UI/icon_video");
  panel->Localize(CaptionOf(item->btnBuyByVideo), "FREE");
  // The price button is the one on view until the row is displayed.
  item->btnBuyByVideo->SetActive(false);
  return item;
}

RoomDisplay* MakeRoomRow(engine::Transform* content, int k) {
  GameObject* row = ub::Box(content, "Room " + std::to_string(k), {0.5f, 1}, {0, 0}, kRoomRowSize);
  // The raycast target is not switched off here, unlike on the plates inside the row, because the
  // whole row is the button.
  ub::Card(row, Color::White(), 44);
  auto* display = row->AddComponent<RoomDisplay>();
  GameObject* frame = ub::Box(&row->transform(), "IconFrame", {0, 0.5f}, {24, 0}, {380, 252});
  ub::Card(frame, {0.98f, 0.90f, 0.93f, 1}, 30)->SetRaycastTarget(false);
  display->icon = ub::Picture(ub::Box(&frame->transform(), "Icon", {0.5f, 0.5f}, {0, 0}, {360, 236}), "");
  display->itemRoomText =
      ub::Label(ub::Box(&row->transform(), "Name", {1, 0.5f}, {-40, 50}, {400, 80}), "", 56, ub::kInk);
  GameObject* count = ub::Box(&row->transform(), "Count", {1, 0.5f}, {-110, -55}, {260, 84});
  ub::Card(count, ub::kLilac, 42)->SetRaycastTarget(false);
  display->numberItemText = ub::Label(count, "0/0", 46, Color::White());
  display->lockObj = ub::Stretched(&row->transform(), "Lock");
  ub::Card(display->lockObj, {0.20f, 0.12f, 0.24f, 0.62f}, 44)->SetRaycastTarget(false);
  // The rooms' own lock plate over the room's picture.
  ub::Picture(ub::Box(&display->lockObj->transform(), "Padlock", {0, 0.5f}, {24, 0}, {380, 252}),
              "Sprites/Rooms/lock");
  // RoomDisplay::Display sets the lock from the record, and BtnSelectRoom reads the lock's active
  // state to refuse a press.
  display->lockObj->SetActive(false);
  engine::Ref<RoomDisplay> self(display);
  auto* button = row->AddComponent<engine::Button>();
  button->SetPressedScale(0.97f);
  button->onClick().Add([self] {
    if (RoomDisplay* d = self.get()) d->BtnSelectRoom();
  });
  return display;
}

// Builds the room list with a fixed number of rows. The card takes 330 px for each row plus 200: 3
// rooms give 1190, while 4 would give 1520 and are held at 1360.
SelectRoomPanel* MakeRoomList(engine::Transform* parent, RoomPanel* panel, int rooms) {
  GameObject* root = ub::Stretched(parent, "SelectRoomPanel");
  ub::Fill(root, ub::kDim);
  auto* list = root->AddComponent<SelectRoomPanel>();
  // As tall as its rows need, up to most of the screen (more rooms scroll).
  const float cardHeight = std::min(1360.0f, rooms * (kRoomRowSize.y + kRoomRowGap) + kRoomRowGap + 170);
  GameObject* card = ub::Box(&root->transform(), "Card", {0.5f, 0.5f}, {0, -30}, {960, cardHeight});
  ub::Card(card, ub::kCream);
  GameObject* ribbon = ub::Box(&card->transform(), "Ribbon", {0.5f, 1}, {0, 70}, {720, 150});
  ub::Picture(ribbon, "Sprites/UI/popup_ribbon");
  panel->Localize(ub::Label(ub::Box(&ribbon->transform(), "Title", {0.5f, 0.5f}, {0, 14}, {520, 90}), "Rooms", 58,
                            Color::White()),
                  "Rooms");
  engine::Ref<SelectRoomPanel> self(list);
  ub::PictureButton(&card->transform(), "BtnClose", "Sprites/UI/btn_close", {1, 1}, {20, 20}, {120, 124}, [self] {
    if (SelectRoomPanel* l = self.get()) l->BtnClose();
  });
  GameObject* view = ub::Stretched(&card->transform(), "Sc");
  auto* viewRect = view->GetComponent<engine::RectTransform>();
  // The insets take 30 px at the bottom and 110 at the top, which keeps the rows below the ribbon.
  viewRect->SetOffsetMin({20, 30});
  viewRect->SetOffsetMax({-20, -110});
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->SetHorizontal(false);
  scroll->SetVertical(true);
  view->AddComponent<engine::RectMask>();
  GameObject* content = GameObject::Create("Content", &view->transform());
  auto* contentRect = content->AddComponent<engine::RectTransform>();
  // Anchored to the top edge across the full width, so the content grows downwards and only its
  // height needs a value.
  contentRect->SetAnchorMin({0, 1});
  contentRect->SetAnchorMax({1, 1});
  contentRect->SetPivot({0.5f, 1});
  // Three rooms need 3 * 330 + 30 = 1020 px, which fits the 1050 left in a card of 1190; four need
  // 1350 against 1220, so they scroll.
  contentRect->SetSizeDelta({0, rooms * (kRoomRowSize.y + kRoomRowGap) + kRoomRowGap});
  scroll->SetContent(contentRect);
  list->sc = scroll;
  for (int k = 0; k < rooms; ++k) {
    RoomDisplay* row = MakeRoomRow(&content->transform(), k);
    // Rows hang from the top at -30, -360, -690 and so on. The third ends at -990, and one more
    // gap makes up the content height of 1020.
    row->gameObject().GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, -kRoomRowGap - k * (kRoomRowSize.y + kRoomRowGap)});
  }
  // Built hidden, and OpenMe of the panel hides it again in case it was left open.
  root->SetActive(false);
  return list;
}

}  // namespace

// ---- building ----

GameObject* RoomPanel::Create(engine::Transform* parent) {
  GameObject* root = GameObject::Create("RoomPanel", parent);
  root->AddComponent<engine::RectTransform>()->StretchOverParent();
  // No backdrop: the room behind stays in view and can be panned.
  auto* panel = root->AddComponent<RoomPanel>();
  engine::Transform* top = &root->transform();
  engine::Ref<RoomPanel> self(panel);
  // Turns a method of the panel into a button handler that checks the panel reference at each
  // press.
  auto call = [self](void (RoomPanel::*method)()) {
    return [self, method] {
      if (RoomPanel* p = self.get()) (p->*method)();
    };
  };

  panel->btnClose = ub::RoundButton(top, "BtnClose", "Sprites/UI/icon_back", {0, 1}, {30, -30}, 130, ub::kLilac,
                  call(&RoomPanel::BtnClose));
  GameObject* cash = ub::Box(top, "BouderCash", {1, 1}, {-30, -30}, {300, 100});
  ub::Card(cash, kPlate, 40)->SetRaycastTarget(false);
  ub::Picture(ub::Box(&cash->transform(), "IconCash", {0, 0.5f}, {10, 0}, {80, 80}), "Sprites/UI/icon_cash");
  panel->cashText = ub::Label(cash, "0", 48, ub::kGold);
  GameObject* name = ub::Box(top, "RoomName", {0.5f, 1}, {-20, -40}, {330, 90});
  ub::Card(name, kPlate, 44)->SetRaycastTarget(false);
  panel->roomNameText = ub::Label(name, "", 46, Color::White());

  // The tray of item rows along the bottom, the two room buttons over it.
  GameObject* tray = ub::Box(top, "Sc", {0.5f, 0}, {0, 16}, {1048, kTrayHeight});
  ub::Card(tray, {1, 0.96f, 0.93f, 0.94f});
  GameObject* view = ub::Stretched(&tray->transform(), "Viewport");
  auto* viewRect = view->GetComponent<engine::RectTransform>();
  viewRect->SetOffsetMin({20, 25});
  viewRect->SetOffsetMax({-20, -25});
  view->AddComponent<engine::RectMask>();
  auto* scroll = tray->AddComponent<engine::ScrollRect>();
  scroll->SetHorizontal(true);
  scroll->SetVertical(false);
  scroll->SetViewport(viewRect);
  GameObject* content = GameObject::Create("Content", &view->transform());
  auto* contentRect = content->AddComponent<engine::RectTransform>();
  // Anchored to the left edge over the full height; the width is left to LayOutRows, which knows
  // how many rows show.
  contentRect->SetAnchorMin({0, 0});
  contentRect->SetAnchorMax({0, 1});
  contentRect->SetPivot({0, 0.5f});
  scroll->SetContent(contentRect);
  panel->sc = scroll;
  // The rows are made once and reused for every room, so a room with more than kRows items cannot
  // show the rest.
  for (int k = 0; k < kRows; ++k) MakeItemRow(&content->transform(), panel, k);

  panel->btnShowSelectRoom = ub::PillButton(top, "BtnShowSelectRoom", "ROOMS", {0, 1}, {30, -176}, {400, 124},
                                            ub::kLilac, call(&RoomPanel::BtnShowSelectRoom), "Sprites/UI/icon_rooms");
  panel->Localize(CaptionOf(panel->btnShowSelectRoom), "ROOMS");
  panel->warningNewRoom = Badge(panel->btnShowSelectRoom);
  panel->btnSetHomePage = ub::PillButton(top, "BtnSetHomePage", "SET HOME", {1, 1}, {-30, -176}, {400, 124},
                                         ub::kPink, call(&RoomPanel::BtnSetHomePage), "Sprites/UI/icon_check");
  panel->Localize(CaptionOf(panel->btnSetHomePage), "SET HOME");
  panel->btnSetHomePage->SetActive(false);

  const DataManager* data = DataManager::instance;
  // The table may not be loaded yet, so the list gets at least 3 rows; a row without a room hides
  // itself in RoomDisplay::Display.
  const int rooms = std::max<int>(kMinRoomRows, data ? static_cast<int>(data->RoomData().lstRoomData.size()) : 0);
  panel->selectRoomPanel = MakeRoomList(top, panel, rooms);
  // Comes after the tray and the list are built, because it reads the rows back from the scroll
  // content.
  panel->Load();
  root->SetActive(false);
  return root;
}

// Registers the room component along with the panel, so that room templates can be read by the
// time the panel shows one.
void RegisterRoomPanel() {
  RegisterRoomComponents();
  engine::Resources::RegisterFactory(RoomPanel::kPath,
                                     [](engine::Transform* parent) { return RoomPanel::Create(parent); });
}

void RoomPanel::Load() {
  if (selectRoomPanel) selectRoomPanel->Load(this);
  // Cleared first, so loading again does not list a row twice.
  itemDisplay.clear();
  engine::RectTransform* content = sc ? sc->content() : nullptr;
  if (!content) return;
  for (int k = 0; k < content->transform().childCount(); ++k) {
    auto* row = content->transform().GetChild(k)->gameObject().GetComponent<ItemDisplay>();
    if (!row) continue;
    // The number is the count of rows found so far and not the child position, so a child without
    // an ItemDisplay leaves no hole in the numbering.
    row->Load(this, static_cast<int>(itemDisplay.size()));
    itemDisplay.push_back(row);
  }
}

// ---- the record ----

DataManager* RoomPanel::GetDataController() {
  // Looked up again on each call until a manager exists, then kept.
  if (!dataController) dataController = DataManager::instance;
  return dataController;
}

// Counts the items known to both the record and the table, so an index below the result is valid
// in either. With 5 saved flags and 4 table items it gives 4; an unknown room gives 0.
int RoomPanel::ItemCount(int room) {
  DataManager* data = GetDataController();
  if (!data || room < 0) return 0;
  const auto& saved = data->SaveData().roomSave;
  const auto& table = data->RoomData().lstRoomData;
  if (static_cast<std::size_t>(room) >= saved.size() || static_cast<std::size_t>(room) >= table.size()) return 0;
  return static_cast<int>(std::min(saved[static_cast<std::size_t>(room)].unlockItems.size(),
                                   table[static_cast<std::size_t>(room)].info.size()));
}

// Reads all the saved flags, without the cut that ItemCount makes at the table's size. An empty
// list counts as complete, an unknown room does not.
bool RoomPanel::RoomComplete(int room) {
  DataManager* data = GetDataController();
  if (!data || room < 0 || static_cast<std::size_t>(room) >= data->SaveData().roomSave.size()) return false;
  const auto& items = data->SaveData().roomSave[static_cast<std::size_t>(room)].unlockItems;
  return std::all_of(items.begin(), items.end(), [](bool owned) { return owned; });
}

// The room object belongs to the menu and CreateRoom may change it, so it is asked for each time
// and not stored.
RoomController* RoomPanel::ShownRoom() {
  return MenuUIManager::Instance ? MenuUIManager::Instance->GetRoomController() : nullptr;
}

// ---- opening and refreshing ----

void RoomPanel::OpenMe() {
  DataManager* data = GetDataController();
  // Drops a handler left from an earlier opening, so that opening twice without closing still
  // leaves one.
  StopCashText();
  cashHandler_ = DataParamManager::displayCashText.Add([this] { DisplayCashText(); });
  SetRect();
  RefreshTexts();
  ShowOnTop();
  // Each opening starts from the home page room, whatever was looked at last time.
  currentRoom = data ? data->SaveData().currentRoomBG : 0;
  DisplayCashText();
  DisPlay();
  // Refreshes the room behind the panel from the record as well, since DisPlay updates the panel's
  // own widgets only.
  if (RoomController* room = ShownRoom()) room->Display();
  if (sc) sc->SetHorizontalNormalizedPosition(0);
  if (selectRoomPanel) selectRoomPanel->gameObject().SetActive(false);
}

void RoomPanel::DisplayCashText() {
  DataManager* data = GetDataController();
  if (cashText && data) cashText->SetText(std::to_string(data->SaveData().totalCash));
}

// Redraws name, tray, home button and badge for currentRoom. A complete room has nothing to buy,
// so its tray gives way to the home button; otherwise the tray shows and the button hides.
void RoomPanel::DisPlay() {
  DataManager* data = GetDataController();
  ActiveWarningNewRoom(false);
  if (roomNameText) {
    const auto* table = data ? &data->RoomData().lstRoomData : nullptr;
    const bool known = table && currentRoom >= 0 && static_cast<std::size_t>(currentRoom) < table->size();
    // Without a table entry the name falls back to the number counted from 1, so index 2 reads
    // "Room 3".
    roomNameText->SetText(known ? (*table)[static_cast<std::size_t>(currentRoom)].nameRoom
                                : "Room " + std::to_string(currentRoom + 1));
  }
  const int count = ItemCount(currentRoom);
  if (RoomComplete(currentRoom)) {
    // Not offered for the room that is the home page already.
    if (btnSetHomePage) btnSetHomePage->SetActive(data && data->SaveData().currentRoomBG != currentRoom);
    if (sc) sc->gameObject().SetActive(false);
  } else {
    if (btnSetHomePage) btnSetHomePage->SetActive(false);
    if (sc) sc->gameObject().SetActive(true);
    // Rows past the room's item count may still show the previous room, so they are switched off.
    for (std::size_t k = 0; k < itemDisplay.size(); ++k) {
      if (!itemDisplay[k]) continue;
      if (static_cast<int>(k) < count)
        itemDisplay[k]->Display();
      else
        itemDisplay[k]->gameObject().SetActive(false);
    }
    // Static, so the warning is logged once for the whole run and not once per panel or room.
    static bool warnedRows = false;
    if (count > static_cast<int>(itemDisplay.size()) && !warnedRows) {
      warnedRows = true;
      engine::Log::Warning("rooms panel: room " + std::to_string(currentRoom) + " has " + std::to_string(count) +
                           " items and the panel " + std::to_string(itemDisplay.size()) + " rows");
    }
    // Needs the active states set by the loop above, as only active rows take up space.
    LayOutRows();
  }
  if (data) {
    const auto& rooms = data->SaveData().roomSave;
    // In the record 0 is a locked room, and the value 1 alone lights the badge; a single such room
    // is enough.
    if (std::any_of(rooms.begin(), rooms.end(), [](const SaveData::RoomSave& r) { return r.unlockRoom == 1; }))
      ActiveWarningNewRoom(true);
  }
}

// Packs the active rows from the left with no gaps for hidden ones. Three rows stand at 0, 270 and
// 540, x ends at 810, and taking off the last gap gives a content width of 790.
void RoomPanel::LayOutRows() {
  float x = 0;
  for (ItemDisplay* row : itemDisplay) {
    if (!row || !row->gameObject().activeSelf()) continue;
    row->gameObject().GetComponent<engine::RectTransform>()->SetAnchoredPosition({x, 0});
    x += kRowSize.x + kRowGap;
  }
  if (engine::RectTransform* content = sc ? sc->content() : nullptr) {
    // With no active row x is 0 and the width would be -20, hence the floor at 0.
    content->SetSizeDelta({std::max(0.0f, x - kRowGap), 0});
    // The content may have become narrower than the current scroll position allows, so this
    // follows the new size.
    sc->Clamp();
  }
}

void RoomPanel::ActiveWarningNewRoom(bool active) {
  if (warningNewRoom) warningNewRoom->SetActive(active);
}

// ---- buttons ----

void RoomPanel::BtnSetHomePage() {
  // While wait is set, this and the other two buttons of the panel ignore presses.
  if (wait) return;
  DataManager* data = GetDataController();
  // Saved before BtnClose, which builds the menu's room from this value.
  if (data) data->SaveData().currentRoomBG = currentRoom;
  BtnClose();
  // Asked for after closing, so the celebration plays on the room the menu now shows.
  if (RoomController* room = ShownRoom()) room->PlayEffectAll();
}

void RoomPanel::BtnShowSelectRoom() {
  if (wait) return;
  MusicManager::Click(0);
  if (selectRoomPanel) selectRoomPanel->OpenMe();
  DataManager* data = GetDataController();
  // Opening the list or closing the panel ends tutorial step 2; moving on to 3 keeps either from
  // doing it again.
  if (data && data->SaveData().showTut == 2) {
    if (MenuUIManager::Instance) MenuUIManager::Instance->DisplayHandTut(nullptr, false, false);
    data->SaveData().showTut = 3;
  }
}

void RoomPanel::BtnClose() {
  if (wait) return;
  MusicManager::Click(0);
  StopCashText();
  Hide();
  DataManager* data = GetDataController();
  if (MenuUIManager* menu = MenuUIManager::Instance) {
    // A room that was only looked at is replaced by the home page room here.
    menu->CreateRoom(data ? data->SaveData().currentRoomBG : 0);
    menu->ActiveMenuAll(true);
  }
  if (data && data->SaveData().showTut == 2) {
    if (MenuUIManager::Instance) MenuUIManager::Instance->DisplayHandTut(nullptr, false, false);
    data->SaveData().showTut = 3;
  }
}

void RoomPanel::StopCashText() {
  // 0 stands for no handler, so a second call, such as OnDestroy after BtnClose, does nothing.
  if (cashHandler_) DataParamManager::displayCashText.Remove(cashHandler_);
  cashHandler_ = 0;
}

// The handler captures the panel, so it must leave the event before the panel is gone, even when
// it was never closed.
void RoomPanel::OnDestroy() { StopCashText(); }

}  // namespace makeover
