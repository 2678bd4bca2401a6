#pragma once
// What a bot does in the menu, one tap at a time, through the real input path: each step looks at
// the screens as they are now and names the control to tap next (the caller taps it at its screen
// rectangle), says to wait a frame, or says that the step is over.

#include "platform/core/game_object.h"

namespace makeover {

class MenuUIManager;

namespace menu_bot {

struct Next {
  enum class Kind { Tap, Wait, Done };
  Kind kind = Kind::Done;
  /// The control to tap (Tap only).
  engine::GameObject* control = nullptr;

  static Next TapOn(engine::GameObject* c) { return c ? Next{Kind::Tap, c} : Next{}; }
  static Next WaitFrame() { return {Kind::Wait, nullptr}; }
  bool tap() const { return kind == Kind::Tap; }
  bool done() const { return kind == Kind::Done; }
};

/// While a rewarded video plays: wait for its countdown to end and the video to close by itself; in
/// the close-early mode tap its close button. Done when no video shows and no reward is waiting.
Next WatchVideo();

/// The message popup's OK button while a message shows in the menu, or null.
engine::GameObject* OpenMessageOk(MenuUIManager& menu);

/// Claims today's daily reward when one waits: the message's OK first, then the menu's daily button,
/// then the panel's claim button; a panel left open with nothing free to claim is closed. Done when
/// today's reward is claimed (or there is none to claim) and the panel and the message are closed.
/// A missed day is left alone: it costs a video.
Next ClaimDailyIfOffered(MenuUIManager& menu);

/// Replays an open level: the message's OK first, then the menu's level-list button, then the slot
/// of the highest open level in sight. Waits while the list opens or a lock is still opening. Done
/// after the slot was tapped (the loading panel is showing), or when the list shows no open level.
Next ReplayOpenLevel(MenuUIManager& menu);

}  // namespace menu_bot
}  // namespace makeover
