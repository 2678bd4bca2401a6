/*
 * Builds and runs one slot of the option panel: the object tree is made once, and each entry
 * handed over afterwards switches prepared pieces on or off and rewrites their labels. A look is
 * found by its list position, and its saved state by the group of the current select step plus the
 * look's own index, so without a current step it reads as locked. A tap applies the look, spends
 * cash or asks for a video. A grant writes the save record and raises displayBouderSelectOption,
 * whose handler redraws the slots listening to it. The data holder and play controller are fetched
 * again before each fill, redraw and tap.
 */
#include "gameplay/SlotSelectOption.h"

#include <cmath>
#include <sstream>
#include <string>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "ads/AdsManager.h"
#include "gameplay/DragObject.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/OptionPanel.h"
#include "gameplay/OptionPanelArt.h"
#include "meta/MusicManager.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace makeover {

namespace {

using TYPERESOURCE = DataParamManager::TYPERESOURCE;
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace option_panel_art;

/// A price or a star count as the slot prints it: whole numbers without decimals, others as short as
/// they read (2.5, 2.99).
std::string GeneralNumber(float value) {
  // Seven significant digits in the default notation drop trailing zeros and hide float noise: 3.0
  // prints as 3 and 2.99 as 2.99. From 10000000 up the text turns to exponent form, 1e+07.
  std::ostringstream out;
  out.precision(7);
  out << value;
  return out.str();
}

void Show(GameObject* object, bool show) {
  if (object) object->SetActive(show);
}

void SetLabel(engine::Text* label, std::string text) {
  if (label) label->SetText(std::move(text));
}

/// The group of the current select step, or -1 when no step is current.
int CurrentGroup(const GamePlayManager* game) {
  const DragObject* step = game ? game->GetDragObj() : nullptr;
  return step ? step->GetIndexItemSelectOption() : -1;
}

// Points straight into the save record, so writing through the result changes the record itself.
// Null stands for no data holder, a negative index or one past the end of either list. Use the
// pointer at once and do not keep it across changes to those lists.
int* StateIn(DataManager* data, int group, int lookIndex) {
  if (!data || group < 0 || lookIndex < 0) return nullptr;
  auto& groups = data->SaveData().optionSave;
  if (static_cast<std::size_t>(group) >= groups.size()) return nullptr;
  auto& unlock = groups[static_cast<std::size_t>(group)].unlock;
  if (static_cast<std::size_t>(lookIndex) >= unlock.size()) return nullptr;
  return &unlock[static_cast<std::size_t>(lookIndex)];
}

}  // namespace

// ---- building ----

