/*
 * Plays the menu as a state machine that does at most one thing per frame. Update first sends any
 * queued pointer sample, then checks the time limit, waits out pauses and videos, closes an open
 * message, and only then runs the current step. Steps don't call button handlers: Tap queues a
 * press and a release at the button's centre, and later frames send them. A step therefore sees
 * the result of its tap on a later Update, which is why the steps that open or buy something are
 * followed by one that checks or waits. Finish ends the run from whichever step it is in.
 */
#include "app/AutoplayBotMenu.h"

#include <cstdio>

#include "core/DataManager.h"
#include "meta/ItemDisplay.h"
#include "meta/LoadingPanel.h"
#include "meta/MenuUIManager.h"
#include "meta/PopUpMess.h"
#include "meta/RoomPanel.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace makeover {

namespace {

// A short pause after each tap, so the game has shown what the tap changed.
constexpr double kAfterTapSeconds = 0.25;

// A null object counts as not shown, so callers can pass optional buttons straight in.
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

// Searches depth first, a child before its own descendants, and returns the first match. The
// root's own name is not tested.
engine::GameObject* FindNamed(engine::GameObject& root, std::string_view name) {
  for (engine::Transform* child : root.transform().children()) {
    if (child->gameObject().name() == name) return &child->gameObject();
    if (engine::GameObject* found = FindNamed(child->gameObject(), name)) return found;
  }
  return nullptr;
}

}  // namespace

AutoplayMenuBot* AutoplayMenuBot::Spawn() {
  engine::GameObject* object = engine::GameObject::Create("AutoplayMenuBot");
  engine::GameObject::DontDestroyOnLoad(object);
  return object->AddComponent<AutoplayMenuBot>();
}

void AutoplayMenuBot::Awake() { instance = this; }

void AutoplayMenuBot::OnDestroy() {
  // Cleared only when it still points here, so destroying an older bot does not drop a newer one.
  if (instance == this) instance = nullptr;
}

void AutoplayMenuBot::Note(std::string line) {
  // Printing comes before the move below, which leaves the string's content unspecified.
  if (printLines) std::printf("menu bot: %s\n", line.c_str());
  lines_.push_back(std::move(line));
}

// A null button, or one without a RectTransform, is ignored: nothing is queued and no pause
// starts, so the caller's next step runs on the following frame.
void AutoplayMenuBot::Tap(engine::GameObject* button) {
  auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return;
  const engine::Rect r = rect->ScreenRect();
  const engine::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
  // Press and release are separate samples because Update sends one per frame. Both use the
  // position the button had when the tap was queued.
  queued_.push_back({at, true});
  queued_.push_back({at, false});
  waitUntil_ = engine::Time::time() + kAfterTapSeconds;
}

// Also true during the pause after a tap. The pause is counted from queuing, so the two frames
// that send the samples fall inside it.
bool AutoplayMenuBot::Busy() const {
  const LoadingPanel* loading = LoadingPanel::loadingPanel;
  return (loading && loading->gameObject().activeInHierarchy()) || engine::Time::time() < waitUntil_;
}

bool AutoplayMenuBot::CloseMessage(MenuUIManager& menu) {
  engine::GameObject* popup = FindNamed(menu.gameObject(), "MessPopUp");
  auto* mess = popup ? popup->GetComponent<PopUpMess>() : nullptr;
  if (!mess || !mess->IsOpen()) return false;
  Tap(FindNamed(*popup, "BtnOk"));
  // True even if the popup has no "BtnOk" to tap; the caller then skips its step for this frame
  // and tries again later.
  return true;
}

// ---- hooks ----

bool AutoplayMenuBot::Follow(const menu_bot::Next& next) {
  // The tap is queued before the result is returned, so an answer that both names a control and is
  // done still gets its tap.
  if (next.tap()) Tap(next.control);
  return next.done();
}

bool AutoplayMenuBot::ClaimDailyHook(MenuUIManager& menu) {
  DataManager* data = DataManager::instance;
  const int cash = data ? data->SaveData().totalCash : 0;
  // Kept from the first call only, as this hook runs over many frames. With 100 cash at the first
  // call and 150 at the last, the note says +50.
  if (dailyCashBefore_ < 0) dailyCashBefore_ = cash;
  if (!Follow(menu_bot::ClaimDailyIfOffered(menu))) return false;
  Note(cash != dailyCashBefore_ ? "daily: claimed today's reward (+" + std::to_string(cash - dailyCashBefore_) + " cash)"
                                : "daily: nothing to claim today");
  return true;
}

bool AutoplayMenuBot::ReplayFromLevelListHook(MenuUIManager& menu) {
  const menu_bot::Next next = menu_bot::ReplayOpenLevel(menu);
  // A tap on the select-level button only opens the list, so it is not noted. The flag keeps the
  // note to one line however many frames the replay takes.
  if (next.tap() && next.control != menu.btnSelectLevel && !replayNoted_) {
    Note("level list: replaying the highest open level");
    replayNoted_ = true;
  }
  return Follow(next);
}

