/*
 * Builds the main menu in code and runs it: the bottom bar, the room behind, the panels over it
 * and the tutorial hand. Create makes the object tree and wires the buttons to methods; Start then
 * reads the save, fills labels, lock and badges, and shows the room. Buttons open panels through
 * PanelObject, which makes a panel from its template and keeps it for the next opening. The
 * tutorial follows the save's showTut: at 1 the menu points the hand at the rooms button, and
 * pressing that button moves it to 2.
 */
#include "meta/MenuUIManager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "core/EventManager.h"
#include "meta/CheckResolutionManager.h"
#include "meta/MenuPanel.h"
#include "meta/MusicManager.h"
#include "meta/RoomController.h"
#include "meta/RoomPanel.h"
#include "meta/UIProperties.h"
#include "meta/UiBuild.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "platform/services/localization_table.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace makeover {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace ub = ui_build;

constexpr Color kPlate{0.16f, 0.12f, 0.22f, 0.78f};
/// The bottom bar: its height, and its buttons' size and centres from the screen's middle.
constexpr float kBarHeight = 270;
constexpr float kBarButton = 170;
// Centres of four equal shares of the 1080 unit width: each share is 270 wide, so the first centre
// is -540 + 135 = -405. Buttons of 170 leave 100 between neighbours.
constexpr float kBarSlots[4] = {-405, -135, 135, 405};

engine::Text* PlateLabel(engine::Transform* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size,
                         Color textColour) {
  GameObject* plate = ub::Box(parent, name, anchor, pos, size);
  // The plate takes no raycasts, so it does not catch touches meant for what lies behind it.
  ub::Card(plate, kPlate, 40)->SetRaycastTarget(false);
  return ub::Label(plate, "", 48, textColour);
}

/// A small red dot with an exclamation mark over a button's top right corner.
GameObject* Badge(GameObject* button) {
  GameObject* badge = ub::Box(&button->transform(), "Warning", {1, 1}, {6, 6}, {64, 64});
  auto* dot = badge->AddComponent<engine::UiImage>();
  dot->SetSprite("Sprites/UI/circle");
  dot->SetColor(ub::kRose);
  dot->SetRaycastTarget(false);
  ub::Label(badge, "!", 44, Color::White());
  // Badges start hidden; Start and CheckWarningDaily decide when they show.
  badge->SetActive(false);
  return badge;
}

/// A round button of the bottom bar with its caption under it.
GameObject* BarButton(engine::Transform* bar, const char* name, const char* icon, const char* caption, int slot,
                      Color colour, std::function<void()> onClick, engine::Text** captionText) {
  // Button and caption use the same slot centre, and both are children of the bar, so the caption
  // does not move or scale with the button.
  GameObject* button = ub::RoundButton(bar, name, icon, {0.5f, 0}, {kBarSlots[slot], 78}, kBarButton, colour,
                                       std::move(onClick));
  GameObject* label = ub::Box(bar, std::string(name) + "Caption", {0.5f, 0}, {kBarSlots[slot], 18}, {250, 56});
  *captionText = ub::Label(label, caption, 38, Color::White());
  return button;
}

}  // namespace

