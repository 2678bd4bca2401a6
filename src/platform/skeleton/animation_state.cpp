/*
 * Plays animations on numbered tracks, each with a current entry and a linked queue behind it, and
 * poses a skeleton from them. Update moves the clocks, and through Advance raises events and
 * completions and hands over to queued entries; Apply then samples each current animation at its
 * clock and writes the pose. Listeners run in the middle of Update and may replace or clear
 * entries, so the code holds the entry it works on and checks that it is still current after
 * raising anything.
 */
#include "platform/skeleton/animation_state.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace engine {

namespace {
// A hostile step (hours of game time on a tiny loop) must not stall the frame: past this many loops
// in one update the earliest ones are skipped.
constexpr long long kMaxLoopsPerUpdate = 1000;
// Queued entries of zero length could otherwise hand over to each other forever within one update.
constexpr int kMaxHandOversPerUpdate = 64;
}  // namespace

// Maps the ever-growing track clock into the animation. With a duration of 1.5 and a clock of 4, a
// looping entry is at 1 and a non-looping one holds at 1.5.
float TrackEntry::AnimationTime() const {
  double d = animation_->duration;
  if (d <= 0) return 0;
  if (loop_) return static_cast<float>(std::fmod(trackTime_, d));
  return static_cast<float>(std::min(trackTime_, d));
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  if (!data_) {
    Log::Error("animation state: made without skeleton data; it plays nothing");
    // An empty data object stands in for null, so the other methods can use data_ without testing
    // it.
    data_ = std::make_shared<const SkeletonData>();
  }
}

// Checks the track and the name before touching anything, so a refused request leaves the tracks
// as they were. On success it also grows tracks_ to include the track, which is why callers index
// it only after this call.
std::shared_ptr<TrackEntry> AnimationState::NewEntry(int track, std::string_view name, bool loop) {
  if (track < 0 || track >= kMaxTracks) {
    Log::Warning("animation state " + data_->FileName() + ": no track " + std::to_string(track) +
                 " (tracks are 0 to " + std::to_string(kMaxTracks - 1) + ")");
    return nullptr;
  }
  const Animation* animation = data_->FindAnimation(name);
  if (!animation) {
    Log::Warning("animation state " + data_->FileName() + ": no animation named '" + std::string(name) + "'");
    return nullptr;
  }
  auto entry = std::make_shared<TrackEntry>();
  // The entry shares ownership of the skeleton data in which its raw animation pointer was found,
  // as callers may keep the entry for longer than this object.
  entry->data_ = data_;
  entry->animation_ = animation;
  entry->track_ = track;
  entry->loop_ = loop;
  if (tracks_.size() <= static_cast<size_t>(track)) tracks_.resize(static_cast<size_t>(track) + 1);
  return entry;
}

// Retires an entry and all those queued behind it. Listeners are cleared and links cut one by one,
// so an entry still held by a caller stays inactive and no longer keeps the rest of the queue
// alive.
void AnimationState::Drop(std::shared_ptr<TrackEntry> entry) {
  while (entry) {
    entry->active_ = false;
    entry->onComplete.Clear();
    entry->onEvent.Clear();
    entry = std::exchange(entry->next_, nullptr);
  }
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
  std::shared_ptr<TrackEntry> entry = NewEntry(track, name, loop);
  if (!entry) return nullptr;
  // Marks an entry set by a listener so that the running Update does not advance it; it starts
  // with the next one instead of using up time left from the entry it replaced.
  if (updating_) entry->setInUpdate_ = updateSerial_;
  Track& t = tracks_[static_cast<size_t>(track)];
  // Replacing the current entry also drops everything queued behind the old one.
  Drop(std::exchange(t.current, entry));
  return entry;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int track, std::string_view name, bool loop) {
  std::shared_ptr<TrackEntry> last = GetCurrent(track);
  if (!last) return SetAnimation(track, name, loop);
  std::shared_ptr<TrackEntry> entry = NewEntry(track, name, loop);
  if (!entry) return nullptr;
  while (last->next_) last = last->next_;
  last->next_ = entry;
  return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
  return tracks_[static_cast<size_t>(track)].current;
}

void AnimationState::ClearTrack(int track) {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return;
  Drop(std::exchange(tracks_[static_cast<size_t>(track)].current, nullptr));
}

void AnimationState::ClearTracks() {
  for (size_t i = 0; i < tracks_.size(); ++i) ClearTrack(static_cast<int>(i));
}

// Compares identity, not animation names: restarting the same animation makes a new entry, and the
// old one must stop raising events.
bool AnimationState::IsCurrent(size_t trackIndex, const TrackEntry* entry) const {
  return trackIndex < tracks_.size() && tracks_[trackIndex].current.get() == entry;
}

