/*
 * Builds the result panel in code and runs its payout. Create lays out a hidden tree and keeps
 * pointers to the parts that change later, and OpenMe resets the state and shows it. A reward
 * button then adds the cash and calls FlyFrom, whose end leads through EndFlyCash and DelayEndCash
 * to the rating popup or to NextScene. The buttons share afterWatchAds as their lock and cashEarn
 * as the amount to pay.
 */
#include "gameplay/ResultPanel.h"

#include <string>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "ads/AdsManager.h"
#include "gameplay/GamePlayUIManager.h"
#include "meta/MusicManager.h"
#include "meta/ObjectPoolManagerHaveScript.h"
#include "meta/UIParent.h"
#include "meta/UiBuild.h"
#include "meta/UnitParent.h"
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

constexpr Color kPlate{0.16f, 0.12f, 0.22f, 0.82f};
constexpr Color kTitle{0.55f, 0.22f, 0.45f, 1};

// The reward fly of both payouts: five icons, a short jump aside, half a second's pause, then to the
// counter at a tenth of a second per world unit.
constexpr int kFlyIcons = 5;
constexpr float kFlyPause = 0.5f;
constexpr float kFlySecondsPerUnit = 0.1f;

engine::Text* CoinAmount(GameObject* parent, const char* name, GameObject*& icon, int fontSize, Color colour) {
  const Vec2 size = parent->GetComponent<engine::RectTransform>()->sizeDelta();
  const float side = size.y * 0.7f;
  icon = ub::Box(&parent->transform(), name, {0, 0.5f}, {size.y * 0.25f, 0}, {side, side});
  ub::Picture(icon, "Sprites/UI/icon_cash");
  GameObject* text = ub::Box(&parent->transform(), "Amount", {1, 0.5f}, {-size.y * 0.2f, 0},
                             {size.x - side - size.y * 0.6f, size.y});
  engine::Text* label = ub::Label(text, "0", fontSize, colour);
  return label;
}

}  // namespace

// Builds the whole tree and returns its root, still inactive. The button handlers hold the plain
// panel pointer, as the buttons stand under the same root that carries the panel.
GameObject* ResultPanel::Create(engine::Transform* parent) {
  GameObject* root = ub::Stretched(parent, "ResultPanel");
  auto* panel = root->AddComponent<ResultPanel>();
  engine::Transform* top = &root->transform();

  // The top bar: home and settings at the left, the cash counter and the share button at the right.
  ub::RoundButton(top, "BtnHome", "Sprites/UI/icon_home", {0, 1}, {30, -30}, 120, ub::kOrange,
                  [panel] { panel->BtnHome(); });
  ub::RoundButton(top, "BtnSetting", "Sprites/UI/icon_settings", {0, 1}, {170, -30}, 120, ub::kLilac,
                  [panel] { panel->BtnSetting(); });
  GameObject* cash = ub::Box(top, "BouderCash", {1, 1}, {-30, -30}, {300, 110});
  ub::Card(cash, kPlate, 40)->SetRaycastTarget(false);
  // The counter's icon is not needed later, but CoinAmount must have somewhere to put it.
  GameObject* counterIcon = nullptr;
  panel->cashText = CoinAmount(cash, "IconCash", counterIcon, 50, ub::kGold);
  ub::RoundButton(top, "BtnShare", "Sprites/UI/icon_share", {1, 1}, {-30, -170}, 120, ub::kPink,
                  [panel] { panel->BtnShare(); });

  // The title over the finished look.
  GameObject* ribbon = ub::Box(top, "Ribbon", {0.5f, 1}, {0, -330}, {760, 158});
  ub::Picture(ribbon, "Sprites/UI/popup_ribbon");
  GameObject* title = ub::Box(&ribbon->transform(), "Title", {0.5f, 0.5f}, {0, 14}, {560, 96});
  panel->Localize(ub::Label(title, "Level Complete!", 56, Color::White()), "Level Complete!");
  for (int i = 0; i < 3; ++i) {
    // Gives -150, 0 and 150. The middle star is larger, 150 against 120, and its offset is 20
    // further down.
    const float x = -150.0f + 150.0f * static_cast<float>(i);
    GameObject* star = ub::Box(top, "Star" + std::to_string(i), {0.5f, 1}, {x, i == 1 ? -470.0f : -450.0f},
                               {i == 1 ? 150.0f : 120.0f, i == 1 ? 150.0f : 120.0f});
    ub::Picture(star, "Sprites/UI/star_big");
  }

  // The reward card at the bottom.
  GameObject* card = ub::Box(top, "Card", {0.5f, 0}, {0, 40}, {900, 560});
  auto* cardImage = card->AddComponent<engine::UiImage>();
  cardImage->SetSprite(ub::Sliced("Sprites/UI/result_card", 80, 60));
  cardImage->SetType(engine::UiImage::Type::Sliced);
  GameObject* burst = ub::Box(&card->transform(), "Burst", {0.5f, 1}, {0, 120}, {520, 520});
  ub::Picture(burst, "Sprites/UI/result_burst");
  GameObject* heading = ub::Box(&card->transform(), "Heading", {0.5f, 1}, {0, -40}, {700, 80});
  panel->Localize(ub::Label(heading, "Your reward", 48, kTitle), "Your reward");
  GameObject* reward = ub::Box(&card->transform(), "Reward", {0.5f, 1}, {0, -130}, {460, 130});
  auto* plate = reward->AddComponent<engine::UiImage>();
  plate->SetSprite(ub::Sliced("Sprites/UI/reward_plate", 60, 55));
  plate->SetType(engine::UiImage::Type::Sliced);
  GameObject* rewardIcon = nullptr;
  panel->rewardCashText = CoinAmount(reward, "IconCash", rewardIcon, 64, Color::White());

  // The caption is empty because the video icon, the multiplier and the amount are added as
  // children instead.
  panel->btnWatchAds = ub::PillButton(&card->transform(), "BtnWatchAds", "", {0.5f, 0}, {0, 150}, {640, 150},
                                      ub::kOrange, [panel] { panel->BtnWatchAds(); });
  engine::Transform* video = &panel->btnWatchAds->transform();
  ub::Picture(ub::Box(video, "IconVideo", {0, 0.5f}, {44, 6}, {96, 96}), "Sprites/UI/icon_video_big");
  GameObject* x3 = ub::Box(video, "X3", {0, 0.5f}, {150, 6}, {130, 100});
  // Fixed text: it has to agree with the factor 3 used in both OpenMe and RewardWatchAds.
  ub::Label(x3, "x3", 60, Color::White());
  GameObject* x3Amount = ub::Box(video, "Claim", {1, 0.5f}, {-40, 6}, {330, 110});
  panel->claimX3Text = CoinAmount(x3Amount, "IconCashX3", panel->iconCashX3, 60, Color::White());

  panel->btnNoThank = ub::PillButton(&card->transform(), "BtnNoThank", "", {0.5f, 0}, {0, 30}, {360, 104},
                                     ub::kLilac, [panel] { panel->BtnNoThank(); });
  GameObject* plain = ub::Box(&panel->btnNoThank->transform(), "Claim", {0.5f, 0.5f}, {0, 4}, {260, 90});
  GameObject* plainIcon = nullptr;
  engine::Text* plainAmount = CoinAmount(plain, "IconCashNoTank", plainIcon, 44, Color::White());
  // Written once from kReward, as no member keeps this label. OpenMe does not refresh it, so a
  // reward that varied by level would need the label stored.
  plainAmount->SetText(std::to_string(kReward));
  panel->iconCashNoTank = plainIcon;

  root->SetActive(false);
  return root;
}