// ---- the round ----

void AutoplayMenuBot::BuyItem(MenuUIManager&, RoomPanel& panel) {
  DataManager* data = panel.GetDataController();
  ItemDisplay* chosen = nullptr;
  // The first item the cash covers, else the first one a video gets.
  for (ItemDisplay* row : panel.itemDisplay)
    if (row && Shown(&row->gameObject()) && Shown(row->btnBuyByStar)) {
      chosen = row;
      break;
    }
  bool byVideo = false;
  if (!chosen)
    for (ItemDisplay* row : panel.itemDisplay)
      if (row && Shown(&row->gameObject()) && Shown(row->btnBuyByVideo)) {
        chosen = row;
        byVideo = true;
        break;
      }
  if (!chosen) {
    Note("room: nothing left to buy in room " + std::to_string(panel.CurrentRoom()));
    // Having nothing to buy is not a failure; the round goes on by closing the rooms.
    step_ = Step::CLOSEROOMS;
    return;
  }
  const std::string price = chosen->priceText ? chosen->priceText->text() : "?";
  Note("room: buying item " + std::to_string(chosen->index) + " of room " + std::to_string(panel.CurrentRoom()) +
       (byVideo ? " with a video" : " for " + price + " cash") +
       (data ? " (cash " + std::to_string(data->SaveData().totalCash) + ")" : ""));
  // One item is bought per round: the next step waits for the panel and then closes it.
  Tap(byVideo ? chosen->btnBuyByVideo : chosen->btnBuyByStar);
  step_ = Step::WAITITEM;
}

void AutoplayMenuBot::Update() {
  if (done()) return;
  // Pending samples go out before the time limit is checked, so a press is followed by its release
  // even when time runs out.
  if (!queued_.empty()) {
    engine::ScriptedInput::Push(queued_.front());
    queued_.erase(queued_.begin());
    return;
  }
  // Checked before the waits below, so a loading panel or video that stays up cannot hold the bot
  // past the limit. The clock starts when the menu is first ready, so start-up loading is not
  // counted.
  if (startedAt_ >= 0 && engine::Time::time() - startedAt_ > timeLimit) {
    timedOut_ = true;
    Note("gave up after " + std::to_string(static_cast<int>(timeLimit)) + " s");
    Finish();
    return;
  }
  if (Busy()) return;
  // A video plays over everything: the bot watches it (or closes it, in the close-early mode).
  if (!Follow(menu_bot::WatchVideo())) return;
  MenuUIManager* menu = MenuUIManager::Instance;
  if (engine::SceneManager::ActiveSceneName() != "Menu" || !menu) {
    // A replay started a level: the round ends there.
    if (step_ == Step::REPLAYLEVEL) Finish();
    return;
  }
  if (startedAt_ < 0) {
    startedAt_ = engine::Time::time();
    waitUntil_ = startedAt_ + kAfterTapSeconds;
    return;
  }
  if (CloseMessage(*menu)) return;
  switch (step_) {
    case Step::WAITMENU:
      step_ = Step::CLAIMDAILY;
      break;
    case Step::CLAIMDAILY:
      if (ClaimDailyHook(*menu)) step_ = Step::OPENROOMS;
      break;
    case Step::OPENROOMS:
      Tap(menu->btnRoom);
      step_ = Step::BUYITEM;
      break;
    case Step::BUYITEM:
      // Reached after the pause that follows the room button's tap. If the panel is still closed,
      // the purchase is skipped and the round goes on to the replay.
      if (!menu->roomPanel || !menu->roomPanel->IsOpen()) {
        Note("room: the rooms panel did not open");
        step_ = Step::REPLAYLEVEL;
        break;
      }
      BuyItem(*menu, *menu->roomPanel);
      break;
    case Step::WAITITEM:
      if (menu->roomPanel && menu->roomPanel->Wait()) break;
      step_ = Step::CLOSEROOMS;
      break;
    case Step::CLOSEROOMS:
      if (menu->roomPanel && menu->roomPanel->IsOpen()) Tap(menu->roomPanel->btnClose);
      step_ = Step::REPLAYLEVEL;
      break;
    case Step::REPLAYLEVEL:
      if (ReplayFromLevelListHook(*menu)) Finish();
      break;
    case Step::DONE:
      break;
  }
}

void AutoplayMenuBot::Finish() {
  // Set before quitting, so done() and succeeded() already give the final result.
  step_ = Step::DONE;
  Note(timedOut_ ? "done (not finished)" : "done");
  if (quitWhenDone) engine::Application::Quit();
}

}  // namespace makeover