// Makes the tree and connects the buttons but reads no save data, so the labels hold placeholders
// until Start runs. The button callbacks capture the raw menu pointer; the buttons are part of the
// menu's own tree.
MenuUIManager* MenuUIManager::Create() {
  engine::UiSystem::InstallHitTest();
  GameObject* root = GameObject::Create("MenuUIManager");
  root->AddComponent<engine::Canvas>()->SetSortingOrder(10);
  root->AddComponent<engine::CanvasScaler>()->SetReferenceResolution({1080, 1920});
  root->AddComponent<CheckResolutionManager>();
  auto* menu = root->AddComponent<MenuUIManager>();
  engine::Transform* top = &root->transform();

  // Drawn only when no room could be made; the room fills the screen otherwise.
  menu->backdrop = ub::Stretched(top, "Backdrop");
  ub::Fill(menu->backdrop, Color::White(), "Sprites/Menu/menu_bg")->SetRaycastTarget(false);
  // CreateRoom switches this on when it ends up without a room.
  menu->backdrop->SetActive(false);

  // Nearly everything visible hangs under this one object, so ActiveMenuAll can hide it in one
  // call while panels parented to the root stay.
  menu->menuAll = ub::Stretched(top, "MenuAll");
  engine::Transform* all = &menu->menuAll->transform();
  menu->levelText = PlateLabel(all, "BouderLevel", {0, 1}, {30, -30}, {300, 100}, Color::White());
  GameObject* cash = ub::Box(all, "BouderCash", {1, 1}, {-30, -30}, {300, 100});
  ub::Card(cash, kPlate, 40)->SetRaycastTarget(false);
  ub::Picture(ub::Box(&cash->transform(), "IconCash", {0, 0.5f}, {10, 0}, {80, 80}), "Sprites/UI/icon_cash");
  menu->cashText = ub::Label(cash, "0", 48, ub::kGold);
  menu->btnSetting = ub::RoundButton(all, "BtnSetting", "Sprites/UI/icon_settings", {1, 1}, {-30, -160}, 130,
                                     ub::kLilac, [menu] { menu->BtnSetting(); });

  // The home view: the play button over the bar, the level it starts above it.
  menu->bouderHome = ub::Stretched(all, "BouderHome");
  engine::Transform* home = &menu->bouderHome->transform();
  menu->btnPlay = ub::PillButton(home, "BtnPlay", "PLAY", {0.5f, 0}, {0, 300}, {560, 180}, ub::kPink,
                                 [menu] { menu->BtnPlay(); }, "Sprites/UI/icon_play");
  // Looked up by path inside the finished button; if the path is absent, the caption keeps its
  // built text and is not translated.
  if (engine::Transform* playCaption = menu->btnPlay->transform().Find("Caption/Text"))
    menu->Localize(playCaption->gameObject().GetComponent<engine::Text>(), "PLAY");
  // The level the play button starts, on a tag over the button's top edge.
  GameObject* next = ub::Box(&menu->btnPlay->transform(), "PlayLevel", {0.5f, 1}, {0, 34}, {250, 64});
  ub::Card(next, kPlate, 32)->SetRaycastTarget(false);
  menu->playLevelText = ub::Label(next, "", 38, Color::White());

  // The bottom bar.
  menu->bouderBot = ub::Box(all, "BouderBot", {0.5f, 0}, {0, 0}, {1080, kBarHeight});
  // Opaque: the room is not drawn under it.
  ub::Card(menu->bouderBot, {0.25f, 0.16f, 0.31f, 1}, 56)->SetRaycastTarget(true);
  engine::Transform* bar = &menu->bouderBot->transform();
  // Reused for all four buttons: BarButton overwrites it, so each Localize call has to come before
  // the next BarButton.
  engine::Text* caption = nullptr;
  menu->btnSelectLevel = BarButton(bar, "BtnSelectLevel", "Sprites/UI/icon_levels", "Levels", 0, ub::kOrange,
                                   [menu] { menu->BtnSelectLevel(true); }, &caption);
  menu->Localize(caption, "Levels");
  menu->btnGallery = BarButton(bar, "BtnGallery", "Sprites/UI/icon_gallery", "Gallery", 1, ub::kGreen,
                               [menu] { menu->BtnGallery(); }, &caption);
  menu->Localize(caption, "Gallery");
  // Switched in Start, and read by BtnGallery as the lock itself.
  menu->lockGallery = ub::Box(&menu->btnGallery->transform(), "LockGallery", {1, 1}, {20, 14}, {84, 84});
  ub::Picture(menu->lockGallery, "Sprites/UI/lock_tag");
  menu->btnDaily = BarButton(bar, "BtnDaily", "Sprites/UI/icon_daily", "Daily", 2, ub::kGold,
                             [menu] { menu->BtnDaily(); }, &caption);
  menu->Localize(caption, "Daily");
  menu->warningDaily = Badge(menu->btnDaily);
  menu->btnRoom = BarButton(bar, "BtnRoom", "Sprites/UI/icon_rooms", "Rooms", 3, ub::kPink,
                            [menu] { menu->BtnRoom(); }, &caption);
  menu->Localize(caption, "Rooms");
  menu->warningRoom = Badge(menu->btnRoom);
  // The level-list view: its button home sits where the level-list button was.
  menu->bouderSelectLevel = ub::Stretched(bar, "BouderSelectLevel");
  // Uses slot 0 and the shared button size, so it covers the level-list button exactly while that
  // view is open.
  menu->btnHome = ub::RoundButton(&menu->bouderSelectLevel->transform(), "BtnHome", "Sprites/UI/icon_home",
                                  {0.5f, 0}, {kBarSlots[0], 78}, kBarButton, ub::kLilac,
                                  [menu] { menu->BtnSelectLevel(false); });
  menu->bouderSelectLevel->SetActive(false);

  // The tutorial hand: an object moved under the control it points at, its picture as first child.
  menu->handTut = ub::Box(all, "HandTut", {0.5f, 0.5f}, {0, 0}, {0, 0});
  // The offset places the picture relative to the holder's origin, which DisplayHandTut puts on
  // the control. The holder itself has no size.
  GameObject* hand = ub::Box(&menu->handTut->transform(), "Hand", {0.5f, 0.5f}, {60, -80}, {220, 220});
  ub::Picture(hand, "Sprites/UI/hand_pointer");
  menu->handTut->SetActive(false);
  return menu;
}

