#pragma once
// A player made of code for headless runs and checks: it plays through the real input path, one
// pointer sample a frame. It waits out every loading bar, presses the menu's play button, and in a
// level drags each scratch tool over the areas whose hit areas are on until the group completes, taps
// the tap targets that wait for a tap, takes a look for choice steps, presses next and the
// end-of-stage button, and presses the take-picture button at the end. After the picture it shares on
// every third level (and goes on otherwise), takes the video on the result panel on even levels and
// declines it on odd ones, answers the rating popup and closes messages. A rewarded video that shows is
// watched to its end (in the close-early mode of the house ads the bot closes it); a video that is not
// ready, or was refused, is not asked for again: the bot declines, or takes a look had otherwise. The game then goes on through
// its loading panel; after its last level the bot quits (a loss of focus first, so the record is saved).
// The consent dialog, whenever it shows, is answered first (with consent).

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/math.h"

namespace makeover {

class DragObject;
class TargetObject;

class AutoplayBot : public engine::Component {
 public:
  struct Summary {
    /// 1-based level number.
    int level = 0;
    /// Steps begun and stages paid.
    int steps = 0;
    int stages = 0;
    /// Cash earned during the level's play (its stages).
    int cash = 0;
    /// Cash the result panel paid.
    int resultCash = 0;
    /// The picture file the level was kept as (its name), empty when none was written.
    std::string picture;
    double gameSeconds = 0;
    double wallSeconds = 0;
    /// Reached the take-picture button within the time limit.
    bool finished = false;
    /// Why the bot gave the level up (empty when it was finished, or merely ran out of time).
    std::string why;
    /// "level 1: 8 steps, 3 stages, +450 cash, result +750, picture 1.png, 61.3 s game, 0.042 s wall";
    /// a level given up ends with " (not finished)" or " (not finished: why)".
    std::string Line() const;
  };

  /// Makes the bot (kept across scenes) to play `levels` levels from the current one.
  static AutoplayBot* Spawn(int levels);
  /// The live bot, or null.
  static inline AutoplayBot* instance = nullptr;

  /// Levels still to play, this one included.
  int levelsToPlay = 1;
  /// Game seconds a level may take before the bot gives it up; also how long it waits for the next
  /// level to become playable (a loading bar, the menu, an empty scene) before it gives up.
  double levelTimeLimit = 180;
  /// Print each level's summary line on stdout.
  bool printSummaries = true;
  /// Quit the app after the last level.
  bool quitWhenDone = true;

  const std::vector<Summary>& summaries() const { return summaries_; }
  /// Every level played reached its take-picture button.
  bool allFinished() const;
  bool done() const { return done_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Gesture {
    std::vector<engine::Vec2> waypoints;  // world points for the tool's working point
    std::size_t next = 0;
    int framesOnWaypoint = 0;
    engine::Vec2 finger0, tool0;  // where the press began, and the tool then
    int sweeps = 0;
    bool pressed = false;
  };

  /// The consent dialog holds game time until it is answered: the bot taps its consent button (after a
  /// moment of real time, as a player reads it). True while the dialog shows.
  bool AnswerConsent();
  void BeginLevel();
  void EndLevel(bool finished);
  /// Gives up the level about to be played: prints and logs why, and ends the run.
  void GiveUp(const std::string& why);
  /// A level that fell back to the first, or one that could not be made, or no headway for too long:
  /// true when the bot gave up.
  bool Stuck();
  void Finish();
  bool Loading() const;
  void InMenu();
  /// After the picture: the share buttons, the result panel, the rating popup and messages.
  void AfterPicture();
  void Act();
  void Send(engine::Vec2 screen, bool down);
  void Release();
  void TapScreen(engine::Vec2 screen);
  bool TapButton(engine::GameObject* button);
  void TapWorld(engine::Vec2 world);
  void Choose(DragObject& step);
  bool TapWaitingTarget(DragObject& step);
  void Scratch(DragObject& step);
  std::vector<engine::Vec2> SweepOf(DragObject& step) const;
  engine::Vec2 ToScreen(engine::Vec2 world) const;
  engine::Vec2 ToWorld(engine::Vec2 screen) const;

  std::vector<Summary> summaries_;
  std::optional<Summary> current_;
  double levelStartGame_ = 0;
  std::chrono::steady_clock::time_point levelStartWall_;
  int cashAtStart_ = 0;
  int lastStepIndex_ = -1;
  // The step played last: a reference, since the next step (or the next level's) may be made where a
  // freed one was.
  engine::Ref<DragObject> lastStep_;
  int lastGroup_ = -1;
  std::vector<engine::PointerSample> queued_;
  std::optional<Gesture> gesture_;
  float lastProgress_ = 0;
  double progressAt_ = 0;
  double waitUntil_ = 0;
  bool endStageSeen_ = false;
  bool down_ = false;
  engine::Vec2 lastScreen_;
  bool done_ = false;
  // Game time of the last headway between levels (the bot's start, a level begun or ended).
  double idleSince_ = 0;
  // Fall-backs to the first level already seen (GamePlayManager::lastFallBack.count).
  int fallBacksSeen_ = 0;
  engine::Ref<DragObject> choiceStep_;
  /// The choice step whose look the bot asked a video for: a video ends once per step, rewarded or not.
  engine::Ref<DragObject> videoTriedFor_;
  /// The result panel's video was asked for this level (a refused one is not asked again: it declines).
  bool resultVideoTried_ = false;
  double choiceSince_ = 0;
  bool warnedNoPanel_ = false;
  // The controller of the level just played, until the next level's scene replaces it.
  engine::Ref<engine::Component> leaving_;
  // The picture was taken: the level ends when the game leaves it.
  bool pictureTaken_ = false;
  int cashAtPicture_ = 0;
  bool shared_ = false;
  bool shareAnswered_ = false;
  std::chrono::steady_clock::time_point sharedAt_;
  // The menu's play button was pressed in this visit of the menu.
  engine::Ref<engine::Component> pressedPlayIn_;
  /// The menu the bot last saw: a new one is looked at after a moment.
  engine::Ref<engine::Component> seenMenu_;
  /// Unscaled time at which the bot taps the consent dialog (none: no dialog seen yet).
  std::optional<double> consentTapAt_;
};

}  // namespace makeover
