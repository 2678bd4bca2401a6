#pragma once
// Touch 0, the pointer and the mouse wheel. Screen positions are in device pixels with the origin at
// the bottom left and y up (backends convert). The frame loop feeds one pointer sample per frame, from
// the window's mouse and touch events or from a script (tests, the bot); phases are derived from it.

#include <deque>
#include <optional>

#include "platform/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

/// What the pointer did this frame: where it is, whether it is pressed and how far the wheel turned.
struct PointerSample {
  Vec2 position;
  bool down = false;
  /// Wheel notches: x to the right, y away from the user (up). (The initialiser lets a sample written
  /// as {position, down} leave it out without a warning.)
  Vec2 wheel{};
};

class Input {
 public:
  static int touchCount() { return touching_ ? 1 : 0; }
  /// Touch 0 (only index 0 exists: the game is single touch).
  static Touch GetTouch(int index);
  static Vec2 mousePosition() { return current_.position; }
  static bool GetMouseButton(int button) { return button == 0 && current_.down; }
  static bool GetMouseButtonDown(int button) { return button == 0 && current_.down && !previous_.down; }
  static bool GetMouseButtonUp(int button) { return button == 0 && !current_.down && previous_.down; }
  /// How far the mouse wheel turned this frame, in notches: x to the right, y away from the user (up).
  /// Zero on a frame without wheel movement.
  static Vec2 mouseScrollDelta() { return current_.wheel; }

  /// Frame loop: takes this frame's sample and derives the touch phase.
  static void BeginFrame(PointerSample sample);
  static void Reset();

 private:
  static inline PointerSample current_{};
  static inline PointerSample previous_{};
  static inline Touch touch_{};
  static inline bool touching_ = false;
};

/// A scripted pointer: the samples queued here are used, one a frame, before the backend's own.
class ScriptedInput {
 public:
  static void Push(PointerSample sample) { queue_.push_back(sample); }
  /// Queues a press at `from`, a drag to `to` over `frames` frames, and a release.
  static void Drag(Vec2 from, Vec2 to, int frames);
  /// Queues a press and a release at one point.
  static void Tap(Vec2 at);
  /// Queues one frame with the pointer up at `at` and the wheel turned by `notches` (y up).
  static void Wheel(Vec2 at, Vec2 notches) { Push({at, false, notches}); }
  static bool Empty() { return queue_.empty(); }
  static std::optional<PointerSample> Next();
  static void Clear() { queue_.clear(); }

 private:
  static inline std::deque<PointerSample> queue_;
};

}  // namespace engine