// Registers a label under its translation key and sets its text at once. The list keeps the plain
// label pointer, so a label given here has to live as long as the menu.
void MenuUIManager::Localize(engine::Text* label, std::string key) {
  if (!label) return;
  localized_.emplace_back(label, std::move(key));
  // The key was moved into the list, so it is read back from there; the parameter no longer holds
  // it.
  label->SetText(engine::LocalizationTable::Default().Get(localized_.back().second));
}

void MenuUIManager::RefreshTexts() {
  const engine::LocalizationTable& table = engine::LocalizationTable::Default();
  // Remembered here so that Update sees a language change once and not on every frame.
  language_ = table.currentLanguage();
  for (auto& [label, key] : localized_) label->SetText(table.Get(key));
}

void MenuUIManager::Update() {
  // The settings popup may change the language while the menu shows.
  if (engine::LocalizationTable::Default().currentLanguage() != language_) RefreshTexts();
}

void MenuUIManager::Awake() {
  UIParent::Awake();
  Instance = this;
}

void MenuUIManager::OnDestroy() {
  // Another menu may have become the instance already; it must not be cleared by the one going
  // away.
  if (Instance == this) Instance = nullptr;
  // The handler captures this menu, so it has to go before the object does.
  if (cashHandler_) DataParamManager::displayCashText.Remove(cashHandler_);
  cashHandler_ = 0;
  UIParent::OnDestroy();
}

// Runs on each visit to the menu. The first visit of a run also reports the game's opening, makes
// sure the level catalogue is loaded and may open the daily panel; later visits go straight to the
// tutorial check. The shared part below then fills the screen from the save, treating a missing
// data holder as an empty start.
void MenuUIManager::Start() {
  if (handTut) handTut->SetActive(false);
  dataController = DataManager::instance;
  SaveData* save = dataController ? &dataController->SaveData() : nullptr;
  if (checkAgainLevelList) {
    if (save && save->showTut == 1) DisplayHandTut(btnRoom, true, true);
  } else {
    EventManager::OpenGame();
    // The loading panel normally fills the catalogue; an empty one means the menu started without
    // it.
    if (DataParamManager::createLevel.info.empty()) {
      DataParamManager::LoadInfoLevelFunc();
      if (dataController) dataController->CreatGalleryList();
    }
    // Needs the catalogue, whose size limits which level may be unlocked.
    CheckUnLockNewLevel();
    checkAgainLevelList = true;
    if (DataParamManager::displayDailyReward) {
      // Cleared before the panel opens, so one request opens it once.
      DataParamManager::displayDailyReward = false;
      // Without a daily panel the tutorial goes on from the rooms button.
      if (!ShowDailyPanel() && save && save->showTut == 1) DisplayHandTut(btnRoom, true, true);
    } else if (save && save->showTut == 1) {
      DisplayHandTut(btnRoom, true, true);
    }
  }
  // Asked again here, since CheckUnLockNewLevel above may just have opened a level.
  DataParamManager::hightestLevel = dataController ? dataController->GetHighTestLevel() : 1;
  if (levelText) levelText->SetText("Lv. " + std::to_string(DataParamManager::hightestLevel));
  if (playLevelText) playLevelText->SetText("Level " + std::to_string(std::max(DataParamManager::hightestLevel, 1)));
  RefreshTexts();
  if (MusicManager::instance) MusicManager::instance->PlaySoundBG(true, 0);
  if (dataController)
    if (GameObject* touch = dataController->GetEffectTouch()) touch->SetActive(true);
  // Kept for ShowSelectLevel, which inserts the level list at this position.
  if (bouderBot) indexBouderBot = bouderBot->transform().GetSiblingIndex();
  if (bouderHome) bouderHome->SetActive(true);
  if (bouderSelectLevel) bouderSelectLevel->SetActive(false);
  // The gallery stays locked until the first level's entry reaches 2; without a save or any entry
  // it is locked too.
  if (lockGallery) lockGallery->SetActive(!save || save->unlockLevel.empty() || save->unlockLevel.front() < 2);
  // Dropping an earlier subscription keeps a repeated Start from updating the cash text twice per
  // change.
  if (cashHandler_) DataParamManager::displayCashText.Remove(cashHandler_);
  cashHandler_ = DataParamManager::displayCashText.Add([this] { DisplayResourceText(); });
  // The event reports later changes, so the first amount is written by hand.
  DisplayResourceText();
  DataParamManager::moveCamDrag = true;
  // Room 0 is shown when there is no save.
  CreateRoom(save ? save->currentRoomBG : 0);
  if (warningRoom) warningRoom->SetActive(true);
  CheckWarningDaily();
}

