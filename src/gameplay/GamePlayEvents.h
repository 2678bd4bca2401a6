#pragma once
// The analytics events of level play, kept under their old names for code written against them: each
// is the event catalogue's method of the same name (core/EventManager.h), which new code calls.

#include <string_view>

#include "core/EventManager.h"

namespace makeover {

class GamePlayEvents {
 public:
  GamePlayEvents() = delete;

  static void PLAY_LEVEL_EVENT(int nameLevel) { EventManager::PLAY_LEVEL_EVENT(nameLevel); }
  static void DONE_PLAY_STEP(int nameLevel, std::string_view nameStep, std::string_view option) {
    EventManager::DONE_PLAY_STEP(nameLevel, nameStep, option);
  }
  static void EVENTSKIPSTEP() { EventManager::EVENTSKIPSTEP(); }
};

}  // namespace makeover
