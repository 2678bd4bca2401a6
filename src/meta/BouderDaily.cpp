/*
 * Builds one day's box from code, fills it from the daily table and the save record, and grants
 * the day's gifts. Create assembles the widgets, Load gives the box its day and panel, and the
 * first OpenMe copies the day's looks and draws them through Display. Load has to come before
 * OpenMe, because the looks are copied by day index and only once. ClaimReward is the single place
 * where a day is granted; the panel's claim button reaches it directly, the box's own button
 * through a rewarded video.
 */
#include "meta/BouderDaily.h"

#include <string>

#include "core/DataManager.h"
#include "meta/DailyPanel.h"
#include "meta/MusicManager.h"
#include "meta/UiBuild.h"
#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace makeover {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace ub = ui_build;

/// The most looks a day shows.
constexpr int kIconSlots = 3;
// White at 55% opacity, so the claimed day stays readable under the stamp.
constexpr Color kVeil{1, 1, 1, 0.55f};

// Accepts null, so drawing code can switch optional parts without testing each one.
void Show(GameObject* object, bool show) {
  if (object) object->SetActive(show);
}

}  // namespace

// ---- building ----

BouderDaily* BouderDaily::Create(engine::Transform* parent, Vec2 size, bool big) {
  GameObject* root = GameObject::Create("BouderDaily", parent);
  auto* rect = root->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta(size);
  auto* box = root->AddComponent<BouderDaily>();

  box->bouderAllImg = root->AddComponent<engine::UiImage>();
  box->bouderAllImg->SetSprite(big ? ub::Sliced(DailyPanel::kFrameBigSprite, 56, 56)
                                   : ub::Sliced(DailyPanel::kFrameSprite, 48, 44));
  box->bouderAllImg->SetType(engine::UiImage::Type::Sliced);
  // The frame is decoration; it must not take presses meant for the buttons.
  box->bouderAllImg->SetRaycastTarget(false);

  GameObject* day = ub::Box(&root->transform(), "DayText", {0.5f, 1}, {0, -22}, {size.x - 40, 60});
  box->dayText = ub::Label(day, "", big ? 50 : 42, ub::kInk);

  box->iconSize_ = big ? 150 : 118;
  box->iconGap_ = big ? 40 : 10;
  GameObject* icons = ub::Box(&root->transform(), "Icons", {0.5f, 0.5f}, {0, big ? 0.0f : 6.0f},
                              {size.x - 30, box->iconSize_});
  // The slots all start in the middle of the row; ArrangeIcons spreads them once Display knows how
  // many are in use.
  for (int k = 0; k < kIconSlots; ++k) {
    GameObject* slot = ub::Box(&icons->transform(), "IconReward " + std::to_string(k), {0.5f, 0.5f}, {0, 0},
                               {box->iconSize_, box->iconSize_});
    auto* image = slot->AddComponent<engine::UiImage>();
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false);
    image->SetHideWithoutSprite(true);
    box->iconRewardImg.push_back(image);
  }

  GameObject* reward = ub::Box(&root->transform(), "Reward", {0.5f, 0}, {0, big ? 34.0f : 40.0f}, {220, 58});
  ub::Picture(ub::Box(&reward->transform(), "IconCash", {0, 0.5f}, {0, 0}, {56, 56}), "Sprites/UI/icon_cash");
  GameObject* amount = ub::Box(&reward->transform(), "Amount", {1, 0.5f}, {0, 0}, {156, 58});
  box->rewardText = ub::Label(amount, "", big ? 48 : 42, ub::kInk);
  box->rewardText->SetAlignment(engine::TextAnchor::MiddleLeft);

  // The stamp over a claimed day: a light veil and the green tick.
  box->doneObj = ub::Stretched(&root->transform(), "DoneObj");
  GameObject* veil = ub::Stretched(&box->doneObj->transform(), "Veil");
  // Inside the frame's rim, with its rounded corners.
  veil->GetComponent<engine::RectTransform>()->SetOffsetMin({12, 12});
  veil->GetComponent<engine::RectTransform>()->SetOffsetMax({-12, -10});
  ub::Card(veil, kVeil, 34)->SetRaycastTarget(false);
  ub::Picture(ub::Box(&box->doneObj->transform(), "Stamp", {0.5f, 0.5f}, {0, 0}, {150, 150}),
              DailyPanel::kDoneSprite);

  // A missed day's video button stands on the box's lower edge.
  engine::Ref<BouderDaily> self(box);
  box->btnClaimReward = ub::PillButton(&root->transform(), "BtnClaimReward", "Claim", {0.5f, 0}, {0, -34},
                                       {230, 92}, ub::kOrange,
                                       [self] {
                                         // The button holds a Ref instead of the raw pointer, so a
                                         // press that arrives after the box is gone finds null and
                                         // does nothing.
                                         if (BouderDaily* b = self.get()) b->BtnClaimReward();
                                       },
                                       "Sprites/UI/icon_video");
  // Button and stamp stay off until Display has compared the box's day with the record.
  box->btnClaimReward->SetActive(false);
  box->doneObj->SetActive(false);
  return box;
}

