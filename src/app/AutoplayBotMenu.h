#pragma once
// A player made of code for the menu (`--autoplay-menu`): through the real input path, one pointer
// sample a frame, it waits for the menu, claims the daily reward when the daily panel offers it, buys
// the first room item it can afford (or, with too little cash, the first item with a video), opens
// the level list and replays an open level, then quits (a loss of focus first, so the record is
// saved). Each step it takes or skips is one line on stdout.

#include <string>
#include <vector>

#include "app/MenuBotSteps.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"

namespace makeover {

class MenuUIManager;
class RoomPanel;

class AutoplayMenuBot : public engine::Component {
 public:
  enum class Step { WAITMENU, CLAIMDAILY, OPENROOMS, BUYITEM, WAITITEM, CLOSEROOMS, REPLAYLEVEL, DONE };

  /// Makes the bot (kept across scenes).
  static AutoplayMenuBot* Spawn();
  /// The live bot, or null.
  static inline AutoplayMenuBot* instance = nullptr;

  /// Game seconds the whole round may take.
  double timeLimit = 60;
  bool printLines = true;
  bool quitWhenDone = true;

  Step step() const { return step_; }
  bool done() const { return step_ == Step::DONE; }
  /// Every step was taken or knowingly skipped within the time limit.
  bool succeeded() const { return done() && !timedOut_; }
  /// The lines written so far ("daily: ...", "room: bought item 0 of room 0 for 150 cash", ...).
  const std::vector<std::string>& lines() const { return lines_; }

  // ---- the daily rewards and the level list ----
  /// Taps `next`'s control when it names one; true when the step is over.
  bool Follow(const menu_bot::Next& next);
  /// Claims today's reward (opening the daily panel when it is not open); true once the panel is
  /// dealt with (closed, or nothing waited).
  bool ClaimDailyHook(MenuUIManager& menu);
  /// Opens the level list and presses the highest open level; true once a level was started (the run
  /// then ends in "Play") or there is nothing to do.
  bool ReplayFromLevelListHook(MenuUIManager& menu);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Note(std::string line);
  void Tap(engine::GameObject* button);
  bool Busy() const;
  /// Closes an open message popup; true if it did.
  bool CloseMessage(MenuUIManager& menu);
  void BuyItem(MenuUIManager& menu, RoomPanel& panel);
  void Finish();

  Step step_ = Step::WAITMENU;
  std::vector<engine::PointerSample> queued_;
  double waitUntil_ = 0;
  double startedAt_ = -1;
  bool timedOut_ = false;
  bool replayNoted_ = false;
  /// The cash when the daily step began (-1 before it).
  int dailyCashBefore_ = -1;
  std::vector<std::string> lines_;
};

}  // namespace makeover