// The entry's own listeners hear first, then those of the whole state, even if the former replaced
// the entry. Callers must therefore check IsCurrent after this returns.
void AnimationState::RaiseComplete(TrackEntry& entry) {
  entry.onComplete.Raise(entry);
  onComplete.Raise(entry);
}

void AnimationState::RaiseEvent(TrackEntry& entry, const EventData& event) {
  entry.onEvent.Raise(entry, event);
  onEvent.Raise(entry, event);
}

// The next entry is detached before the drop; otherwise Drop would follow the link and retire the
// rest of the queue too. The returned time is what the next entry still has to play.
double AnimationState::HandOver(size_t trackIndex, TrackEntry& entry, double leftover) {
  std::shared_ptr<TrackEntry> next = std::exchange(entry.next_, nullptr);
  Drop(std::exchange(tracks_[trackIndex].current, std::move(next)));
  return std::max(0.0, leftover);
}

void AnimationState::Update(float dt) {
  if (updating_) {
    Log::Warning("animation state " + data_->FileName() + ": Update called from its own listener; ignored");
    return;
  }
  // A broken clock must not run time backwards or poison it with NaN.
  double scale = std::isfinite(timeScale) && timeScale > 0 ? timeScale : 0.0;
  // A delta of 0 still goes through the tracks, so a new entry raises the events at its start even
  // while timeScale is 0.
  double delta = std::isfinite(dt) && dt > 0 ? static_cast<double>(dt) * scale : 0.0;
  ++updateSerial_;
  updating_ = true;
  // Indexed, with the size read again on each pass, because a listener may add tracks. Each track
  // begins with the full delta: an entry of length 1 at 0.8, stepped by 0.5, completes and passes
  // 0.3 to its successor.
  for (size_t i = 0; i < tracks_.size(); ++i) {
    double remaining = delta;
    for (int hop = 0; hop < kMaxHandOversPerUpdate; ++hop) {
      std::shared_ptr<TrackEntry> entry = tracks_[i].current;  // held: a listener may replace it
      if (!entry || entry->setInUpdate_ == updateSerial_) break;
      std::optional<double> left = Advance(i, entry, remaining);
      if (!left) break;
      remaining = *left;
    }
  }
  updating_ = false;
}

// Moves one entry and raises what the step crossed. Returns the leftover time after a hand-over,
// or nothing when the track is finished for this update, either because the step is used up or
// because a listener replaced the entry.
std::optional<double> AnimationState::Advance(size_t trackIndex, const std::shared_ptr<TrackEntry>& entryPtr,
                                              double delta) {
  TrackEntry& entry = *entryPtr;
  const Animation& animation = *entry.animation_;
  const double prev = entry.trackTime_;
  const double next = prev + delta;
  // Lets the first step include its own start time, which later steps leave out as already raised.
  const bool first = !entry.started_;
  entry.started_ = true;
  entry.trackTime_ = next;
  const double d = animation.duration;

  // A queued entry waits for a completion; one that already completed hands over at once.
  if (!first && entry.next_ && (d <= 0 || (!entry.loop_ && prev >= d)))
    return HandOver(trackIndex, entry, delta);

  // A zero-length animation raises all its events and one completion on its first step, looping or
  // not; later steps do nothing unless an entry has been queued.
  if (d <= 0) {
    if (!first) return std::nullopt;
    for (const EventData& event : animation.events) {
      RaiseEvent(entry, event);
      if (!IsCurrent(trackIndex, &entry)) return std::nullopt;
    }
    ++entry.completed_;
    RaiseComplete(entry);
    if (!IsCurrent(trackIndex, &entry) || !entry.next_) return std::nullopt;
    return HandOver(trackIndex, entry, delta);
  }

  // Loop k covers track times [k*d, (k+1)*d]. One loop either side of the computed range guards
  // against rounding in the division; the time checks below decide what really happened.
  long long kFirst = 0, kLast = 0;
  // With a duration of 1 and a step from 0.9 to 2.1 the range is loops 0 to 3. Loops 0 and 1
  // complete, at 1 and 2, and loop 3 is left at once because its base lies beyond the step.
  if (entry.loop_) {
    kFirst = std::max(0LL, static_cast<long long>(std::floor(prev / d)) - 1);
    kLast = static_cast<long long>(std::floor(next / d)) + 1;
    if (kLast - kFirst > kMaxLoopsPerUpdate) {
      Log::Warning("animation state " + data_->FileName() + ": a step of " + std::to_string(delta) +
                   " s spans too many loops of '" + animation.name + "'; the earliest are skipped");
      kFirst = kLast - kMaxLoopsPerUpdate;
    }
  }
  for (long long k = kFirst; k <= kLast; ++k) {
    const double base = static_cast<double>(k) * d;
    if (base > next) break;
    for (const EventData& event : animation.events) {
      const double at = base + event.time;
      // Leaving early relies on events being in time order.
      if (at > next) break;
      // A step covers times after prev up to and including next, so adjoining steps neither repeat
      // nor lose an event. One at 0.5 is raised by the step from 0.3 to 0.5 and not by the step
      // from 0.5 to 0.7.
      if (at < prev || (at == prev && !first)) continue;
      RaiseEvent(entry, event);
      if (!IsCurrent(trackIndex, &entry)) return std::nullopt;
    }
    const double end = base + d;
    if (end > prev && end <= next) {
      ++entry.completed_;
      RaiseComplete(entry);
      if (!IsCurrent(trackIndex, &entry)) return std::nullopt;
      // A looping entry with a successor ends here, at the end of its current loop, and the
      // successor gets the time beyond that end.
      if (entry.next_) return HandOver(trackIndex, entry, next - end);
    }
    if (!entry.loop_) break;
  }
  return std::nullopt;
}

