#pragma once
// A sequence is a tween whose timeline holds other tweens and callbacks. Build it completely before the
// manager's next Update: once it has started, additions are refused.
//
//   Sequence s = tweens.NewSequence();
//   s.Append(tweens.To(...)).Join(tweens.To(...)).AppendInterval(0.2f).AppendCallback([] { ... });
//
// A tween placed in a sequence is stepped by the sequence on the sequence's clock (scaled or real). Its own
// delay counts inside its slot, so set delay, duration and loops before adding it. The sequence completes
// when its timeline ends: callbacks not yet called are called and tweens still running are completed first.
// Killing the sequence kills its tweens; killing one of its tweens leaves the rest of the timeline running.

#include <functional>

#include "platform/tween/tween.h"

namespace engine {

class Sequence : public Tween {
 public:
  /// An empty handle; TweenManager::NewSequence makes real ones.
  Sequence() = default;

  /// Places the tween at the end of the timeline.
  Sequence& Append(const Tween& tween);
  /// Places the tween at the start time of the tween added last (at 0 when there is none).
  Sequence& Join(const Tween& tween);
  /// Places the tween at a fixed time; the timeline grows to hold it.
  Sequence& Insert(float at, const Tween& tween);
  /// Lengthens the timeline by this many seconds.
  Sequence& AppendInterval(float seconds);
  /// Calls the callback when the timeline reaches its current end.
  Sequence& AppendCallback(std::function<void()> callback);
  /// Calls the callback when the timeline reaches that time.
  Sequence& InsertCallback(float at, std::function<void()> callback);

  /// The length of the timeline in seconds, without the sequence's own delay.
  float Duration() const;

  // The common settings again, so a chain of calls keeps the Sequence type.
  Sequence& SetDelay(float seconds) { return Chain(Tween::SetDelay(seconds)); }
  Sequence& SetUpdate(bool realTime) { return Chain(Tween::SetUpdate(realTime)); }
  Sequence& SetTarget(const void* target) { return Chain(Tween::SetTarget(target)); }
  Sequence& OnStart(std::function<void()> callback) { return Chain(Tween::OnStart(std::move(callback))); }
  Sequence& OnUpdate(std::function<void()> callback) { return Chain(Tween::OnUpdate(std::move(callback))); }
  Sequence& OnComplete(std::function<void()> callback) {
    return Chain(Tween::OnComplete(std::move(callback)));
  }

 private:
  friend class TweenManager;
  explicit Sequence(std::shared_ptr<tween_detail::Record> rec) : Tween(std::move(rec)) {}
  Sequence& Chain(Tween&) { return *this; }
  /// The sequence's record if items may still be added to it; logs why not otherwise.
  tween_detail::Record* Open(const char* what) const;
  void AddTween(float at, const Tween& tween, const char* what);
  void AddCallback(float at, std::function<void()> callback);
};

}  // namespace engine
