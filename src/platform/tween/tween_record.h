#pragma once
// Internal to the tween module: the state behind a Tween handle and the functions that step it.
// Records are shared between the manager's list, the handles and the sequences that hold them, and are
// only ever released (callbacks dropped) by the manager's sweep, never while a callback may be running.

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "platform/core/math.h"
#include "platform/tween/ease.h"

namespace engine {
class TweenManager;
}

namespace engine::tween_detail {

enum class Phase : std::uint8_t { Alive, Completed, Killed };

struct NoTrack {};  // sequences: the timeline is the value

struct FloatTrack {
  std::function<float()> get;
  std::function<void(float)> set;
  float from = 0, to = 0;
};

struct IntTrack {
  std::function<int()> get;
  std::function<void(int)> set;
  int from = 0, to = 0;
};

struct Vec3Track {
  std::function<Vec3()> get;
  std::function<void(Vec3)> set;
  Vec3 from, to;
};

struct Record;

struct SequenceItem {
  float at = 0;
  std::shared_ptr<Record> tween;   // a tween, or
  std::function<void()> callback;  // a callback
  bool fired = false;
};

struct Record {
  Phase phase = Phase::Alive;
  bool stepped = false;  // stepped at least once: too late to join a sequence or add to one
  bool started = false;  // the delay is over and the start value has been read
  bool realTime = false;
  bool isSequence = false;
  Ease ease = Ease::OutQuad;
  int loops = 1;  // < 0: forever
  float duration = 0;
  float delay = 0;
  double clock = 0;  // time on the tween's clock since it was first stepped, delay included
  const void* target = nullptr;
  TweenManager* owner = nullptr;  // cleared when the manager goes
  Record* parent = nullptr;       // the sequence holding this tween; cleared when either is released

  std::variant<NoTrack, FloatTrack, IntTrack, Vec3Track> track;
  std::function<void()> onStart, onUpdate, onComplete;

  // Sequences only: the timeline sorted by start time (stable), its end is `duration`.
  std::vector<SequenceItem> items;
  float lastTweenAt = 0;  // where Join places the next tween
};

inline bool IsAlive(const Record& r) { return r.phase == Phase::Alive; }

/// Moves the record to `clock` seconds of its own time (delay included) and calls what falls due.
void Advance(Record& r, double clock);
/// Ends the record: complete=true jumps to the end and calls the complete callback, false is silent.
void Kill(Record& r, bool complete);
/// Drops callbacks, getters, setters and sequence items; the record stays ended.
void Release(Record& r);
/// True while any tween callback, getter or setter is running on this thread.
bool InCallback();

}  // namespace engine::tween_detail