// Opens the level after the highest one when that one is done. Entries count from 0 while h counts
// from 1, so entry h is the next level: with h = 3 and entries 2, 2, 2, 0, entry 3 goes from 0 to
// 1, provided the catalogue has more than three levels. An entry that is not 0 is left as it is.
void MenuUIManager::CheckUnLockNewLevel() {
  if (!dataController) return;
  const int h = dataController->GetHighTestLevel();
  DataParamManager::hightestLevel = h;
  std::vector<int>& levels = dataController->SaveData().unlockLevel;
  const int catalogue = static_cast<int>(DataParamManager::createLevel.info.size());
  if (h > 0 && h < catalogue && h < static_cast<int>(levels.size()) && levels[static_cast<std::size_t>(h)] == 0 &&
      levels[static_cast<std::size_t>(h - 1)] == 2)
    levels[static_cast<std::size_t>(h)] = 1;
}

void MenuUIManager::DisplayResourceText() {
  if (cashText && dataController) cashText->SetText(std::to_string(dataController->SaveData().totalCash));
}

void MenuUIManager::ActiveMenuAll(bool active) {
  if (menuAll) menuAll->SetActive(active);
}

// Moves the single hand under the given control, or hides it when `active` is false or there is no
// control. Because it becomes the control's child, it follows the control and disappears when the
// control's parents are hidden.
void MenuUIManager::DisplayHandTut(GameObject* posHand, bool active, bool flip) {
  if (!handTut) return;
  if (!active || !posHand) {
    handTut->SetActive(false);
    return;
  }
  handTut->transform().SetParent(&posHand->transform(), false);
  // Set after the new parent, since the local position is measured from it; zero puts the hand at
  // the control's origin.
  handTut->transform().SetLocalPosition({0, 0, 0});
  handTut->SetActive(true);
  if (handTut->transform().childCount() > 0) {
    engine::Transform* picture = handTut->transform().GetChild(0);
    scaleHand = picture->localScale();
    // Mirrors the picture by the sign of x. It is set in both cases, so a flip from an earlier
    // call does not linger.
    scaleHand.x = flip ? -1.0f : 1.0f;
    picture->SetLocalScale(scaleHand);
  }
}

// Shows the badge when today's reward or an earlier one is unclaimed. Days count from 0: with
// currentDay 2 and claims true, false, true, day 1 lights it, while day 3 is not looked at.
void MenuUIManager::CheckWarningDaily() {
  if (!warningDaily) return;
  warningDaily->SetActive(false);
  if (!dataController) return;
  const SaveData& save = dataController->SaveData();
  const auto& claims = save.dailySave.takeReward;
  for (int day = 0; day <= save.currentDay && day < static_cast<int>(claims.size()); ++day) {
    if (!claims[static_cast<std::size_t>(day)]) {
      warningDaily->SetActive(true);
      return;
    }
  }
}

