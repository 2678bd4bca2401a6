#include "platform/tween/tween_record.h"

#include <cmath>
#include <limits>

namespace engine::tween_detail {
namespace {

thread_local int callbackDepth = 0;

struct CallbackScope {
  CallbackScope() { ++callbackDepth; }
  ~CallbackScope() { --callbackDepth; }
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;
};

// A callback may replace or clear itself through its handle while it runs; calling a moved-out copy keeps
// the running closure alive whatever it does to the record.
void CallOnce(std::function<void()>& slot) {
  if (!slot) return;
  std::function<void()> fn = std::move(slot);
  slot = nullptr;
  CallbackScope scope;
  fn();
}

void CallRepeating(std::function<void()>& slot) {
  if (!slot) return;
  std::function<void()> fn = std::move(slot);
  slot = nullptr;
  {
    CallbackScope scope;
    fn();
  }
  if (!slot) slot = std::move(fn);  // unless the callback installed a new one
}

int RoundToInt(double v) {
  v = std::round(v);  // halves away from zero
  if (v <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (v >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

// Track behaviour: read the start, set an eased value, set the exact end.
void Begin(NoTrack&) {}
void Begin(FloatTrack& t) {
  CallbackScope scope;
  if (t.get) t.from = t.get();
}
void Begin(IntTrack& t) {
  CallbackScope scope;
  if (t.get) t.from = t.get();
}
void Begin(Vec3Track& t) {
  CallbackScope scope;
  if (t.get) t.from = t.get();
}

void Set(NoTrack&, float) {}
void Set(FloatTrack& t, float e) {
  CallbackScope scope;
  if (t.set) t.set(t.from + (t.to - t.from) * e);
}
void Set(IntTrack& t, float e) {
  CallbackScope scope;
  if (t.set) t.set(RoundToInt(t.from + (static_cast<double>(t.to) - t.from) * e));
}
void Set(Vec3Track& t, float e) {
  CallbackScope scope;
  if (t.set) t.set(t.from + (t.to - t.from) * e);
}

void SetEnd(NoTrack&) {}
template <typename T>
void SetEnd(T& t) {
  CallbackScope scope;
  if (t.set) t.set(t.to);
}

void FinishTween(Record& r) {
  std::visit([](auto& t) { SetEnd(t); }, r.track);
  if (!IsAlive(r)) return;  // the setter killed it
  CallRepeating(r.onUpdate);
  if (!IsAlive(r)) return;
  r.phase = Phase::Completed;
  CallOnce(r.onComplete);
}

// Calls every callback not yet called and completes every tween still running, in timeline order.
void FinishSequence(Record& s) {
  for (SequenceItem& item : s.items) {  // items are frozen once the sequence has been stepped
    if (item.tween) {
      if (IsAlive(*item.tween)) Kill(*item.tween, true);
    } else if (!item.fired) {
      item.fired = true;
      CallOnce(item.callback);
    }
    if (!IsAlive(s)) return;
  }
  CallRepeating(s.onUpdate);
  if (!IsAlive(s)) return;
  s.phase = Phase::Completed;
  CallOnce(s.onComplete);
}

void AdvanceTween(Record& r, double local) {
  const double duration = r.duration;
  if (duration <= 0 || (r.loops > 0 && local >= duration * r.loops)) {
    FinishTween(r);
    return;
  }
  const double inLoop = r.loops == 1 ? local : std::fmod(local, duration);
  const float eased = EvaluateEase(r.ease, static_cast<float>(inLoop / duration));
  std::visit([eased](auto& t) { Set(t, eased); }, r.track);
  if (!IsAlive(r)) return;
  CallRepeating(r.onUpdate);
}

void AdvanceSequence(Record& s, double local) {
  for (SequenceItem& item : s.items) {
    if (item.at > local) break;  // sorted by start time: nothing later is due yet
    if (item.tween) {
      if (IsAlive(*item.tween)) Advance(*item.tween, local - item.at);
    } else if (!item.fired) {
      item.fired = true;
      CallOnce(item.callback);
    }
    if (!IsAlive(s)) return;
  }
  if (local >= s.duration) {
    FinishSequence(s);
  } else {
    CallRepeating(s.onUpdate);
  }
}

}  // namespace

void Advance(Record& r, double clock) {
  if (!IsAlive(r)) return;
  r.clock = clock;
  r.stepped = true;
  if (clock < r.delay) return;
  if (!r.started) {
    r.started = true;
    std::visit([](auto& t) { Begin(t); }, r.track);
    if (!IsAlive(r)) return;
    CallOnce(r.onStart);
    if (!IsAlive(r)) return;
  }
  const double local = clock - r.delay;
  if (r.isSequence) {
    AdvanceSequence(r, local);
  } else {
    AdvanceTween(r, local);
  }
}

void Kill(Record& r, bool complete) {
  if (!IsAlive(r)) return;
  if (complete) {
    r.stepped = true;  // freezes a sequence's items while they are being completed
    if (r.isSequence) {
      FinishSequence(r);
    } else {
      FinishTween(r);
    }
    // A callback that killed the record meanwhile has already silenced the rest.
    return;
  }
  r.phase = Phase::Killed;
  for (SequenceItem& item : r.items) {
    if (item.tween) Kill(*item.tween, false);
  }
}

void Release(Record& r) {
  if (IsAlive(r)) r.phase = Phase::Killed;
  // Move everything out first: destroying a capture may run code that reaches this record again.
  auto track = std::move(r.track);
  r.track = NoTrack{};
  auto onStart = std::move(r.onStart);
  auto onUpdate = std::move(r.onUpdate);
  auto onComplete = std::move(r.onComplete);
  r.onStart = r.onUpdate = r.onComplete = nullptr;
  auto items = std::move(r.items);
  r.items.clear();
  for (SequenceItem& item : items) {
    if (item.tween && item.tween->parent == &r) item.tween->parent = nullptr;
  }
  r.parent = nullptr;
  r.owner = nullptr;
}

bool InCallback() { return callbackDepth > 0; }

}  // namespace engine::tween_detail