// Ties the template path to Create, so asking the resources for that path builds the panel in
// code. It has to run before the panel is first requested.
void RegisterResultPanel() {
  engine::Resources::RegisterFactory(ResultPanel::kTemplatePath,
                                     [](engine::Transform* parent) { return ResultPanel::Create(parent); });
}

// ---- opening ----

void ResultPanel::OpenMe() {
  SetRect();
  // Hidden at every opening and brought back by DelayShowBtnNoThank, so the video offer stands
  // alone for a while.
  if (btnNoThank) btnNoThank->SetActive(false);
  dataController = DataManager::instance;
  // RewardWatchAds triples this member in place, so without the reset a panel opened again after a
  // video would start from 750.
  cashEarn = kReward;
  afterWatchAds = false;
  RefreshTexts();
  gameObject().SetActive(true);
  // Shows the saved total as it stands before the payout. The counter is also handed to the fly in
  // FlyFrom as its target.
  if (cashText && dataController) cashText->SetText(std::to_string(dataController->SaveData().totalCash));
  StartRoutine(DelayShowBtnNoThank());
  if (dataController)
    if (GameObject* touch = dataController->GetEffectTouch()) touch->SetActive(true);
  if (rewardCashText) rewardCashText->SetText(std::to_string(cashEarn));
  if (claimX3Text) claimX3Text->SetText(std::to_string(3 * cashEarn));
}

engine::Routine ResultPanel::DelayShowBtnNoThank() {
  co_await DataParamManager::GETTIME2S;
  if (btnNoThank) btnNoThank->SetActive(true);
}

// ---- payouts ----

