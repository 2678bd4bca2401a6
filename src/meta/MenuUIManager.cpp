#include "meta/MenuUIManager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "meta/CheckResolutionManager.h"
#include "meta/DailyPanel.h"
#include "meta/MenuPanel.h"
#include "meta/MusicManager.h"
#include "meta/SelectLevel.h"
#include "meta/UiBuild.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace makeover {

namespace {

using engine::Color;
using engine::GameObject;
namespace ub = ui_build;

constexpr Color kPlate{0.16f, 0.12f, 0.22f, 0.78f};

engine::Text* PlateLabel(engine::Transform* parent, const char* name, engine::Vec2 anchor, engine::Vec2 pos,
                         engine::Vec2 size, Color textColour) {
  GameObject* plate = ub::Box(parent, name, anchor, pos, size);
  ub::Card(plate, kPlate, 40)->SetRaycastTarget(false);
  return ub::Label(plate, "", 48, textColour);
}

}  // namespace

MenuUIManager* MenuUIManager::Create() {
  engine::UiSystem::InstallHitTest();
  GameObject* root = GameObject::Create("MenuUIManager");
  root->AddComponent<engine::Canvas>()->SetSortingOrder(10);
  root->AddComponent<engine::CanvasScaler>()->SetReferenceResolution({1080, 1920});
  root->AddComponent<CheckResolutionManager>();
  auto* menu = root->AddComponent<MenuUIManager>();
  engine::Transform* top = &root->transform();

  GameObject* backdrop = ub::Stretched(top, "Backdrop");
  ub::Fill(backdrop, Color::White(), "Sprites/Menu/menu_bg")->SetRaycastTarget(false);

  menu->menuAll = ub::Stretched(top, "MenuAll");
  engine::Transform* all = &menu->menuAll->transform();
  menu->levelText = PlateLabel(all, "BouderLevel", {0, 1}, {30, -30}, {300, 100}, Color::White());
  GameObject* cash = ub::Box(all, "BouderCash", {1, 1}, {-30, -30}, {300, 100});
  ub::Card(cash, kPlate, 40)->SetRaycastTarget(false);
  ub::Picture(ub::Box(&cash->transform(), "IconCash", {0, 0.5f}, {10, 0}, {80, 80}), "Sprites/UI/icon_cash");
  menu->cashText = ub::Label(cash, "0", 48, ub::kGold);

  menu->btnSetting = ub::RoundButton(all, "BtnSetting", "Sprites/UI/icon_settings", {1, 1}, {-30, -160}, 130,
                                     ub::kLilac, [menu] { menu->BtnSetting(); });

  GameObject* next = ub::Box(all, "PlayLevel", {0.5f, 0}, {0, 560}, {420, 90});
  ub::Card(next, kPlate, 40)->SetRaycastTarget(false);
  menu->playLevelText = ub::Label(next, "", 46, Color::White());
  menu->btnPlay = ub::PillButton(all, "BtnPlay", "PLAY", {0.5f, 0}, {0, 330}, {600, 210}, ub::kPink,
                                 [menu] { menu->BtnPlay(); }, "Sprites/UI/icon_play");
  // The gallery button beside the play button's left end, with a small lock over its corner.
  menu->btnGallery = ub::PictureButton(all, "BtnGallery", "Sprites/UI/btn_gallery", {0, 0}, {20, 325},
                                       {220, 220}, [menu] { menu->BtnGallery(); });
  menu->lockGallery = ub::Box(&menu->btnGallery->transform(), "LockGallery", {1, 1}, {16, 12}, {96, 96});
  ub::Picture(menu->lockGallery, "Sprites/UI/lock_tag");

  // The level list at the play button's right end, the daily rewards under the level label.
  menu->btnSelectLevel = ub::RoundButton(all, "BtnSelectLevel", "Sprites/UI/icon_levels", {1, 0}, {-30, 370}, 170,
                                         ub::kLilac, [menu] { menu->BtnSelectLevel(true); });
  menu->btnDaily = ub::RoundButton(all, "BtnDaily", "Sprites/UI/icon_gift", {0, 1}, {30, -160}, 130, ub::kOrange,
                                   [menu] { menu->BtnDaily(); });
  menu->warningDaily = ub::Box(&menu->btnDaily->transform(), "WarningDaily", {1, 1}, {14, 14}, {64, 64});
  ub::Picture(menu->warningDaily, "Sprites/UI/badge_warning");
  menu->warningDaily->SetActive(false);

  // The tutorial hand: an object moved under the control it points at, its picture as first child.
  menu->handTut = ub::Box(all, "HandTut", {0.5f, 0.5f}, {0, 0}, {0, 0});
  GameObject* hand = ub::Box(&menu->handTut->transform(), "Hand", {0.5f, 0.5f}, {60, -80}, {220, 220});
  ub::Picture(hand, "Sprites/UI/hand_pointer");
  menu->handTut->SetActive(false);
  return menu;
}

