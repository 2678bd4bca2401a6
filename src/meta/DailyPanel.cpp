/*
 * Builds the daily rewards panel and runs it from opening to claim. Create assembles the card and
 * its seven boxes, and Load numbers them. OpenMe then has each box draw itself, finds today's box
 * and shows the claim button if that day can be taken. Claiming is left to
 * BouderDaily::ClaimReward, which calls back to refresh the cash. Opening holds the menu camera
 * and CloseMe releases it, so every way out has to go through CloseMe.
 */
#include "meta/DailyPanel.h"

#include <string>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "meta/BouderDaily.h"
#include "meta/MenuUIManager.h"
#include "meta/MusicManager.h"
#include "meta/RewardedVideo.h"
#include "meta/UiBuild.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace makeover {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace ub = ui_build;

constexpr Vec2 kMiddle{0.5f, 0.5f};
constexpr Vec2 kTop{0.5f, 1};
constexpr Vec2 kBottom{0.5f, 0};
constexpr Vec2 kCardSize{980, 1500};
/// One box of the grid, and the gaps between them (the rows leave room for a box's button, which
/// stands on its lower edge).
constexpr Vec2 kBox{280, 330};
constexpr float kColumnGap = 25, kRowGap = 60;
constexpr float kGridTop = 130;
// Three boxes and two gaps make 890 across, two rows and one gap make 720 down, which fits the
// card's width of 980.
constexpr Vec2 kGridSize{3 * kBox.x + 2 * kColumnGap, 2 * kBox.y + kRowGap};
constexpr Vec2 kBigBox{kGridSize.x, 330};
constexpr Color kPlate{0.16f, 0.12f, 0.22f, 0.78f};

}  // namespace

// ---- building ----

GameObject* DailyPanel::Create(engine::Transform* parent) {
  GameObject* root = GameObject::Create("DailyPanel", parent);
  root->AddComponent<engine::RectTransform>()->StretchOverParent();
  // The menu behind is dimmed and takes no taps while the panel is open.
  ub::Fill(root, ub::kDim);
  auto* panel = root->AddComponent<DailyPanel>();
  // The order is a contract with BouderDaily::Display, which asks for frame 0 on today's box and
  // frame 1 on the others.
  panel->bouderDailySp = {ub::Sliced(kFrameTodaySprite, 48, 44), ub::Sliced(kFrameSprite, 48, 44)};

  // The cash counter where the menu shows it.
  GameObject* cash = ub::Box(&root->transform(), "BouderCash", {1, 1}, {-30, -30}, {300, 100});
  ub::Card(cash, kPlate, 40)->SetRaycastTarget(false);
  ub::Picture(ub::Box(&cash->transform(), "IconCash", {0, 0.5f}, {10, 0}, {80, 80}), "Sprites/UI/icon_cash");
  panel->cashText = ub::Label(cash, "0", 48, ub::kGold);

  GameObject* card = ub::Box(&root->transform(), "Card", kMiddle, {0, -50}, kCardSize);
  ub::Card(card, ub::kCream);
  GameObject* ribbon = ub::Box(&card->transform(), "Ribbon", kTop, {0, 70}, {720, 150});
  ub::Picture(ribbon, "Sprites/UI/popup_ribbon");
  GameObject* title = ub::Box(&ribbon->transform(), "Title", kMiddle, {0, 14}, {520, 90});
  panel->Localize(ub::Label(title, "Daily Reward", 58, Color::White()), "Daily Reward");
  ub::PictureButton(&card->transform(), "BtnClose", "Sprites/UI/btn_close", {1, 1}, {30, 30}, {110, 114},
                    [panel] { panel->BtnClose(); });

  // Days 1 to 6, three a row, in child order.
  panel->grid = ub::Box(&card->transform(), "Grid", kTop, {0, -kGridTop}, kGridSize);
  // Creation order is day order, because Load numbers the boxes by their place among the grid's
  // children.
  for (int k = 0; k < 6; ++k) {
    BouderDaily* box = BouderDaily::Create(&panel->grid->transform(), kBox, false);
    box->gameObject().SetName("BouderDaily " + std::to_string(k + 1));
    auto* rect = box->gameObject().GetComponent<engine::RectTransform>();
    // Box k = 4 falls in column 1, row 1 and stands at x 305, y -390 from the grid's top left
    // corner; y is negative because it grows upward.
    const int column = k % 3, row = k / 3;
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({0, 1});
    rect->SetPivot({0, 1});
    rect->SetAnchoredPosition({static_cast<float>(column) * (kBox.x + kColumnGap),
                               -static_cast<float>(row) * (kBox.y + kRowGap)});
  }
  // The seventh day across the card under the grid.
  BouderDaily* last = BouderDaily::Create(&card->transform(), kBigBox, true);
  last->gameObject().SetName("BouderLastest");
  auto* lastRect = last->gameObject().GetComponent<engine::RectTransform>();
  lastRect->SetAnchorMin(kTop);
  lastRect->SetAnchorMax(kTop);
  lastRect->SetPivot(kTop);
  // Below the grid by one row gap: 130 + 720 + 60 puts its top 910 under the card's. Its 330 of
  // height ends at 1240, leaving 260 of the card for the claim button.
  lastRect->SetAnchoredPosition({0, -(kGridTop + kGridSize.y + kRowGap)});
  panel->bouderLastest = last;

  panel->btnClaim = ub::PillButton(&card->transform(), "BtnClaim", "Claim", kBottom, {0, 60}, {480, 150},
                                   ub::kGreen, [panel] { panel->BtnClaim(); }, "Sprites/UI/icon_check");
  if (auto* label = panel->btnClaim->GetComponentInChildren<engine::Text>()) panel->Localize(label, "Claim");

  // Runs once all seven boxes exist, so each has its index and panel before the first opening.
  panel->Load();
  // Stays hidden until OpenMe shows it.
  root->SetActive(false);
  return root;
}

