#pragma once
// Plays animations of one skeleton data on numbered tracks and tells listeners what happened.
//
// Update(dt) moves time on and raises the notifications; Apply(skeleton) poses the skeleton at the
// current times (tracks in index order, a later track overriding an earlier one; no blending).
//
// Notifications, raised during Update on the track entry first and then on the state:
// - Complete: each time playback passes the end of a loop (track time k * duration, k = 1, 2, ...)
//   for a looping entry; once at the end for a non-looping one. An animation of zero length
//   completes once, on its first update.
// - Event: each time playback passes an event's time, in every loop; an event at time 0 fires on the
//   entry's first update. A long step raises every event and completion it spans, in time order.
// Listeners may call SetAnimation, AddAnimation or ClearTrack: the replaced entry raises nothing more,
// and an entry set from a listener starts on the next Update.
//
// When a track's animation is replaced or cleared, the next Apply first puts the bones and slots the
// old animation keyed back to their setup pose, so no part of the old pose is left behind.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/skeleton/animation.h"
#include "platform/skeleton/listener_list.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_data.h"

namespace engine {

class TrackEntry;
using CompleteListeners = ListenerList<const TrackEntry&>;
using EventListeners = ListenerList<const TrackEntry&, const EventData&>;

/// One animation playing (or queued) on a track. Stays valid while anyone holds it; once replaced or
/// cleared it is inert and its listeners are released.
class TrackEntry {
 public:
  const Animation& GetAnimation() const { return *animation_; }
  int TrackIndex() const { return track_; }
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  /// Seconds played since the entry started.
  double TrackTime() const { return trackTime_; }
  /// The time within the animation used for posing: wraps for loops, stops at the end otherwise.
  float AnimationTime() const;
  /// Finished loops (looping) or 1 once a non-looping entry reached its end.
  int CompletedLoops() const { return completed_; }
  /// False once the entry was replaced, cleared or handed its track to the next queued entry.
  bool Active() const { return active_; }

  CompleteListeners onComplete;  ///< the Complete notification of this entry
  EventListeners onEvent;        ///< the Event notification of this entry

 private:
  friend class AnimationState;
  std::shared_ptr<const SkeletonData> data_;  // keeps `animation_` alive for whoever holds the entry
  const Animation* animation_ = nullptr;
  int track_ = 0;
  bool loop_ = false;
  bool started_ = false;  // false until its first update
  bool active_ = true;    // false once replaced, cleared or dropped
  double trackTime_ = 0;
  int completed_ = 0;
  unsigned long long setInUpdate_ = 0;  // the update during which a listener set it (0: outside)
  std::shared_ptr<TrackEntry> next_;    // queued by AddAnimation
};

class AnimationState {
 public:
  static constexpr int kMaxTracks = 16;

  /// Null data gives a state that plays nothing (logged).
  explicit AnimationState(std::shared_ptr<const SkeletonData> data);

  /// Starts `name` on `track` now, replacing what plays there (and its queue). nullptr and a log line
  /// for an unknown animation or a bad track; the track is then left as it was.
  std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);
  /// Queues `name` to start when the last entry of `track` next completes (at once on an empty track).
  std::shared_ptr<TrackEntry> AddAnimation(int track, std::string_view name, bool loop);
  /// The entry playing on a track, or nullptr.
  std::shared_ptr<TrackEntry> GetCurrent(int track) const;
  void ClearTrack(int track);
  void ClearTracks();

  /// Moves every track on by `dt` seconds (times the state's time scale) and raises notifications.
  void Update(float dt);
  /// Poses `skeleton` (made from the same data) at the tracks' current times.
  void Apply(Skeleton& skeleton);

  float timeScale = 1;

  CompleteListeners onComplete;  ///< Complete of any entry, after the entry's own listeners
  EventListeners onEvent;        ///< Event of any entry, after the entry's own listeners

 private:
  struct Track {
    std::shared_ptr<TrackEntry> current;
    const Animation* applied = nullptr;  // last animation this track put on the skeleton
  };

  std::shared_ptr<TrackEntry> NewEntry(int track, std::string_view name, bool loop);
  static void Drop(std::shared_ptr<TrackEntry> entry);
  double HandOver(size_t trackIndex, TrackEntry& entry, double leftover);
  // Advances one entry; returns the time left over when it handed the track to a queued entry.
  std::optional<double> Advance(size_t trackIndex, const std::shared_ptr<TrackEntry>& entry, double delta);
  bool IsCurrent(size_t trackIndex, const TrackEntry* entry) const;
  void RaiseComplete(TrackEntry& entry);
  void RaiseEvent(TrackEntry& entry, const EventData& event);
  static void ResetToSetup(const Animation& animation, Skeleton& skeleton);
  static void ApplyAnimation(const Animation& animation, float time, Skeleton& skeleton);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Track> tracks_;
  unsigned long long updateSerial_ = 0;
  bool updating_ = false;
  bool warnedMismatch_ = false;
};

}  // namespace engine