SlotSelectOption* SlotSelectOption::Create(engine::Transform* parent, Vec2 size) {
  GameObject* root = GameObject::Create("SlotSelectOption", parent);
  engine::RectTransform* rootRect = root->AddComponent<engine::RectTransform>();
  rootRect->SetSizeDelta(size);
  auto* slot = root->AddComponent<SlotSelectOption>();
  slot->rect = rootRect;

  // The container takes the taps over the whole slot; it draws nothing itself.
  GameObject* box = Stretched(&root->transform(), "Container");
  slot->container = box->AddComponent<engine::UiImage>();
  slot->container->SetColor({1, 1, 1, 0});
  auto* button = box->AddComponent<engine::Button>();
  button->SetTargetGraphic(slot->container);
  button->SetPressedScale(0.94f);
  button->SetPressedTint({1, 1, 1, 1});
  // The click handler holds a reference that it checks on each click instead of a raw pointer, so
  // it does nothing once that reference yields no slot.
  engine::Ref<SlotSelectOption> self(slot);
  button->onClick().Add([self] {
    if (SlotSelectOption* s = self.get()) s->BtnSelectOption();
  });
  engine::Transform* c = &box->transform();

  // Frame with the icon; the markers ride on the frame so they lift with it.
  const float frame = kSlotFrame;
  GameObject* frameObject = Box(c, "Bouder", {0.5f, 0.5f}, {0, kFrameCentreY}, {frame, frame});
  slot->bouder = frameObject->AddComponent<engine::UiImage>();
  // The order is fixed: DisplayInfoBouder picks the sprite by position, 0 for an owned look and 1
  // for the rest.
  slot->bouders = {Sliced(kFrameOwned, 48), Sliced(kFrameLocked, 48)};
  slot->bouder->SetSprite(slot->bouders[0]);
  slot->bouder->SetType(engine::UiImage::Type::Sliced);
  slot->bouder->SetRaycastTarget(false);
  engine::Transform* f = &frameObject->transform();
  // The worn look's green rim lies under the icon.
  slot->selected = Stretched(f, "Selected");
  Picture(slot->selected, "Sprites/UI/slot_frame_selected");
  GameObject* iconObject = Box(f, "Icon", {0.5f, 0.5f}, {0, 2}, {frame - 30, frame - 30});
  slot->icon = iconObject->AddComponent<engine::UiImage>();
  slot->icon->SetPreserveAspect(true);
  slot->icon->SetRaycastTarget(false);
  slot->icon->SetHideWithoutSprite(true);

  slot->get = Stretched(f, "Get");  // the plain state; nothing to draw

  slot->starMatchLevel = Box(f, "StarMatchLevel", {0, 1}, {18, -18}, {50, 50});
  Picture(slot->starMatchLevel, "Sprites/UI/icon_star");

  // The unlocked group: a green (owned) or lilac (trial) caption pill under the frame.
  slot->unlockObj = Stretched(c, "UnlockObj");
  engine::Transform* u = &slot->unlockObj->transform();
  // Both pills stand in the same place, so a redraw has to show just one of them. The ribbon is a
  // child of the trial pill and therefore appears and disappears with it.
  slot->unlockBanner = Pill(u, "UnlockBanner", {0, kPillCentreY}, {kPillWidth, kPillHeight}, kGetGreen);
  slot->tryUnlockBanner = Pill(u, "TryUnlockBanner", {0, kPillCentreY}, {kPillWidth, kPillHeight}, kTryLilac);
  // The ribbon's offset is measured from the pill it sits in, so the pill's own height is
  // subtracted to bring it to kRibbonY in the slot.
  slot->tryUnlockRequireText =
      Ribbon(&slot->tryUnlockBanner->transform(), "TryUnlockRequire", kRibbonY - kPillCentreY);
  // One caption serves both pills. It is a sibling of them and not a child, so it stays visible
  // whichever pill is on.
  slot->unlockBtnText =
      Label(Box(u, "UnlockBtnText", {0.5f, 0.5f}, {0, kPillCentreY}, {kPillWidth, kPillHeight}), "GET", 30,
            Color::White());

  // The locked group: a padlock on the frame, a caption pill, the level ribbon and the price frames.
  slot->lockObj = Stretched(c, "LockObj");
  engine::Transform* l = &slot->lockObj->transform();
  Picture(Box(l, "Padlock", {0.5f, 0.5f}, {frame / 2 - 14, kFrameCentreY + frame / 2 - 14}, {44, 44}),
          "Sprites/UI/badge_lock");
  slot->lockBanner = Pill(l, "LockBanner", {0, kPillCentreY}, {kPillWidth, kPillHeight}, kLockRose);
  slot->tryLockBanner = Pill(l, "TryLockBanner", {0, kPillCentreY}, {kPillWidth, kPillHeight}, kTryLilac);
  slot->tryLockRequireText =
      Ribbon(&slot->tryLockBanner->transform(), "TryLockRequire", kRibbonY - kPillCentreY);
  slot->lockBtnText = Label(Box(l, "LockBtnText", {0.5f, 0.5f}, {0, kPillCentreY}, {kPillWidth, kPillHeight}),
                            "GET", 30, Color::White());
  // The four price badges share this spot, which works because a redraw shows at most one of them.
  const Vec2 badgeAt{0, kBadgeCentreY};
  // The width follows the height at 140 to 64, so a height of 32 would give a width of 70.
  slot->bouderCash = Box(l, "BouderCash", {0.5f, 0.5f}, badgeAt, {kBadgeHeight * 140 / 64, kBadgeHeight});
  Picture(slot->bouderCash, "Sprites/UI/badge_cash");
  slot->numberCashText =
      Label(Box(&slot->bouderCash->transform(), "NumberCash", {1, 0.5f}, {-6, 0}, {56, 40}), "0", 26, kInk);
  slot->bouderStar = Box(l, "BouderStar", {0.5f, 0.5f}, badgeAt, {kBadgeHeight * 140 / 64, kBadgeHeight});
  Picture(slot->bouderStar, "Sprites/UI/badge_star");
  slot->numberStarText =
      Label(Box(&slot->bouderStar->transform(), "NumberStar", {1, 0.5f}, {-6, 0}, {56, 40}), "0", 26, kInk);
  // With ads switched off the video icon hides and the look reads as free.
  slot->bouderVideo =
      Pill(l, "BouderVideo", badgeAt, {kBadgeHeight * 100 / 64, kBadgeHeight - 4}, kVideoOrange);
  Label(slot->bouderVideo, "FREE", 22, Color::White());
  slot->iconVideo = Stretched(&slot->bouderVideo->transform(), "IconVideo");
  auto* videoRect = slot->iconVideo->GetComponent<engine::RectTransform>();
  // The pill is 4 units lower than the other badges; 2 more units at the bottom and 2 at the top
  // bring the picture back to the full kBadgeHeight.
  videoRect->SetOffsetMin({0, -2});
  videoRect->SetOffsetMax({0, 2});
  Picture(slot->iconVideo, "Sprites/UI/badge_video");
  slot->bouderIAP = Box(l, "BouderIAP", {0.5f, 0.5f}, badgeAt, {kBadgeHeight * 140 / 64, kBadgeHeight});
  Picture(slot->bouderIAP, "Sprites/UI/badge_iap");
  Label(Box(&slot->bouderIAP->transform(), "Shop", {1, 0.5f}, {-6, 0}, {56, 40}), "SHOP", 20, kInk);
  return slot;
}

