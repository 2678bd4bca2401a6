#pragma once
// The tween manager: creates tweens, steps them by the clock each one uses, and kills them by target.
//
//   Tween t = tweens.To([&] { return size; }, [&](float v) { size = v; }, 5.0f, 0.5f)
//                 .SetEase(Ease::OutBack)
//                 .OnComplete([] { ... });
//
// The start value is read from the getter when the tween starts (after its delay), so a tween made now
// picks up whatever the value is then. Callbacks may create, kill and clear tweens freely, also during
// Update: tweens created during an Update start stepping on the next one. Ended tweens drop their
// callbacks (and whatever those captured) at the next Update.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/tween/ease.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"

namespace engine {

class TweenManager {
 public:
  TweenManager();
  /// Kills every tween without calling any callback; handles left over read as ended.
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  /// Tweens a float from the getter's value to endValue over duration seconds.
  Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
  /// Tweens an int; each step sets the nearest integer (halves round away from zero).
  Tween ToInt(std::function<int()> getter, std::function<void(int)> setter, int endValue, float duration);
  /// Tweens a 3D vector, every component on the same curve (positions, scales, ...).
  Tween ToVec3(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 endValue, float duration);
  /// An empty sequence to fill with Append, Join, AppendInterval, AppendCallback and Insert.
  Sequence NewSequence();

  /// Kills every tween and sequence tagged with target, including tweens inside sequences. With
  /// complete=true each jumps to its end and calls its complete callback. Returns how many it stopped.
  int KillTarget(const void* target, bool complete = false);
  /// Kills every tween without completing it.
  void Clear();

  /// Steps every tween by the clock it uses: scaledDt for game time, unscaledDt for real-time tweens.
  void Update(float scaledDt, float unscaledDt);

  /// How many tweens and sequences are alive (a sequence and each tween inside it count separately).
  int ActiveCount() const;

 private:
  std::shared_ptr<tween_detail::Record> NewRecord(float duration);
  /// Drops ended tweens from the list, then lets go of their callbacks.
  void Sweep();

  std::vector<std::shared_ptr<tween_detail::Record>> records_;
  std::vector<std::shared_ptr<tween_detail::Record>> dying_;  // kept to reuse its storage
  int busy_ = 0;  // inside Update, KillTarget or Clear: the list must not be compacted
  bool warnedClock_ = false;
};

/// The process-wide manager that the engine's frame loop steps once a frame.
class Tweens {
 public:
  /// Never destroyed, so handles and callbacks stay safe while the program shuts down.
  static TweenManager& Get();
};

}  // namespace engine
