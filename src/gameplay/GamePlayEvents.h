#pragma once
// The analytics events of level play. Until the analytics services are wired they are appended, in
// the same one-line form the data holder's events use ({"method":..., "args":[...]}), to
// "events.jsonl" in the persistent data folder.

#include <string_view>

namespace makeover {

class GamePlayEvents {
 public:
  GamePlayEvents() = delete;

  /// A level's template was loaded for play; `nameLevel` is the 1-based level number.
  static void PLAY_LEVEL_EVENT(int nameLevel);
  /// A step (or one group of a scratch step) was done, with the chosen look's name for choices.
  static void DONE_PLAY_STEP(int nameLevel, std::string_view nameStep, std::string_view option);
  /// The player skipped steps after a rewarded video.
  static void EVENTSKIPSTEP();
};

}  // namespace makeover