// ---- data ----

bool SlotSelectOption::LevelReached(const std::vector<int>& unlockLevel, int level) {
  // Levels count from 1 and the record from 0, so level 3 reads entry 2. A level of 0 or less asks
  // for nothing, and a level past the end of the record counts as not reached.
  if (level <= 0) return true;
  const auto at = static_cast<std::size_t>(level - 1);
  return at < unlockLevel.size() && unlockLevel[at] != 0;
}

// The result points into the data holder's list and is looked up again on each use, because the
// list can change while the slot keeps its position.
const GetInfoSelectOption* SlotSelectOption::Look() const {
  if (!dataController || index < 0) return nullptr;
  const auto& list = dataController->GetInfoSelectOption();
  if (static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return &list[static_cast<std::size_t>(index)];
}

int SlotSelectOption::SavedState() const {
  // Two different numbers are at work: the slot's position finds the look in the list, and the
  // look's own index finds its state within the step's group.
  const GetInfoSelectOption* look = Look();
  const int* state = look ? StateIn(dataController, CurrentGroup(gameController), look->index) : nullptr;
  return state ? *state : 0;
}

// A look counts as worn when the current step's chosen skin index equals the look's index; with no
// look or no step the answer is false.
bool SlotSelectOption::IsCurrentLook() const {
  const GetInfoSelectOption* look = Look();
  const DragObject* step = gameController ? gameController->GetDragObj() : nullptr;
  return look && step && look->index == step->GetIndexSkinSelectOption();
}

// Either pointer can come out null, so the code that uses them has to check first.
void SlotSelectOption::TakeInstances() {
  dataController = DataManager::instance;
  gameController = GamePlayManager::Instance;
}

void SlotSelectOption::SetData(std::optional<int> entry) {
  // Taken even for no entry: the panel outlives the play scene's controller, and a slot left with
  // the last scene's controller must not read it on its next redraw.
  TakeInstances();
  // Only the container is switched here, and an empty entry returns before the index changes, so a
  // hidden slot still holds its previous position.
  if (container) container->gameObject().SetActive(entry.has_value());
  if (!entry) return;
  index = *entry;
  // Hiding the icon uncovers the FREE label beneath it. Without a data holder the icon stays on.
  Show(iconVideo, !(dataController && dataController->AnAds()));
  const GetInfoSelectOption* look = Look();
  if (!look) {
    // The list changed under the panel; a slot with nothing to show must not offer anything.
    engine::Log::Warning("option slot: no look at list position " + std::to_string(index));
    if (container) container->gameObject().SetActive(false);
    return;
  }
  ActiveMe(look->infoOptionData.sprite);
}

void SlotSelectOption::ActiveMe(std::string_view sprite) {
  if (icon) icon->SetSprite(sprite);
  const GetInfoSelectOption* look = Look();
  const auto& catalogue = DataParamManager::createLevel.info;
  const int at = DataParamManager::currentLevel;
  // The look names its level and the catalogue is read at the current level's position, so it is
  // the prefab number there that must match, not the position. A current level outside the
  // catalogue shows no star.
  const bool levelLook = look && at >= 0 && static_cast<std::size_t>(at) < catalogue.size() &&
                         look->infoOptionData.level == catalogue[static_cast<std::size_t>(at)].prefab;
  Show(starMatchLevel, levelLook);
  DisplayInfoBouder();
  // Activated last, so the slot already shows its new entry when it appears.
  gameObject().SetActive(true);
}

// Clears each state marker first and then turns on those that apply, so nothing from a recycled
// entry can linger. Two questions decide the result: whether the saved state is nonzero and
// whether the look's level is reached.
void SlotSelectOption::DisplayInfoBouder() {
  TakeInstances();
  for (GameObject* o : {bouderIAP, bouderCash, bouderVideo, bouderStar, selected, get, lockObj, unlockObj,
                        tryLockBanner, lockBanner, tryUnlockBanner, unlockBanner})
    Show(o, false);
  const GetInfoSelectOption* look = Look();
  // By now everything is hidden, so a slot without a look or data shows no offer.
  if (!look || !dataController) return;
  const OptionData::Info& info = look->infoOptionData;
  const bool reached = LevelReached(dataController->SaveData().unlockLevel, info.level);
  auto frame = [this](std::size_t i) {
    if (bouder && i < bouders.size()) bouder->SetSprite(bouders[i]);
  };
  const std::string requires_ = "Lv. " + std::to_string(info.level);

  // The saved value is tested only for being nonzero; the level decides between GET and TRY. A
  // look stored as 1 (trial) therefore shows GET and the owned frame as soon as its level is
  // reached.
  if (SavedState() != 0) {
    if (reached) {
      SetLabel(unlockBtnText, "GET");
      Show(unlockBanner, true);
      frame(0);
    } else {
      SetLabel(unlockBtnText, "TRY");
      SetLabel(tryUnlockRequireText, requires_);
      Show(tryUnlockBanner, true);
      frame(1);
    }
    Show(unlockObj, true);
  } else {
    Show(lockObj, true);
    frame(1);
    if (reached) {
      SetLabel(lockBtnText, "GET");
      Show(lockBanner, true);
      switch (info.typeUnlock) {
        case TYPERESOURCE::CASH:
          // Cash equal to the price is enough. At a price of 100, a player with 120 sees the price
          // and one with 80 sees the video badge. BtnSelectOption makes the same comparison, and
          // the two must stay alike so that the badge tells what a tap will do.
          if (info.price <= static_cast<float>(dataController->SaveData().totalCash)) {
            SetLabel(numberCashText, GeneralNumber(info.price));
            Show(bouderCash, true);
          } else {
            Show(bouderVideo, true);
          }
          break;
        case TYPERESOURCE::VIDEO:
          Show(bouderVideo, true);
          break;
        case TYPERESOURCE::IAP:
          Show(bouderIAP, true);
          break;
        case TYPERESOURCE::STAR:
          SetLabel(numberStarText, GeneralNumber(info.price));
          Show(bouderStar, true);
          break;
        case TYPERESOURCE::NONE:
          break;
      }
    } else {
      SetLabel(lockBtnText, "TRY");
      SetLabel(tryLockRequireText, requires_);
      Show(tryLockBanner, true);
      Show(bouderVideo, true);
    }
  }

  if (bouder) {
    engine::Transform& t = bouder->transform();
    if (IsCurrentLook()) {
      // The lift is a set height and not an addition, so repeated redraws do not raise the frame
      // further. The icon and markers are its children and move with it.
      t.SetLocalPosition({t.localPosition().x, 20, 0});
      Show(get, false);
      Show(selected, true);
    } else {
      t.SetLocalPosition({0, 0, 0});
      Show(get, true);
      Show(selected, false);
    }
  }
}

// ---- the button ----

void SlotSelectOption::BtnSelectOption() {
  TakeInstances();
  const GetInfoSelectOption* look = Look();
  if (!look || !dataController) return;
  // A tap on the worn look ends here, before the click sound and the scroll.
  if (IsCurrentLook()) return;
  MusicManager::Click(0);
  if (engine::GameObject* panelObject = dataController->GetOptionPanel()) {
    if (auto* panel = panelObject->GetComponent<OptionPanel>()) panel->AutoScroll(index);
  }
  // Both trial and owned looks are applied at no cost. Raising the event lets the slot that was
  // worn until now drop its mark while this one gains it.
  if (SavedState() != 0) {
    if (gameController) gameController->ChangeSkinForSelectOption(look->index);
    DataParamManager::displayBouderSelectOption.Raise();
    return;
  }
  const OptionData::Info& info = look->infoOptionData;
  const bool reached = LevelReached(dataController->SaveData().unlockLevel, info.level);
  switch (info.typeUnlock) {
    case TYPERESOURCE::VIDEO:
      OfferVideo();
      break;
    case TYPERESOURCE::NONE:
      if (!reached) OfferVideo();
      break;
    case TYPERESOURCE::CASH:
      // Cash buys a look only once its level is reached; otherwise, or when cash is short, the tap
      // leads to a video. With 250 cash and a price of 100, AddCash receives -100 and the look is
      // granted at once.
      if (reached && info.price <= static_cast<float>(dataController->SaveData().totalCash)) {
        dataController->AddCash(-static_cast<int>(std::trunc(info.price)));
        Reward();
      } else {
        OfferVideo();
      }
      break;
    case TYPERESOURCE::IAP:
      dataController->ShowMessPopUp("Not Available");
      break;
    case TYPERESOURCE::STAR:
      break;
  }
}

void SlotSelectOption::OfferVideo() {
  // The grant is fixed before the ad is requested, and without a look or a current step no video
  // is started.
  std::optional<Grant> grant = CurrentGrant();
  if (!grant) return;
  if (!AdsManager::instance) {
    engine::Log::Warning("option slot: no ad manager; the look stays locked");
    if (dataController) dataController->ShowMessPopUp("Ads Not Available");
    return;
  }
  // The callback carries its own copy of the grant and calls a static method, so it does not touch
  // this slot, which may be showing another look or be gone when the video ends.
  AdsManager::instance->ShowVideoAds([g = *grant] { GrantLook(g); }, "UnlockOption");
}

// ---- granting ----

std::optional<SlotSelectOption::Grant> SlotSelectOption::CurrentGrant() const {
  // Gathers all that GrantLook needs while look and step are known to belong together.
  const GetInfoSelectOption* look = Look();
  const int group = CurrentGroup(gameController);
  if (!look || group < 0) return std::nullopt;
  return Grant{group, look->index, look->infoOptionData.level};
}

void SlotSelectOption::Reward() {
  if (std::optional<Grant> grant = CurrentGrant()) GrantLook(*grant);
}

// Fetches the instances anew because it can run long after the tap, from the video's callback. The
// level is judged now and not at the tap: a look of level 5 is stored as 2 if entry 4 of the level
// record is nonzero, else as 1.
void SlotSelectOption::GrantLook(const Grant& grant) {
  DataManager* data = DataManager::instance;
  int* state = StateIn(data, grant.group, grant.lookIndex);
  if (!state) {
    engine::Log::Warning("option slot: no saved state for look " + std::to_string(grant.lookIndex) +
                         " of group " + std::to_string(grant.group));
    return;
  }
  *state = LevelReached(data->SaveData().unlockLevel, grant.level) ? 2 : 1;
  // The look goes on the character only while its step is still the current one.
  GamePlayManager* game = GamePlayManager::Instance;
  if (game && CurrentGroup(game) == grant.group) game->ChangeSkinForSelectOption(grant.lookIndex);
  // Raised even when the look was not put on, since its saved state has changed and the panel must
  // show it.
  DataParamManager::displayBouderSelectOption.Raise();
}

// ---- refreshes ----

void SlotSelectOption::OnEnable() {
  if (refreshId_ == 0)
    refreshId_ = DataParamManager::displayBouderSelectOption.Add([this] { DisplayInfoBouder(); });
}

void SlotSelectOption::OnDisable() {
  if (refreshId_ != 0) DataParamManager::displayBouderSelectOption.Remove(refreshId_);
  // Resetting the id makes a second call harmless, as when OnDestroy follows a normal disable.
  refreshId_ = 0;
}

void SlotSelectOption::OnDestroy() { OnDisable(); }

}  // namespace makeover