void MenuUIManager::Awake() {
  UIParent::Awake();
  Instance = this;
}

void MenuUIManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  if (cashHandler_) DataParamManager::displayCashText.Remove(cashHandler_);
  cashHandler_ = 0;
  UIParent::OnDestroy();
}

void MenuUIManager::Start() {
  if (handTut) handTut->SetActive(false);
  dataController = DataManager::instance;
  if (lockGallery) {
    const std::vector<int>* levels = dataController ? &dataController->SaveData().unlockLevel : nullptr;
    lockGallery->SetActive(!levels || levels->empty() || levels->front() < 2);
  }
  if (DataParamManager::createLevel.info.empty()) {
    DataParamManager::LoadInfoLevelFunc();
    if (dataController) dataController->CreatGalleryList();
  }
  DataParamManager::hightestLevel = dataController ? dataController->GetHighTestLevel() : 1;
  if (levelText) levelText->SetText("Lv. " + std::to_string(DataParamManager::hightestLevel));
  if (playLevelText) playLevelText->SetText("Level " + std::to_string(std::max(DataParamManager::hightestLevel, 1)));
  if (MusicManager::instance) MusicManager::instance->PlaySoundBG(true, 0);
  if (dataController)
    if (GameObject* touch = dataController->GetEffectTouch()) touch->SetActive(true);
  if (cashHandler_) DataParamManager::displayCashText.Remove(cashHandler_);
  cashHandler_ = DataParamManager::displayCashText.Add([this] { DisplayResourceText(); });
  DisplayResourceText();
  DataParamManager::moveCamDrag = true;
  CheckWarningDaily();
}

void MenuUIManager::DisplayResourceText() {
  if (cashText && dataController) cashText->SetText(std::to_string(dataController->SaveData().totalCash));
}

void MenuUIManager::ActiveMenuAll(bool active) {
  if (menuAll) menuAll->SetActive(active);
}

void MenuUIManager::DisplayHandTut(GameObject* posHand, bool active, bool flip) {
  if (!handTut) return;
  if (!active || !posHand) {
    handTut->SetActive(false);
    return;
  }
  handTut->transform().SetParent(&posHand->transform(), false);
  handTut->transform().SetLocalPosition({0, 0, 0});
  handTut->SetActive(true);
  if (handTut->transform().childCount() > 0) {
    engine::Transform* picture = handTut->transform().GetChild(0);
    scaleHand = picture->localScale();
    scaleHand.x = flip ? -1.0f : 1.0f;
    picture->SetLocalScale(scaleHand);
  }
}

void MenuUIManager::BtnPlay() {
  MusicManager::Click(0);
  DataParamManager::currentLevel = (dataController ? dataController->GetHighTestLevel() : 1) - 1;
  ShowLoadingPanel("Play");
  DataParamManager::moveCamDrag = false;
  if (dataController && dataController->SaveData().showTut == 1) DisplayHandTut(nullptr, false, false);
}

