/*
 * Builds a sequence's timeline as a list of items sorted by start time, each holding either a
 * tween or a callback. The public methods choose a start time and pass it to AddTween or
 * AddCallback, which go through Open to refuse ended or already started sequences. The record's
 * duration marks where the next appended item goes, and lastTweenAt marks where a joined tween
 * starts.
 */
#include "platform/tween/sequence.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/tween/tween_record.h"

namespace engine {

using tween_detail::Record;
using tween_detail::SequenceItem;

namespace {

// Infinity would pass the >= 0 test, so isfinite is what keeps it from making the timeline
// endless.
float CleanTime(float seconds, const char* what) {
  if (std::isfinite(seconds) && seconds >= 0) return seconds;
  Log::Warning(std::string("tween sequence: ") + what + " time " + std::to_string(seconds) +
               " is not valid; using 0");
  return 0;
}

// How long the tween occupies the timeline, its delay included.
float Span(const Record& r) {
  if (r.isSequence || r.loops == 1) return r.delay + r.duration;
  if (r.loops < 0) {
    Log::Warning("tween sequence: a tween that loops forever gets one loop's time; the sequence ends it");
    return r.delay + r.duration;
  }
  // The delay counts once, not per loop: delay 0.5, duration 1 and 3 loops take 3.5 seconds.
  return r.delay + r.duration * static_cast<float>(r.loops);
}

// Keeps the timeline sorted by start time; equal times stay in the order they were added.
void InsertSorted(Record& s, SequenceItem item) {
  // upper_bound finds the first item that starts later, which puts a new item after those with an
  // equal time.
  auto pos = std::upper_bound(s.items.begin(), s.items.end(), item.at,
                              [](float at, const SequenceItem& other) { return at < other.at; });
  s.items.insert(pos, std::move(item));
}

}  // namespace

Record* Sequence::Open(const char* what) const {
  Record* s = Alive();
  if (!s) return nullptr;  // an ended sequence takes nothing, quietly: its handle is just stale
  if (s->stepped) {
    Log::Error(std::string("tween sequence: ") + what + " on a sequence that is already playing; ignored");
    return nullptr;
  }
  return s;
}

void Sequence::AddTween(float at, const Tween& tween, const char* what) {
  Record* s = Open(what);
  if (!s) return;
  Record* c = tween.rec_.get();
  const char* refusal = nullptr;
  // The null test has to come first, because the later branches read through c.
  if (!c) {
    refusal = "an empty tween handle";
  } else if (!tween_detail::IsAlive(*c)) {
    refusal = "a tween that has already ended";
  } else if (c->owner != s->owner) {
    refusal = "a tween of another manager";
  } else if (c->parent) {
    refusal = "a tween that is already in a sequence";
  } else if (c->stepped) {
    refusal = "a tween that is already playing";
  } else {
    // Walks from this sequence up through its enclosing ones. If A holds B, adding A to B is
    // refused here; otherwise the parent links would form a cycle.
    for (const Record* p = s; p; p = p->parent) {
      if (p == c) refusal = "a sequence into itself";
    }
  }
  if (refusal) {
    Log::Error(std::string("tween sequence: ") + what + " of " + refusal + "; ignored");
    return;
  }
  // Setting the parent is what makes a second attempt to add this tween fail.
  c->parent = s;
  s->lastTweenAt = at;
  // The maximum keeps a short tween from shrinking the timeline: joining 0.5 seconds to a 2 second
  // tween at 0 leaves the duration at 2.
  s->duration = std::max(s->duration, at + Span(*c));
  InsertSorted(*s, SequenceItem{at, tween.rec_, nullptr, false});
}

void Sequence::AddCallback(float at, std::function<void()> callback) {
  Record* s = Open("adding a callback");
  if (!s) return;
  // lastTweenAt stays as it was, so a Join after a callback still lines up with the last tween.
  s->duration = std::max(s->duration, at);
  InsertSorted(*s, SequenceItem{at, nullptr, std::move(callback), false});
}

Sequence& Sequence::Append(const Tween& tween) {
  if (Record* s = Alive()) AddTween(s->duration, tween, "Append");
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (Record* s = Alive()) AddTween(s->lastTweenAt, tween, "Join");
  return *this;
}

Sequence& Sequence::Insert(float at, const Tween& tween) {
  // Checking Alive first keeps a stale handle from logging a warning about its time.
  if (Alive()) AddTween(CleanTime(at, "Insert"), tween, "Insert");
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (Record* s = Open("AppendInterval")) s->duration += CleanTime(seconds, "AppendInterval");
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (Record* s = Alive()) AddCallback(s->duration, std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
  if (Alive()) AddCallback(CleanTime(at, "InsertCallback"), std::move(callback));
  return *this;
}

// Reads the record without asking whether it is alive, so only an empty handle is sure to give 0.
float Sequence::Duration() const { return rec_ ? rec_->duration : 0.0f; }

}  // namespace engine
