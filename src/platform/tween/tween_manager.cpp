/*
 * Owns the list of tween records and steps it once per Update. The factory methods append a record
 * and return a handle sharing it; killing only marks a record as ended, and the Sweep at the end
 * of Update takes it off the list and releases its callbacks. Because callbacks may append records
 * at any moment, the loops run by index up to a count taken beforehand. The busy counter makes a
 * nested Update return early, so the list cannot shrink under such a loop.
 */
#include "platform/tween/tween_manager.h"

#include <cmath>
#include <exception>
#include <string>

#include "platform/core/log.h"
#include "platform/tween/tween_record.h"

namespace engine {

using tween_detail::Record;

namespace {

// Negative, NaN and infinite durations become 0, and a tween of duration 0 finishes on its first
// step past the delay.
float CleanDuration(float seconds) {
  if (std::isfinite(seconds) && seconds >= 0) return seconds;
  Log::Warning("tween: duration " + std::to_string(seconds) + " is not a valid time; using 0");
  return 0;
}

// Counts the list as busy for as long as it lives, so Update never compacts it under a running loop.
struct BusyScope {
  explicit BusyScope(int& busy) : busy_(busy) { ++busy_; }
  ~BusyScope() { --busy_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  int& busy_;
};

// Missing functions are logged but not refused: the track code tests each one before calling it.
template <typename Getter, typename Setter>
void WarnIfMissing(const Getter& getter, const Setter& setter, const char* kind) {
  if (!getter) Log::Error(std::string("tween: ") + kind + " tween without a getter; it starts from zero");
  if (!setter) Log::Error(std::string("tween: ") + kind + " tween without a setter; it only keeps time");
}

}  // namespace

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() {
  // Releasing may run destructors of captured objects, and those may still call in here; repeat until quiet.
  while (!records_.empty()) {
    // Working on a local list lets destructors add records to the emptied member without
    // disturbing these loops.
    std::vector<std::shared_ptr<Record>> all = std::move(records_);
    records_.clear();
    // Every record is marked before the first is released, so code run by a release finds none of
    // this batch alive.
    for (auto& r : all) r->phase = tween_detail::Phase::Killed;
    for (auto& r : all) tween_detail::Release(*r);
  }
}

std::shared_ptr<Record> TweenManager::NewRecord(float duration) {
  auto r = std::make_shared<Record>();
  r->owner = this;
  r->duration = CleanDuration(duration);
  // This may move the vector's storage, but the records live on the heap, so a Record& held by a
  // running loop stays valid.
  records_.push_back(r);
  return r;
}

Tween TweenManager::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                       float duration) {
  WarnIfMissing(getter, setter, "float");
  auto r = NewRecord(duration);
  // The 0 is only a placeholder: the getter overwrites it when the tween starts, and without a
  // getter it stays the start value.
  r->track = tween_detail::FloatTrack{std::move(getter), std::move(setter), 0.0f, endValue};
  return Tween(std::move(r));
}

Tween TweenManager::ToInt(std::function<int()> getter, std::function<void(int)> setter, int endValue,
                          float duration) {
  WarnIfMissing(getter, setter, "int");
  auto r = NewRecord(duration);
  r->track = tween_detail::IntTrack{std::move(getter), std::move(setter), 0, endValue};
  return Tween(std::move(r));
}

Tween TweenManager::ToVec3(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 endValue,
                           float duration) {
  WarnIfMissing(getter, setter, "Vec3");
  auto r = NewRecord(duration);
  r->track = tween_detail::Vec3Track{std::move(getter), std::move(setter), Vec3{}, endValue};
  return Tween(std::move(r));
}

Sequence TweenManager::NewSequence() {
  // The timeline starts with no length, so a sequence stepped while still empty completes at once.
  auto r = NewRecord(0.0f);
  r->isSequence = true;
  r->ease = Ease::Linear;
  return Sequence(std::move(r));
}

int TweenManager::KillTarget(const void* target, bool complete) {
  if (!target) return 0;  // untagged tweens are not one target
  BusyScope busy(busy_);
  int killed = 0;
  // Only the tweens that exist now: a complete callback that makes a new tween for the target keeps it.
  const size_t count = records_.size();
  for (size_t i = 0; i < count; ++i) {
    Record& r = *records_[i];  // stays alive: the list is not compacted while busy
    // Checked again for each entry, because an earlier kill may have ended this one: tweens that
    // fell with their sequence are not counted again.
    if (!tween_detail::IsAlive(r) || r.target != target) continue;
    tween_detail::Kill(r, complete);
    ++killed;
  }
  return killed;
}

// Only marks the records; their captures are held until the next Update sweeps them.
void TweenManager::Clear() {
  BusyScope busy(busy_);
  const size_t count = records_.size();
  for (size_t i = 0; i < count; ++i) tween_detail::Kill(*records_[i], false);
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
  // InCallback covers the whole thread, so a callback of another manager's tween cannot step this
  // one either.
  if (busy_ > 0 || tween_detail::InCallback()) {
    Log::Error("TweenManager::Update called from inside a tween callback; ignored");
    return;
  }
  // The form !(x >= 0) is also true for NaN, which x < 0 would miss.
  if (!(scaledDt >= 0) || !(unscaledDt >= 0) || !std::isfinite(scaledDt) || !std::isfinite(unscaledDt)) {
    if (!warnedClock_) {
      Log::Warning("tween: step " + std::to_string(scaledDt) + " / " + std::to_string(unscaledDt) +
                   " is not a valid time; stepping 0 (reported once)");
      warnedClock_ = true;
    }
    // Each clock is repaired on its own, so a bad scaled step does not hold up real-time tweens.
    if (!(scaledDt >= 0) || !std::isfinite(scaledDt)) scaledDt = 0;
    if (!(unscaledDt >= 0) || !std::isfinite(unscaledDt)) unscaledDt = 0;
  }
  {
    BusyScope busy(busy_);
    // Tweens created by callbacks land past `count` and wait for the next Update.
    const size_t count = records_.size();
    for (size_t i = 0; i < count; ++i) {
      Record& r = *records_[i];
      if (!tween_detail::IsAlive(r) || r.parent) continue;  // sequences step their own tweens
      const float dt = r.realTime ? unscaledDt : scaledDt;
      // One throwing callback must not stop the tweens after it. An exception from a tween inside
      // a sequence arrives here through the sequence, so the whole sequence is killed.
      try {
        tween_detail::Advance(r, r.clock + dt);
      } catch (const std::exception& e) {
        Log::Error(std::string("tween: a callback threw (") + e.what() + "); the tween is killed");
        tween_detail::Kill(r, false);
      } catch (...) {
        Log::Error("tween: a callback threw; the tween is killed");
        tween_detail::Kill(r, false);
      }
    }
  }
  Sweep();
}

// Compacts in place and keeps the order of the survivors, which is the order they are stepped in.
// For alive, ended, alive, the third record moves to index 1, keep ends at 2 and the resize drops
// the emptied slot.
void TweenManager::Sweep() {
  size_t keep = 0;
  const size_t count = records_.size();
  for (size_t i = 0; i < count; ++i) {
    if (tween_detail::IsAlive(*records_[i])) {
      if (keep != i) records_[keep] = std::move(records_[i]);
      ++keep;
    } else {
      dying_.push_back(std::move(records_[i]));
    }
  }
  if (dying_.empty()) return;
  records_.resize(keep);
  // The list is consistent again before any captured object is destroyed.
  BusyScope busy(busy_);
  for (auto& r : dying_) tween_detail::Release(*r);
  dying_.clear();
}

int TweenManager::ActiveCount() const {
  int alive = 0;
  // Ended records stay listed until the sweep, so the list's size would count too many.
  for (const auto& r : records_) alive += tween_detail::IsAlive(*r) ? 1 : 0;
  return alive;
}

TweenManager& Tweens::Get() {
  static TweenManager* const instance = new TweenManager();
  return *instance;
}

}  // namespace engine