void ResultPanel::FlyFrom(GameObject* icon) {
  ObjectPoolManagerHaveScript* pools = ObjectPoolManagerHaveScript::Instance;
  // The fly may outlast the panel, so its callback goes through this reference and does nothing
  // once the panel is gone.
  engine::Ref<ResultPanel> self(this);
  if (!pools) {
    engine::Log::Warning("result: no effect pools; the cash goes on without its fly");
    // The cash was added before the fly began, so the flow can go straight on; returning without
    // this call would leave the player on a locked panel.
    EndFlyCash();
    return;
  }
  // With no icon the fly starts from the world origin.
  const engine::Vec3 from = icon ? EffectWorldPosition(*icon) : engine::Vec3{};
  pools->SpawnResources(ObjectPoolManagerHaveScript::CASH, {from.x, from.y}, {1, 1}, cashText, kFlyIcons, false,
                        kFlyPause, kFlySecondsPerUnit, [self] {
                          if (ResultPanel* panel = self.get()) panel->EndFlyCash();
                        });
}

// Pays the plain reward. The cash is added before the icons fly, so the amount does not depend on
// the animation finishing.
void ResultPanel::BtnNoThank() {
  if (afterWatchAds) return;
  MusicManager::Click(0);
  if (dataController) dataController->AddCash(cashEarn);
  afterWatchAds = true;
  FlyFrom(iconCashNoTank);
}

void ResultPanel::BtnWatchAds() {
  if (afterWatchAds) return;
  MusicManager::Click(2);
  AdsManager* ads = AdsManager::instance;
  if (ads && ads->CheckVideoReady()) {
    // Locked before the video starts, so neither the plain reward nor the home button can pay
    // while it runs.
    afterWatchAds = true;
    engine::Ref<ResultPanel> self(this);
    ads->ShowVideoAds(
        [self] {
          if (ResultPanel* panel = self.get()) panel->RewardWatchAds();
        },
        "X3Cash");
    return;
  }
  // With no video ready the lock stays open, and the player can still take the plain reward or go
  // home.
  afterWatchAds = false;
  if (dataController) dataController->ShowMessPopUp("Ads Not Available");
}

// Runs when the ad manager grants the reward, and does not test the lock because BtnWatchAds has
// already set it. It changes cashEarn itself, 250 to 750, so it must run once per opening: a
// second call would pay 2250.
void ResultPanel::RewardWatchAds() {
  cashEarn = 3 * cashEarn;
  if (dataController) dataController->AddCash(cashEarn);
  FlyFrom(iconCashX3);
}

// Reached from the fly's callback and directly from FlyFrom when there are no pools, so both ways
// end with the same delay.
void ResultPanel::EndFlyCash() { StartRoutine(DelayEndCash()); }

engine::Routine ResultPanel::DelayEndCash() {
  co_await DataParamManager::GETTIME0_5S;
  // currentLevel counts from 0, so 1 is the second level. The flag is set before the popup is
  // asked for, which means the player is not asked again even after closing it without rating.
  if (dataController && !dataController->SaveData().rated && DataParamManager::currentLevel == 1) {
    dataController->SaveData().rated = true;
    if (UIParent* hud = Owner()) {
      // The popup leaves the level when it closes.
      hud->ShowRatingPopUp();
      co_return;
    }
  }
  NextScene();
}

// ---- leaving ----

const char* ResultPanel::AdvanceLevel() {
  const int levels = DataManager::instance
                         ? static_cast<int>(DataManager::instance->GetLevelData().infoLevel.size())
                         : static_cast<int>(DataParamManager::createLevel.info.size());
  // With ten levels, index 8 becomes 9 and gives "Play", while 9 stays and gives "Menu". The
  // counts were cast to int above, so an empty list makes the limit -1 and leads to the menu,
  // where an unsigned size would wrap round.
  if (DataParamManager::currentLevel < levels - 1) {
    ++DataParamManager::currentLevel;
    return "Play";
  }
  return "Menu";
}

void ResultPanel::NextScene() {
  // The owner is checked first because AdvanceLevel changes currentLevel; without a screen to
  // leave through, the index must not move.
  UIParent* hud = Owner();
  if (!hud) {
    engine::Log::Error("result: no screen to leave the level through");
    return;
  }
  hud->ShowLoadingPanel(AdvanceLevel());
}

// Going home still pays the plain reward, but with no fly, since the loading panel is already
// coming up. Setting the lock afterwards stops a second press from paying again.
void ResultPanel::BtnHome() {
  if (afterWatchAds) return;
  MusicManager::Click(0);
  if (UIParent* hud = Owner()) hud->ShowLoadingPanel("Menu");
  if (dataController) dataController->AddCash(cashEarn);
  afterWatchAds = true;
}

// Tests the lock without setting it, so the reward can still be taken once the settings are
// closed.
void ResultPanel::BtnSetting() {
  if (afterWatchAds) return;
  MusicManager::Click(0);
  if (UIParent* hud = Owner()) hud->ShowSettingPopUp();
}

void ResultPanel::BtnShare() {
  if (afterWatchAds) return;
  if (GamePlayUIManager* hud = GamePlayUIManager::Instance) hud->BtnShareAnother();
}

}  // namespace makeover