void RegisterDailyPanel() {
  // Registers the builder under the panel's path, so a load of that path runs Create.
  engine::Resources::RegisterFactory(DailyPanel::kPath,
                                     [](engine::Transform* parent) { return DailyPanel::Create(parent); });
}

void DailyPanel::Load() {
  // Starting from an empty list keeps a second call from adding the boxes twice.
  bouderDailys.clear();
  if (grid) {
    for (int i = 0; i < grid->transform().childCount(); ++i) {
      auto* box = grid->transform().GetChild(i)->gameObject().GetComponent<BouderDaily>();
      if (!box) continue;
      // The index is the number of boxes found so far, not the child's position, so a child
      // without a box leaves no gap in the days.
      box->Load(static_cast<int>(bouderDailys.size()), this);
      bouderDailys.push_back(box);
    }
  }
  if (bouderLastest) {
    // The wide box is not a child of the grid and is added by hand. Its fixed index 6 also makes
    // BouderDaily::Display leave its frame alone.
    bouderLastest->Load(6, this);
    bouderDailys.push_back(bouderLastest);
  }
}

// ---- opening and closing ----

void DailyPanel::OpenMe() {
  if (!dataController) dataController = DataManager::instance;
  SetRect();
  RefreshTexts();
  ShowOnTop();
  DisplayAll();
  // Needs DisplayAll first, which chooses currentBouderDaily.
  DisplayBtn();
  DisplayCashText();
  // CameraDrag::PanCamera checks this flag, so the room stays still behind the panel until CloseMe
  // sets it again.
  DataParamManager::moveCamDrag = false;
  MenuUIManager* menu = MenuUIManager::Instance;
  if (!dataController) return;
  // A reference into the save record, so the change from 0 to 1 below is written there directly.
  // At 0 the hand points at the claim button and the value moves on to 1; an opening that finds 1
  // passes no target for the hand.
  int& showTut = dataController->SaveData().showTut;
  if (showTut == 1) {
    if (menu) menu->DisplayHandTut(nullptr, false, false);
  } else if (showTut == 0) {
    if (menu) menu->DisplayHandTut(btnClaim, true, false);
    showTut = 1;
  }
}

void DailyPanel::DisplayAll() {
  currentBouderDaily = nullptr;
  // Box indices start at 0, so -1 matches none. Without data, or with a current day past the last
  // box, currentBouderDaily stays null and DisplayBtn hides the claim button.
  const int today = dataController ? dataController->SaveData().currentDay : -1;
  for (BouderDaily* box : bouderDailys) {
    if (!box) continue;
    box->OpenMe();
    if (box->GetIndex() == today) currentBouderDaily = box;
  }
}

void DailyPanel::DisplayBtn() {
  if (!btnClaim) return;
  const bool show = currentBouderDaily && dataController &&
                    currentBouderDaily->GetIndex() == dataController->SaveData().currentDay &&
                    currentBouderDaily->HasReward() && !currentBouderDaily->Claimed();
  btnClaim->SetActive(show);
}

// Also called by BouderDaily::ClaimReward, so the counter changes while the panel is still open.
void DailyPanel::DisplayCashText() {
  if (cashText && dataController) cashText->SetText(std::to_string(dataController->SaveData().totalCash));
}

void DailyPanel::CloseMe() {
  Hide();
  // Done before the test for a menu, so the camera is released even when there is none.
  DataParamManager::moveCamDrag = true;
  MenuUIManager* menu = MenuUIManager::Instance;
  if (!menu) return;
  menu->CheckWarningDaily();
  // At tutorial value 1, closing moves the hand on to the room button.
  if (dataController && dataController->SaveData().showTut == 1) menu->DisplayHandTut(menu->GetBtnRoom(), true, true);
}

void DailyPanel::BtnClose() {
  MusicManager::Click(0);
  CloseMe();
}

void DailyPanel::BtnClaim() {
  MusicManager::Click(0);
  // Granting comes before closing, so the day is already recorded when CloseMe calls the menu's
  // CheckWarningDaily.
  Reward();
  CloseMe();
}

void DailyPanel::Reward() {
  if (currentBouderDaily) currentBouderDaily->ClaimReward();
  // The day now counts as claimed, so this hides the button against a second press.
  DisplayBtn();
}

void DailyPanel::ShowVideoAds(std::function<void()> reward, std::string_view placement) {
  // With rewarded videos installed, the reward callback is handed over to them. Otherwise it is
  // dropped without being called: nothing is granted, and the player sees a message if a
  // DataManager exists.
  if (rewarded_video::Installed()) {
    rewarded_video::ShowVideoAds(std::move(reward), placement);
    return;
  }
  engine::Log::Warning("daily: no rewarded videos in this build; " + std::string(placement) + " is refused");
  if (DataManager::instance) DataManager::instance->ShowMessPopUp("Ads Not Available");
}

}  // namespace makeover