// ---- the room behind ----

void MenuUIManager::CreateRoom(int indexRoom) {
  // The old room is hidden, not destroyed, so going back to it needs no new object.
  if (roomController) roomController->gameObject().SetActive(false);
  roomController = nullptr;
  for (std::size_t i = 0; i < lstIndexRoom.size() && i < lstRoomController.size(); ++i) {
    if (lstIndexRoom[i] != indexRoom) continue;
    // The three lists share positions; the plain controller pointer is used only while the Ref
    // beside it still finds its object.
    if (i < roomObjects_.size() && roomObjects_[i]) roomController = lstRoomController[i];
    break;
  }
  if (!roomController) {
    const std::string path = RoomController::TemplatePath(indexRoom);
    GameObject* made = engine::Resources::HasTemplate(path) ? engine::Resources::Instantiate(path) : nullptr;
    RoomController* room = made ? made->GetComponent<RoomController>() : nullptr;
    if (!room) {
      engine::Log::Warning(made ? "the room made from " + path + " has no RoomController; no room is shown"
                                : "no room template " + path + "; no room is shown");
      // An object without the controller could not be managed, so it is removed at once.
      if (made) engine::GameObject::Destroy(made);
    } else {
      made->transform().SetPosition({0, 0, 0});
      if (room->index != indexRoom) {
        engine::Log::Warning(path + " says it is room " + std::to_string(room->index) + "; it is shown as room " +
                             std::to_string(indexRoom));
        // The requested number wins, keeping the controller in step with the number stored in
        // lstIndexRoom.
        room->index = indexRoom;
      }
      lstIndexRoom.push_back(indexRoom);
      lstRoomController.push_back(room);
      roomObjects_.emplace_back(made);
      roomController = room;
    }
  }
  // Covers both outcomes: it hides again when a later call does find a room.
  if (backdrop) backdrop->SetActive(roomController == nullptr);
  if (roomController) roomController->Display();
}

// ---- buttons ----

void MenuUIManager::BtnPlay() {
  MusicManager::Click(0);
  // Levels are counted from 0 here: a highest level of 5 starts index 4, and without a data holder
  // index 0 is used.
  DataParamManager::currentLevel = (dataController ? dataController->GetHighTestLevel() : 1) - 1;
  ShowLoadingPanel("Play");
  DataParamManager::moveCamDrag = false;
  if (dataController && dataController->SaveData().showTut == 1) DisplayHandTut(nullptr, false, false);
}

void MenuUIManager::BtnSelectLevel(bool enable) {
  MusicManager::Click(0);
  if (enable) {
    ShowSelectLevel();
    return;
  }
  // The list is switched off and kept, so PanelObject returns the same object next time.
  if (selectLevelObject_) selectLevelObject_->SetActive(false);
  if (bouderHome) bouderHome->SetActive(true);
  if (bouderSelectLevel) bouderSelectLevel->SetActive(false);
  DataParamManager::moveCamDrag = true;
  // Opening the level list hides the home view; on the way back the hand is put on the rooms
  // button again while that step is open.
  if (dataController && dataController->SaveData().showTut == 1) DisplayHandTut(btnRoom, true, true);
}

void MenuUIManager::BtnSetting() {
  MusicManager::Click(0);
  ShowSettingPopUp();
}

void MenuUIManager::BtnGallery() {
  MusicManager::Click(0);
  // The visible lock tag decides, so what the player sees and what the button does agree.
  if (lockGallery && lockGallery->activeSelf()) {
    if (dataController) dataController->ShowMessPopUp("Need Complete Lv 1");
    return;
  }
  ShowGallery();
}

void MenuUIManager::BtnDaily() {
  MusicManager::Click(0);
  ShowDailyPanel();
}

void MenuUIManager::BtnRoom() {
  MusicManager::Click(0);
  // Advanced before the panel opens, because item rows put the hand on their buy button only when
  // they are filled during step 2.
  if (dataController && dataController->SaveData().showTut == 1) dataController->SaveData().showTut = 2;
  ShowRoomPanel();
}

// ---- the panels ----

