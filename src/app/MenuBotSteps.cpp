/*
 * Picks the bot's next menu action from the screens as they stand, keeping no state of its own
 * between calls: the caller acts on the answer and asks again until it gets Done. Both the daily
 * and the replay step answer an open message before they touch their own panels. A missing control
 * ends a step rather than stalling it, since TapOn turns null into Done.
 */
#include "app/MenuBotSteps.h"

#include <string_view>

#include "ads/AdsManager.h"
#include "core/DataManager.h"
#include "meta/BouderDaily.h"
#include "meta/DailyPanel.h"
#include "meta/LoadingPanel.h"
#include "meta/ManagerSlotLevel.h"
#include "meta/MenuUIManager.h"
#include "meta/PopUpMess.h"
#include "meta/SelectLevel.h"
#include "meta/SlotLevel.h"
#include "platform/resources/resources.h"
#include "platform/services/ad_mediation_service.h"
#include "platform/ui/ui_image.h"

namespace makeover::menu_bot {

namespace {

// Searches depth first and returns the first match, so with duplicate names the earlier branch
// wins. The root's own name is not compared, and whether the object is active is left to the
// caller.
engine::GameObject* Named(engine::GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  for (int i = 0; i < root->transform().childCount(); ++i) {
    engine::GameObject* child = &root->transform().GetChild(i)->gameObject();
    if (child->name() == name) return child;
    if (engine::GameObject* found = Named(child, name)) return found;
  }
  return nullptr;
}

bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

/// Whether today's daily reward exists and is not claimed yet.
bool TodayWaits() {
  DataManager* data = DataManager::instance;
  if (!data) return false;
  const SaveData& save = data->SaveData();
  const int today = save.currentDay;
  // The day is an index from 0: with 7 rewards, 6 is the last that passes and 7 means there is
  // nothing to claim.
  if (today < 0 || static_cast<std::size_t>(today) >= data->GetDailyData().infoDaily.size()) return false;
  const std::vector<bool>& claims = save.dailySave.takeReward;
  // A claims list too short for today counts as unclaimed: for day 2 with two entries the size
  // test answers first and claims[2] is not read.
  return static_cast<std::size_t>(today) >= claims.size() || !claims[static_cast<std::size_t>(today)];
}

bool Loading(MenuUIManager& menu) { return menu.loadingPanel && menu.loadingPanel->gameObject().activeInHierarchy(); }

}  // namespace

Next WatchVideo() {
  using engine::AdMediationService;
  if (!AdMediationService::showing()) {
    // Closed: its reward is granted a moment later, before the screens change.
    if (AdsManager::instance && AdsManager::instance->closing()) return Next::WaitFrame();
    return {};
  }
  // Until the close button exists, this mode falls through to waiting a frame as well.
  if (AdMediationService::settings().mode == engine::AdMode::CloseEarly)
    if (engine::GameObject* close = AdMediationService::closeButton()) return Next::TapOn(close);
  return Next::WaitFrame();
}

engine::GameObject* OpenMessageOk(MenuUIManager& menu) {
  for (PopUpMess* message : menu.gameObject().GetComponentsInChildren<PopUpMess>()) {
    if (message && message->IsOpen() && message->gameObject().activeInHierarchy()) {
      engine::GameObject* ok = Named(&message->gameObject(), "BtnOk");
      if (Shown(ok)) return ok;
    }
  }
  return nullptr;
}

Next ClaimDailyIfOffered(MenuUIManager& menu) {
  if (engine::GameObject* ok = OpenMessageOk(menu)) return Next::TapOn(ok);
  auto* panel = dynamic_cast<DailyPanel*>(menu.dailyPanel);
  const bool open = panel && panel->gameObject().activeInHierarchy();
  if (open) {
    if (Shown(panel->btnClaim)) return Next::TapOn(panel->btnClaim);
    // Nothing free to claim: close the panel.
    return Next::TapOn(Named(&panel->gameObject(), "BtnClose"));
  }
  // This is asked only after an open panel was dealt with; otherwise a panel still open after the
  // claim would be left on screen.
  if (!TodayWaits()) return {};
  // A build without the daily panel has nothing to open.
  if (!engine::Resources::HasTemplate(MenuUIManager::kDailyPanelPath)) return {};
  if (Shown(menu.btnDaily)) return Next::TapOn(menu.btnDaily);
  return {};
}

Next ReplayOpenLevel(MenuUIManager& menu) {
  // A tap on a slot brings up the loading panel, so the next call ends the step here instead of
  // tapping again.
  if (Loading(menu)) return {};
  if (engine::GameObject* ok = OpenMessageOk(menu)) return Next::TapOn(ok);
  auto* list = dynamic_cast<SelectLevel*>(menu.GetSelectLevel());
  if (!list || !list->gameObject().activeInHierarchy()) {
    // A build without the level list has nothing to open.
    if (!engine::Resources::HasTemplate(MenuUIManager::kSelectLevelPanelPath)) return {};
    return Next::TapOn(menu.btnSelectLevel);
  }
  if (!list->scroller) return {};
  SlotLevel* best = nullptr;
  bool opening = false;
  for (const auto& [row, view] : list->scroller->ActiveCellViews()) {
    auto* cell = view ? view->GetComponent<ManagerSlotLevel>() : nullptr;
    if (!cell) continue;
    for (SlotLevel* slot : cell->slotLevelView) {
      if (!slot || !slot->container || !slot->container->gameObject().activeInHierarchy()) continue;
      if (slot->LockShown()) {
        // A lock that will open: its level is unlocked already.
        opening = opening || slot->UnlockValue() > 0;
        continue;
      }
      // The highest index wins: of open levels 3 and 5, slot 5 is kept whichever comes first.
      if (!best || slot->indexLevel > best->indexLevel) best = slot;
    }
  }
  // Waiting comes before the choice: with 5 open and the lock on 6 still opening, a tap now would
  // replay 5, while a later call can pick 6.
  if (opening) return Next::WaitFrame();
  if (!best) return {};
  return Next::TapOn(&best->container->gameObject());
}

}  // namespace makeover::menu_bot
