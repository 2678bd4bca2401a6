#pragma once
// A handle to one tween (or sequence) owned by a TweenManager.
//
// The handle is a weak reference in the sense that matters: it never keeps a tween running and never revives
// one. Once the tween has ended (completed, killed, cleared, or its manager destroyed) every query reads as
// ended and every change does nothing, so game code may keep handles around without tracking lifetimes.

#include <functional>
#include <memory>

#include "platform/tween/ease.h"

namespace engine {

class Sequence;
class TweenManager;
namespace tween_detail {
struct Record;
}

class Tween {
 public:
  /// An empty handle: never active, every change is ignored.
  Tween() = default;

  /// True from creation until the tween completes or is killed. Cheap enough to poll every frame.
  bool IsActive() const;
  /// True once the tween reached its end (by itself or through Kill(true)); false if it was killed.
  bool IsComplete() const;
  /// Stops the tween. With complete=true it first jumps to the end value and calls its complete callback.
  void Kill(bool complete = false);

  /// The curve of the value over the duration (OutQuad unless set). A sequence ignores it.
  Tween& SetEase(Ease ease);
  /// Seconds of the tween's clock to wait before it starts and reads its start value. Only before the start.
  Tween& SetDelay(float seconds);
  /// true: the tween runs on unscaled (real) time and keeps moving while the game is paused.
  /// Inside a sequence the sequence's clock is used instead.
  Tween& SetUpdate(bool realTime);
  /// Plays the tween this many times, each from its start value; -1 repeats until killed. Not for sequences.
  Tween& SetLoops(int loops);
  /// Tags the tween for TweenManager::KillTarget. The pointer is only compared, never followed.
  Tween& SetTarget(const void* target);
  /// Called once when the delay is over, after the start value has been read.
  Tween& OnStart(std::function<void()> callback);
  /// Called after every step that set the value, the last one included.
  Tween& OnUpdate(std::function<void()> callback);
  /// Called once when the tween reaches its end; never when it is killed without completing.
  Tween& OnComplete(std::function<void()> callback);

  const void* Target() const;

  /// Two handles are equal when they refer to the same tween (or are both empty).
  bool operator==(const Tween& other) const { return rec_ == other.rec_; }

 protected:
  explicit Tween(std::shared_ptr<tween_detail::Record> rec) : rec_(std::move(rec)) {}
  /// The record while the tween is alive, else nullptr.
  tween_detail::Record* Alive() const;

  std::shared_ptr<tween_detail::Record> rec_;

 private:
  friend class Sequence;
  friend class TweenManager;
};

}  // namespace engine