GameObject* MenuUIManager::PanelObject(engine::Ref<GameObject>& object, const char* path, engine::Transform* parent,
                                       const char* what) {
  // Returns the panel made earlier while it still exists; otherwise makes a new one and stores it
  // in `object`. Null means there is no template or nothing was made, and callers then leave the
  // menu as it was.
  if (object && !object->destroyed()) return object.get();
  object = {};
  if (!engine::Resources::HasTemplate(path)) {
    engine::Log::Warning(std::string("no template ") + path + "; the " + what + " does not open");
    return nullptr;
  }
  GameObject* made = engine::Resources::Instantiate(path, parent);
  if (made) object = made;
  return made;
}

void MenuUIManager::ShowGallery() {
  if (!galleryObject_ || galleryObject_->destroyed()) {
    // The component pointer belongs to the lost object, so it is cleared before a new one is made.
    galleryPanel = nullptr;
    GameObject* made = PanelObject(galleryObject_, kGalleryPanelPath, &transform(), "gallery");
    if (!made) return;
    galleryPanel = made->GetComponent<MenuPanel>();
    if (!galleryPanel)
      engine::Log::Warning(std::string("the gallery made from ") + kGalleryPanelPath + " has no panel component");
  }
  // An object without the component is kept, so later clicks do nothing here and the warning is
  // not repeated.
  if (galleryPanel) galleryPanel->OpenMe();
}

void MenuUIManager::ShowRoomPanel() {
  if (!roomPanelObject_ || roomPanelObject_->destroyed()) {
    roomPanel = nullptr;
    GameObject* made = PanelObject(roomPanelObject_, kRoomPanelPath, &transform(), "rooms panel");
    if (!made) return;
    roomPanel = made->GetComponent<RoomPanel>();
    if (!roomPanel) engine::Log::Warning(std::string("the panel made from ") + kRoomPanelPath + " is no rooms panel");
  }
  if (!roomPanel) return;
  roomPanel->OpenMe();
  // Done after the panel has opened: the early returns above leave the menu visible when there is
  // no panel. The panel hangs under the root and is not hidden with menuAll.
  ActiveMenuAll(false);
  if (warningRoom) warningRoom->SetActive(false);
}

// ==== The level list and the daily panel ====
// Their screens are built elsewhere: the menu makes them from their templates on first use and opens
// them through MenuPanel. A missing template logs one line and the button does nothing more.

void MenuUIManager::ShowSelectLevel() {
  // Read before PanelObject, which fills the reference and would make a new object look like an
  // old one.
  const bool fresh = !selectLevelObject_ || selectLevelObject_->destroyed();
  GameObject* made = PanelObject(selectLevelObject_, kSelectLevelPanelPath, menuAll ? &menuAll->transform() : &transform(),
                                 "level list");
  if (!made) return;
  if (fresh) {
    selectLevel = made->GetComponent<UIProperties>();
    // Takes the bar's place among the siblings and pushes the bar one further, so the bar is drawn
    // over the list.
    made->transform().SetSiblingIndex(indexBouderBot);
  }
  // The stored type is UIProperties, so the MenuPanel side is found by a cross cast; a panel
  // without it is simply switched on.
  if (auto* panel = dynamic_cast<MenuPanel*>(selectLevel)) panel->OpenMe();
  else made->SetActive(true);
  if (bouderHome) bouderHome->SetActive(false);
  if (bouderSelectLevel) bouderSelectLevel->SetActive(true);
}

// Opens the daily panel and tells whether there was one to open; Start uses the answer to decide
// if the tutorial hand is needed instead.
bool MenuUIManager::ShowDailyPanel() {
  const bool fresh = !dailyObject_ || dailyObject_->destroyed();
  GameObject* made = PanelObject(dailyObject_, kDailyPanelPath, &transform(), "daily panel");
  if (!made) return false;
  // Looked up once for each object made; a reopened panel keeps its pointer.
  if (fresh) dailyPanel = made->GetComponent<MenuPanel>();
  if (auto* properties = made->GetComponent<UIProperties>()) properties->SetRect();
  if (dailyPanel) dailyPanel->OpenMe();
  else made->SetActive(true);
  return true;
}

// ==== end of the level list and the daily panel ====

}  // namespace makeover