// Only stores the values and redraws nothing, so it must run before the first OpenMe.
void BouderDaily::Load(int dayIndex, DailyPanel* panel) {
  index = dayIndex;
  myPanel = panel;
}

// ---- data ----

bool BouderDaily::HasReward() const {
  // False while the box has no data holder, so callers may index infoDaily without further checks
  // once this returns true.
  return dataController && index >= 0 &&
         static_cast<std::size_t>(index) < dataController->GetDailyData().infoDaily.size();
}

// The claim list may be shorter than the week: with two entries, index 4 lies past the end and
// reads as not claimed. ClaimReward lengthens the list when such a day is granted.
bool BouderDaily::Claimed() const {
  if (!dataController || index < 0) return false;
  const std::vector<bool>& claims = dataController->SaveData().dailySave.takeReward;
  return static_cast<std::size_t>(index) < claims.size() && claims[static_cast<std::size_t>(index)];
}

// A set dataController doubles as the "already opened" mark, so later calls return here and do not
// redraw. If no DataManager exists yet, the pointer stays null and the next opening tries again.
void BouderDaily::OpenMe() {
  if (dataController) return;
  dataController = DataManager::instance;
  if (!dataController) return;
  typeOption.clear();
  indexOption.clear();
  if (HasReward()) {
    for (const auto& look : dataController->GetDailyData().infoDaily[static_cast<std::size_t>(index)].info) {
      // The two lists run in parallel: entry k of both together names one look, so they must be
      // filled in step.
      typeOption.push_back(look.typeOption);
      indexOption.push_back(look.indexOption);
    }
  } else {
    engine::Log::Warning("daily: day " + std::to_string(index + 1) + " has no entry in the daily table; its box is empty");
  }
  // Runs even for a day without a table entry, so its label and frame are still drawn.
  Display();
}

void BouderDaily::Display() {
  if (!dataController) return;
  const auto& groups = dataController->GetOptionData().infoItemSelectOption;
  int shown = 0;
  // Walks the slots, not the looks: unused slots are switched off, and a look beyond the last slot
  // gets no icon although ClaimReward still grants it.
  for (std::size_t k = 0; k < iconRewardImg.size(); ++k) {
    engine::UiImage* slot = iconRewardImg[k];
    if (!slot) continue;
    std::string sprite;
    if (k < indexOption.size() && k < typeOption.size()) {
      const int type = typeOption[k], look = indexOption[k];
      // Negative values are ruled out before the casts, since -1 as a size_t would turn into a
      // huge index. The group is checked before its option list is read.
      if (type >= 0 && static_cast<std::size_t>(type) < groups.size() && look >= 0 &&
          static_cast<std::size_t>(look) < groups[static_cast<std::size_t>(type)].infoOption.size()) {
        sprite = groups[static_cast<std::size_t>(type)].infoOption[static_cast<std::size_t>(look)].sprite;
      } else {
        engine::Log::Warning("daily: day " + std::to_string(index + 1) + " names look " + std::to_string(look) +
                             " of option group " + std::to_string(type) + ", which the option table lacks");
      }
    }
    // An inactive slot is how ArrangeIcons knows to leave it out of the row.
    slot->gameObject().SetActive(!sprite.empty());
    if (sprite.empty()) continue;
    slot->SetSprite(sprite);
    slot->SetPreserveAspect(true);
    ++shown;
  }
  // Has to follow the loop, because it needs the final count and reads each slot's active state.
  ArrangeIcons(shown);

  // currentDay counts from zero like index: with currentDay 2 the third box reads "TODAY" and the
  // fourth, index 3, reads "DAY 4".
  const int today = dataController->SaveData().currentDay;
  const bool claimed = Claimed();
  const std::vector<engine::SpritePtr>* frames = myPanel ? &myPanel->GetBouderDailySp() : nullptr;
  // Picks from the panel's frame list, where DailyPanel::Create puts today's frame at 0 and the
  // ordinary one at 1. With no panel or no such picture, the present frame stays.
  auto frame = [&](std::size_t which) {
    // The seventh box keeps the frame it was made with.
    if (index == 6 || !bouderAllImg || !frames || frames->size() <= which || !(*frames)[which]) return;
    bouderAllImg->SetSprite((*frames)[which]);
  };
  if (dayText) dayText->SetText(index == today ? "TODAY" : "DAY " + std::to_string(index + 1));
  // Today's box offers no button of its own; the panel's large claim button grants it.
  if (index == today) {
    Show(btnClaimReward, false);
    Show(doneObj, false);
    frame(0);
  } else if (index < today) {
    // A passed day shows one of three states: claimed gives the stamp, missed with a table entry
    // gives the video button, and missed without an entry gives neither.
    Show(btnClaimReward, !claimed && HasReward());
    Show(doneObj, claimed);
    frame(1);
  } else {
    Show(btnClaimReward, false);
    Show(doneObj, false);
    frame(1);
  }
  if (rewardText) {
    rewardText->SetText(HasReward() ? std::to_string(
                                          dataController->GetDailyData().infoDaily[static_cast<std::size_t>(index)].cashReward)
                                    : std::string());
  }
}

