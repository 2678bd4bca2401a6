/*
 * Changes and queries one tween through the record its handle shares with the manager. Setters
 * look the record up through Alive, so on an empty or ended handle they do nothing, and they
 * return the handle for chaining. IsComplete and Target read the record directly, because they
 * still have an answer after the tween has ended.
 */
#include "platform/tween/tween.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/tween/tween_record.h"

namespace engine {

using tween_detail::Record;

Record* Tween::Alive() const { return rec_ && tween_detail::IsAlive(*rec_) ? rec_.get() : nullptr; }

bool Tween::IsActive() const { return Alive() != nullptr; }

bool Tween::IsComplete() const { return rec_ && rec_->phase == tween_detail::Phase::Completed; }

void Tween::Kill(bool complete) {
  if (!Alive()) return;
  // A complete callback may overwrite the very handle this was called on; keep the record meanwhile.
  std::shared_ptr<Record> keep = rec_;
  tween_detail::Kill(*keep, complete);
}

Tween& Tween::SetEase(Ease ease) {
  if (Record* r = Alive()) {
    if (IsValidEase(ease)) {
      r->ease = ease;
    } else {
      Log::Warning("tween: ease " + std::to_string(static_cast<int>(ease)) + " is not an ease; keeping " +
                   std::string(EaseName(r->ease)));
    }
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  Record* r = Alive();
  if (!r) return *this;
  // Advance sets `started` only once the delay has passed, so a tween that is still waiting can
  // have its delay changed.
  if (r->started) {
    Log::Warning("tween: SetDelay after the tween started has no effect");
  } else if (!std::isfinite(seconds) || seconds < 0) {
    Log::Warning("tween: delay " + std::to_string(seconds) + " is not a valid time; using 0");
    r->delay = 0;
  } else {
    r->delay = seconds;
  }
  return *this;
}

Tween& Tween::SetUpdate(bool realTime) {
  if (Record* r = Alive()) r->realTime = realTime;
  return *this;
}

Tween& Tween::SetLoops(int loops) {
  Record* r = Alive();
  if (!r) return *this;
  if (r->isSequence) {
    Log::Warning("tween: loops are not supported on sequences; playing once");
  } else {
    // Zero would otherwise never finish, as AdvanceTween ends a timed tween only when loops is
    // above 0. With a duration of 2 and 3 loops the end comes at 6 seconds; any negative count
    // repeats.
    r->loops = loops == 0 ? 1 : loops;
  }
  return *this;
}

Tween& Tween::SetTarget(const void* target) {
  if (Record* r = Alive()) r->target = target;
  return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
  if (Record* r = Alive()) r->onStart = std::move(callback);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  // Setting this from inside the running update callback works: the new one is kept, and the old
  // one is not put back.
  if (Record* r = Alive()) r->onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (Record* r = Alive()) r->onComplete = std::move(callback);
  return *this;
}

const void* Tween::Target() const { return rec_ ? rec_->target : nullptr; }

}  // namespace engine