void MenuUIManager::BtnSetting() {
  MusicManager::Click(0);
  ShowSettingPopUp();
}

void MenuUIManager::BtnGallery() {
  MusicManager::Click(0);
  if (lockGallery && lockGallery->activeSelf()) {
    if (dataController) dataController->ShowMessPopUp("Need Complete Lv 1");
    return;
  }
  ShowGallery();
}

void MenuUIManager::ShowGallery() {
  if (!galleryObject_ || galleryObject_->destroyed()) {
    galleryObject_ = {};
    galleryPanel = nullptr;
    if (!engine::Resources::HasTemplate(kGalleryPanelPath)) {
      engine::Log::Warning(std::string("no template ") + kGalleryPanelPath + "; the gallery does not open");
      return;
    }
    GameObject* made = engine::Resources::Instantiate(kGalleryPanelPath, &transform());
    if (!made) return;
    galleryObject_ = made;
    galleryPanel = made->GetComponent<MenuPanel>();
    if (!galleryPanel)
      engine::Log::Warning(std::string("the gallery made from ") + kGalleryPanelPath + " has no panel component");
  }
  if (galleryPanel) galleryPanel->OpenMe();
}

void MenuUIManager::BtnDaily() {
  MusicManager::Click(0);
  ShowDailyPanel();
}

void MenuUIManager::ShowDailyPanel() {
  if (!dailyObject_ || dailyObject_->destroyed()) {
    dailyObject_ = {};
    dailyPanel = nullptr;
    GameObject* made = engine::Resources::Instantiate(DailyPanel::kPath, &transform());
    if (!made) {
      engine::Log::Warning(std::string("no template ") + DailyPanel::kPath + "; the daily rewards do not open");
      return;
    }
    dailyObject_ = made;
    dailyPanel = made->GetComponent<MenuPanel>();
    if (auto* panel = made->GetComponent<UIProperties>()) panel->SetRect();
  }
  if (dailyPanel) dailyPanel->OpenMe();
}

void MenuUIManager::CheckWarningDaily() {
  if (!warningDaily) return;
  warningDaily->SetActive(false);
  if (!dataController) return;
  const SaveData& save = dataController->SaveData();
  const std::vector<bool>& claims = save.dailySave.takeReward;
  const int days = std::min<int>(save.currentDay, static_cast<int>(claims.size()) - 1);
  for (int k = 0; k <= days; ++k) {
    if (!claims[static_cast<std::size_t>(k)]) {
      warningDaily->SetActive(true);
      return;
    }
  }
}

void MenuUIManager::BtnSelectLevel(bool enable) {
  MusicManager::Click(0);
  if (enable) {
    ShowSelectLevel();
    return;
  }
  if (selectLevel) selectLevel->Hide();
  DataParamManager::moveCamDrag = true;
  if (dataController && dataController->SaveData().showTut == 1) DisplayHandTut(btnRoom, true, true);
}

void MenuUIManager::ShowSelectLevel() {
  if (!selectLevelObject_ || selectLevelObject_->destroyed()) {
    selectLevelObject_ = {};
    selectLevel = nullptr;
    GameObject* made = engine::Resources::Instantiate(SelectLevel::kPath, menuAll ? &menuAll->transform() : &transform());
    if (!made) {
      engine::Log::Warning(std::string("no template ") + SelectLevel::kPath + "; the level list does not open");
      return;
    }
    selectLevelObject_ = made;
    selectLevel = made->GetComponent<UIProperties>();
  }
  // Over the home view, under the tutorial hand.
  if (handTut && handTut->transform().parent() == selectLevelObject_->transform().parent())
    selectLevelObject_->transform().SetSiblingIndex(handTut->transform().GetSiblingIndex());
  else
    selectLevelObject_->transform().SetAsLastSibling();
  if (auto* panel = selectLevelObject_->GetComponent<MenuPanel>()) panel->OpenMe();
}

}  // namespace makeover