void BouderDaily::ArrangeIcons(int shown) {
  // Centres the row around x 0. Three icons of 118 with a gap of 10 make a step of 128 and stand
  // at -128, 0 and 128; two stand at -64 and 64. `shown` must equal the number of active slots, or
  // the row sits off centre.
  const float step = iconSize_ + iconGap_;
  float x = -0.5f * step * static_cast<float>(shown - 1);
  for (engine::UiImage* slot : iconRewardImg) {
    if (!slot || !slot->gameObject().activeSelf()) continue;
    if (auto* rect = slot->gameObject().GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition({x, 0});
    x += step;
  }
}

// ---- claiming ----

void BouderDaily::ClaimReward() {
  if (!dataController) dataController = DataManager::instance;
  if (!dataController) return;
  // Whether the day was already claimed is not tested here; the buttons leading here are shown
  // only for unclaimed days.
  if (!HasReward()) {
    engine::Log::Warning("daily: day " + std::to_string(index + 1) + " has no reward to claim");
    return;
  }
  SaveData& save = dataController->SaveData();
  for (std::size_t k = 0; k < typeOption.size() && k < indexOption.size(); ++k) {
    const int type = typeOption[k], look = indexOption[k];
    // A look the record has no place for is skipped alone; the other looks and the cash are still
    // granted.
    if (type < 0 || static_cast<std::size_t>(type) >= save.optionSave.size() || look < 0 ||
        static_cast<std::size_t>(look) >= save.optionSave[static_cast<std::size_t>(type)].unlock.size()) {
      engine::Log::Warning("daily: day " + std::to_string(index + 1) + " gives look " + std::to_string(look) +
                           " of option group " + std::to_string(type) + ", which the record lacks; skipped");
      continue;
    }
    save.optionSave[static_cast<std::size_t>(type)].unlock[static_cast<std::size_t>(look)] = 2;
  }
  dataController->AddCash(dataController->GetDailyData().infoDaily[static_cast<std::size_t>(index)].cashReward);
  std::vector<bool>& claims = save.dailySave.takeReward;
  // The list grows just far enough to hold this day. Index 4 with two entries makes it five long,
  // and the added days 2 and 3 count as unclaimed.
  if (claims.size() <= static_cast<std::size_t>(index)) claims.resize(static_cast<std::size_t>(index) + 1, false);
  claims[static_cast<std::size_t>(index)] = true;
  // The box is updated by hand here, because OpenMe will not draw it again.
  Show(btnClaimReward, false);
  Show(doneObj, true);
  dataController->ShowMessPopUp("Claim Success");
  // Comes after AddCash, so the panel's counter shows the new total.
  if (myPanel) myPanel->DisplayCashText();
}

// The reward may arrive long after the press, when the panel could be gone. The callback therefore
// holds a Ref, and a vanished box is simply not granted.
void BouderDaily::BtnClaimReward() {
  MusicManager::Click(0);
  engine::Ref<BouderDaily> self(this);
  DailyPanel::ShowVideoAds(
      [self] {
        if (BouderDaily* box = self.get()) box->ClaimReward();
      },
      DailyPanel::kVideoPlacement);
}

}  // namespace makeover