void AnimationState::Apply(Skeleton& skeleton) {
  // Timelines address bones and slots by index, so they fit only a skeleton built on this same
  // data object.
  if (&skeleton.Data() != data_.get()) {
    if (!warnedMismatch_) {
      Log::Error("animation state " + data_->FileName() + ": asked to pose a skeleton of other data (" +
                 skeleton.Data().FileName() + "); ignored");
      warnedMismatch_ = true;
    }
    return;
  }
  // All resets come before any posing. In a single pass, resetting a later track's old animation
  // could wipe what an earlier track had just written to the same bone.
  for (Track& t : tracks_) {
    const Animation* now = t.current ? t.current->animation_ : nullptr;
    if (t.applied && t.applied != now) ResetToSetup(*t.applied, skeleton);
    t.applied = nullptr;
  }
  // Tracks are applied in ascending order, so where two key the same property the higher track
  // wins.
  for (Track& t : tracks_) {
    if (!t.current) continue;
    ApplyAnimation(*t.current->animation_, t.current->AnimationTime(), skeleton);
    t.applied = t.current->animation_;
  }
}

// Restores only bones and slot properties that the animation has timelines for, leaving the rest
// of the skeleton as it is.
void AnimationState::ResetToSetup(const Animation& animation, Skeleton& skeleton) {
  std::span<Bone> bones = skeleton.Bones();
  std::span<Slot> slots = skeleton.Slots();
  for (const BoneTimeline& bt : animation.bones) bones[static_cast<size_t>(bt.bone)].SetToSetupPose();
  for (const SlotTimeline& st : animation.slots) {
    Slot& slot = slots[static_cast<size_t>(st.slot)];
    if (!st.attachment.empty()) skeleton.SetAttachment(st.slot, slot.Data().attachment);
    if (!st.color.empty()) slot.color = slot.Data().color;
  }
}

// Values are computed from the setup pose, not the current one, so repeated calls do not add up: a
// setup rotation of 10 with a key of 30 gives 40 every time. A property whose first key is still
// ahead is left untouched.
void AnimationState::ApplyAnimation(const Animation& animation, float time, Skeleton& skeleton) {
  std::span<Bone> bones = skeleton.Bones();
  std::span<Slot> slots = skeleton.Slots();
  for (const BoneTimeline& bt : animation.bones) {
    Bone& bone = bones[static_cast<size_t>(bt.bone)];
    const BoneData& setup = bone.Data();
    if (auto r = SampleFloat(bt.rotate, time)) bone.rotation = setup.rotation + *r;
    if (auto t = SampleVec2(bt.translate, time)) {
      bone.x = setup.x + t->x;
      bone.y = setup.y + t->y;
    }
    if (auto s = SampleVec2(bt.scale, time)) {
      bone.scaleX = setup.scaleX * s->x;
      bone.scaleY = setup.scaleY * s->y;
    }
  }
  for (const SlotTimeline& st : animation.slots) {
    // A null key means the timeline has not begun and the slot stays as it is; a key with an empty
    // name is still applied, and empties the slot.
    if (const AttachmentKey* key = SampleAttachment(st.attachment, time))
      skeleton.SetAttachment(st.slot, key->name);
    if (auto c = SampleColor(st.color, time)) slots[static_cast<size_t>(st.slot)].color = *c;
  }
}

}  // namespace engine
