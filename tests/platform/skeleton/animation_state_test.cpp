/*
 * Advances AnimationState by chosen time steps and checks the notifications raised and the poses
 * produced. Update moves the track entries forward and calls listeners; Apply then writes the
 * current pose into a Skeleton, whose world transform is recomputed last. Pose checks therefore
 * step first and call Pose() second. The fixture's listeners append names to one list, so the
 * order of events and completions can be compared as a whole. Further tests change tracks or
 * listeners from inside a callback and feed in extreme steps.
 */
#include "platform/skeleton/animation_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "fixture_data.h"
#include "platform/core/log.h"

namespace engine {
namespace {

using testing_skeleton::BasicData;
using testing_skeleton::ParseOrFail;

// The animations are built around edges: "loop" has an event at time 0, "once" has one exactly at
// its end, "still" has no length, and "swing" keys translation and attachment only from 0.5.
// Rotation keys add to the arm's setup rotation of 10.
constexpr const char* kArmJson = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "rotation": 10}],
  "slots": [{"name": "hand", "bone": "arm", "attachment": "open"}],
  "skins": {"default": {"hand": {"open": {"image": "open", "width": 1, "height": 1},
                                 "fist": {"image": "fist", "width": 1, "height": 1}}}},
  "animations": {
    "loop": {"duration": 1, "events": [{"time": 0, "name": "start"},
                                       {"time": 0.5, "name": "mid", "int": 7, "float": 2.5, "string": "s"}]},
    "once": {"duration": 1, "events": [{"time": 0.25, "name": "quarter"}, {"time": 1, "name": "end"}]},
    "swing": {"duration": 1,
              "bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 90}],
                                "translate": [{"time": 0.5, "x": 2, "y": 0, "stepped": true},
                                              {"time": 1, "x": 4, "y": 0}]}},
              "slots": {"hand": {"attachment": [{"time": 0.5, "name": "fist"}],
                                 "color": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [0, 0, 0, 0]}]}}},
    "still": {"duration": 0, "events": [{"time": 0, "name": "now"}]}
  }})";

class AnimationStateTest : public testing::Test {
 protected:
  // Declared before state and skeleton because both are initialised from it. They must share the
  // same data, or Apply leaves the skeleton alone.
  std::shared_ptr<const SkeletonData> data = ParseOrFail(kArmJson, "arm.json");
  AnimationState state{data};
  Skeleton skeleton{data};
  std::vector<std::string> heard;  // what the state's own listeners raised, in order

  void SetUp() override {
    // The prefix tells completions apart from events, which go into the same list under their bare
    // names.
    state.onComplete.Add(
        [this](const TrackEntry& e) { heard.push_back("complete:" + e.GetAnimation().name); });
    state.onEvent.Add([this](const TrackEntry&, const EventData& ev) { heard.push_back(ev.name); });
  }

  void Step(float dt, int times) {
    for (int i = 0; i < times; ++i) state.Update(dt);
  }

  int Count(const std::string& what) const {
    return static_cast<int>(std::count(heard.begin(), heard.end(), what));
  }

  // Apply sets local bone values only, so the world transform must be refreshed before a world
  // position is read.
  void Pose() {
    state.Apply(skeleton);
    skeleton.UpdateWorldTransform();
  }
};

TEST_F(AnimationStateTest, CompleteFiresOncePerLoop) {
  auto entry = state.SetAnimation(0, "loop", true);
  ASSERT_TRUE(entry);
  int entryCompletes = 0;
  entry->onComplete.Add([&](const TrackEntry& e) {
    EXPECT_EQ(&e, entry.get());
    ++entryCompletes;
  });
  Step(1.0f / 60, 150);  // two and a half loops
  EXPECT_EQ(entryCompletes, 2);
  EXPECT_EQ(Count("complete:loop"), 2);
  EXPECT_EQ(entry->CompletedLoops(), 2);
  // 150 steps of 1/60 make 2.5 seconds, or 0.5 into the third loop. The tolerance absorbs the
  // rounding of the repeated additions.
  EXPECT_NEAR(entry->AnimationTime(), 0.5f, 1e-3f);
}

TEST_F(AnimationStateTest, CompleteFiresOnceForANonLoopingAnimation) {
  auto entry = state.SetAnimation(0, "once", false);
  // Three seconds is three times the duration, yet the animation time stops at 1 and completion is
  // raised once.
  Step(1.0f / 60, 180);
  EXPECT_EQ(Count("complete:once"), 1);
  EXPECT_FLOAT_EQ(entry->AnimationTime(), 1);
  EXPECT_EQ(state.GetCurrent(0), entry) << "a finished animation holds its last pose";
}

// Two loops and a bit of a looping animation, however it is cut into steps (some land exactly on event
// and loop boundaries), raises the same notifications in the same order.
class LoopSteps : public AnimationStateTest, public testing::WithParamInterface<std::pair<float, int>> {};

// The final "start" belongs to the third loop and is due at exactly 2 seconds, so it is expected
// even from the 0.5 x 4 case, which stops right there.
TEST_P(LoopSteps, RaiseEveryEventAndCompletionInTimeOrder) {
  auto [dt, times] = GetParam();
  state.SetAnimation(0, "loop", true);
  Step(dt, times);
  EXPECT_EQ(heard, (std::vector<std::string>{"start", "mid", "complete:loop", "start", "mid", "complete:loop",
                                             "start"}));
}

// The other cases add up to 2.25 seconds. The single 2.25 step has to unroll two whole loops in
// one Update, while 0.75 x 3 crosses loop ends in the middle of a step.
INSTANTIATE_TEST_SUITE_P(StepSizes, LoopSteps,
                         testing::Values(std::pair{1.0f / 60, 135}, std::pair{0.25f, 9}, std::pair{0.5f, 4},
                                         std::pair{2.25f, 1}, std::pair{0.75f, 3}));

TEST_F(AnimationStateTest, EventsCarryTheirValuesAndEntry) {
  auto entry = state.SetAnimation(0, "loop", true);
  // The addresses are read after Update returns, so this relies on the events living in the
  // animation data rather than being built for each call.
  std::vector<const EventData*> events;
  entry->onEvent.Add([&](const TrackEntry& e, const EventData& ev) {
    EXPECT_EQ(&e, entry.get());
    events.push_back(&ev);
  });
  state.Update(0.6f);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1]->name, "mid");
  EXPECT_EQ(events[1]->intValue, 7);
  EXPECT_FLOAT_EQ(events[1]->floatValue, 2.5f);
  EXPECT_EQ(events[1]->stringValue, "s");
}

TEST_F(AnimationStateTest, ANonLoopingAnimationRaisesItsEventsOnce) {
  state.SetAnimation(0, "once", false);
  Step(0.5f, 2);  // lands exactly on the end
  // The event at time 1 is raised before the completion, and these further 1.5 seconds add
  // nothing.
  Step(0.5f, 3);
  EXPECT_EQ(heard, (std::vector<std::string>{"quarter", "end", "complete:once"}));
}

TEST_F(AnimationStateTest, EventsAtTimeZeroFireOnceOnTheFirstUpdate) {
  state.SetAnimation(0, "loop", true);
  // A step of zero still starts the entry and raises its time-zero event; the second one must not
  // raise it again.
  state.Update(0);  // the level's zero step after a skin change
  state.Update(0);
  EXPECT_EQ(heard, std::vector<std::string>{"start"});
}

TEST_F(AnimationStateTest, SetAnimationFromACompleteListener) {
  auto once = state.SetAnimation(0, "once", false);
  int onceCompletes = 0;
  once->onComplete.Add([&](const TrackEntry&) {
    ++onceCompletes;
    // This replaces the current entry while Update is still working on it. The local shared
    // pointer keeps the old entry available for the checks below.
    state.SetAnimation(0, "loop", true);
  });
  state.Update(1.5f);
  EXPECT_EQ(heard, (std::vector<std::string>{"quarter", "end", "complete:once"}));
  auto current = state.GetCurrent(0);
  ASSERT_TRUE(current);
  EXPECT_EQ(current->GetAnimation().name, "loop");
  // Of the 1.5 second step, 0.5 is left after "once" ends, but it is not passed on. An entry
  // queued with AddAnimation does receive such a remainder.
  EXPECT_EQ(current->TrackTime(), 0) << "an entry set from a listener starts on the next update";

  state.Update(0.1f);
  EXPECT_EQ(heard.back(), "start");
  state.Update(5);
  EXPECT_EQ(onceCompletes, 1);
  EXPECT_FALSE(once->Active());
  EXPECT_TRUE(current->Active());
}

TEST_F(AnimationStateTest, AReplacedEntryRaisesNothingMoreWithinTheSameLongStep) {
  auto loop = state.SetAnimation(0, "loop", true);
  // A step of 3.2 seconds would complete "loop" three times. The replacement at the first
  // completion discards the rest of the step, and "once" raises nothing yet.
  loop->onComplete.Add([&](const TrackEntry&) { state.SetAnimation(0, "once", false); });
  state.Update(3.2f);
  EXPECT_EQ(heard, (std::vector<std::string>{"start", "mid", "complete:loop"}));
  EXPECT_EQ(state.GetCurrent(0)->GetAnimation().name, "once");
}

TEST_F(AnimationStateTest, AListenerCanUnsubscribeAndResubscribe) {
  // The touch ripple's pattern: drop its handler, then subscribe it again each time it starts.
  int completes = 0;
  // No listener has been added yet, so the first Remove gets an id that was not handed out and has
  // to be harmless.
  int id = 0;
  auto subscribe = [&] {
    state.onComplete.Remove(id);
    id = state.onComplete.Add([&](const TrackEntry&) {
      ++completes;
      // The handler removes itself while it is being called, so the listener list must tolerate
      // changes during a notification. Subscribing twice in a row still leaves one handler, hence
      // two completions for two updates.
      state.onComplete.Remove(id);
    });
    state.SetAnimation(0, "once", false);
  };
  subscribe();
  subscribe();
  state.Update(2);
  subscribe();
  state.Update(2);
  EXPECT_EQ(completes, 2);
}

TEST_F(AnimationStateTest, UnknownAnimationOrTrackIsLoggedAndChangesNothing) {
  auto loop = state.SetAnimation(0, "loop", true);
  LogCapture log;
  EXPECT_EQ(state.SetAnimation(0, "dance", true), nullptr);
  EXPECT_TRUE(log.Contains("dance"));
  EXPECT_EQ(state.GetCurrent(0), loop);
  EXPECT_EQ(state.SetAnimation(-1, "loop", true), nullptr);
  // Track numbers run from 0 to kMaxTracks - 1, so this is the first one past the end.
  EXPECT_EQ(state.SetAnimation(AnimationState::kMaxTracks, "loop", true), nullptr);
  EXPECT_EQ(state.AddAnimation(0, "dance", true), nullptr);
  // One line for each of the four refused calls: two unknown animations and two bad track numbers.
  EXPECT_EQ(log.Lines(), 4);
  EXPECT_EQ(state.GetCurrent(5), nullptr);
}

TEST_F(AnimationStateTest, AddAnimationStartsWhenThePreviousCompletes) {
  state.SetAnimation(0, "once", false);
  auto queued = state.AddAnimation(0, "loop", true);
  ASSERT_TRUE(queued);
  EXPECT_EQ(state.GetCurrent(0)->GetAnimation().name, "once");
  // "once" ends at 1, and the remaining 0.25 goes to the queued entry within the same Update, so
  // its "start" event is already heard.
  state.Update(1.25f);
  EXPECT_EQ(state.GetCurrent(0), queued);
  EXPECT_DOUBLE_EQ(queued->TrackTime(), 0.25) << "the time past the end carries over";
  EXPECT_EQ(heard, (std::vector<std::string>{"quarter", "end", "complete:once", "start"}));

  // Queued after a loop: it waits for the end of the loop in progress.
  auto swing = state.AddAnimation(0, "swing", false);
  // The loop stands at 0.25, so this step takes it to 0.75, still short of its end. The next one
  // reaches 1.25, and "swing" takes over with the 0.25 left.
  state.Update(0.5f);
  EXPECT_EQ(state.GetCurrent(0), queued);
  state.Update(0.5f);
  EXPECT_EQ(state.GetCurrent(0), swing);
  EXPECT_NEAR(swing->TrackTime(), 0.25, 1e-6);

  // On an empty track it plays at once.
  auto direct = state.AddAnimation(1, "once", false);
  ASSERT_TRUE(direct);
  EXPECT_EQ(state.GetCurrent(1), direct);
}

TEST_F(AnimationStateTest, AddAnimationAfterAFinishedEntryStartsOnTheNextUpdate) {
  state.SetAnimation(0, "once", false);
  state.Update(2);
  auto queued = state.AddAnimation(0, "swing", false);
  // "once" had already run one second past its end before anything was queued. That second is not
  // credited to the new entry, which gets only this 0.25.
  state.Update(0.25f);
  EXPECT_EQ(state.GetCurrent(0), queued);
  EXPECT_NEAR(queued->TrackTime(), 0.25, 1e-6);
}

TEST_F(AnimationStateTest, ApplyPosesBonesAndSlotsAtTheCurrentTime) {
  state.SetAnimation(0, "swing", true);
  Bone& arm = *skeleton.FindBone("arm");
  Slot& hand = *skeleton.FindSlot("hand");

  state.Update(0.25f);
  Pose();
  // A quarter of the way to 90 is 22.5, on top of the setup rotation of 10. The colour likewise
  // fades from 1 to 0.75.
  EXPECT_FLOAT_EQ(arm.rotation, 10 + 22.5f);
  EXPECT_FLOAT_EQ(arm.x, 0) << "before a timeline's first key the bone keeps its pose";
  EXPECT_EQ(hand.AttachmentName(), "open");
  EXPECT_FLOAT_EQ(hand.color.a, 0.75f);

  // Now at 0.75: rotation adds 67.5, the attachment switched at 0.5, and the stepped key keeps x
  // at 2 instead of blending towards 4.
  state.Update(0.5f);
  Pose();
  EXPECT_FLOAT_EQ(arm.rotation, 10 + 67.5f);
  EXPECT_FLOAT_EQ(arm.x, 2) << "a stepped key holds until the next";
  EXPECT_EQ(hand.GetAttachment()->image, "fist");
  EXPECT_NEAR(skeleton.BoneWorldPosition(arm).x, 2, 1e-5f);

  state.Update(0.5f);  // wrapped into the second loop: 0.25
  Pose();
  EXPECT_NEAR(arm.rotation, 10 + 22.5f, 1e-4f);
}

TEST_F(AnimationStateTest, ReplacingOrClearingPutsWhatTheOldAnimationKeyedBackToSetup) {
  Bone& arm = *skeleton.FindBone("arm");
  Slot& hand = *skeleton.FindSlot("hand");
  // These are the setup values from kArmJson, which must return once no animation keys them.
  auto check = [&](const char* how) {
    EXPECT_FLOAT_EQ(arm.rotation, 10) << how;
    EXPECT_FLOAT_EQ(arm.x, 0) << how;
    EXPECT_EQ(hand.GetAttachment()->image, "open") << how;
    EXPECT_EQ(hand.color, Color::White()) << how;
  };
  state.SetAnimation(0, "swing", false);
  state.Update(0.75f);
  Pose();
  ASSERT_EQ(hand.GetAttachment()->image, "fist");
  state.SetAnimation(0, "loop", true);  // keys nothing of the arm
  // There is no Update in between, so applying the new entry must by itself undo what "swing" left
  // on the bone and slot.
  Pose();
  check("replaced");

  state.SetAnimation(0, "swing", false);
  state.Update(0.75f);
  Pose();
  state.ClearTrack(0);
  // With the track empty, Apply has no animation to play but still has to restore the setup pose.
  Pose();
  check("cleared");
}

TEST_F(AnimationStateTest, ASkeletonOfOtherDataIsNotPosed) {
  Skeleton other(BasicData());
  state.SetAnimation(0, "swing", false);
  state.Update(0.5f);
  LogCapture log;
  // Applied to matching data, "swing" at 0.5 would turn the arm to 55. Here it stays at -30, and
  // the mismatch is logged once, not on every call.
  state.Apply(other);
  state.Apply(other);
  EXPECT_EQ(log.Lines(), 1);
  EXPECT_FLOAT_EQ(other.FindBone("arm")->rotation, -30);
}

TEST(AnimationStateEntry, OutlivesItsState) {
  std::shared_ptr<TrackEntry> entry;
  {
    AnimationState state(ParseOrFail(kArmJson, "arm.json"));
    // The state and the caller's reference to the data are gone after this block, so the entry
    // itself must keep its animation alive.
    entry = state.SetAnimation(0, "swing", true);
  }
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->GetAnimation().name, "swing");
  EXPECT_FLOAT_EQ(entry->GetAnimation().duration, 1);
}

TEST_F(AnimationStateTest, HostileStepsNeitherHangNorRunTimeBackwards) {
  auto entry = state.SetAnimation(0, "loop", true);
  state.Update(0.5f);
  // Negative, NaN and infinite steps are ignored, leaving the track time where it was.
  for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    state.Update(bad);
    EXPECT_DOUBLE_EQ(entry->TrackTime(), 0.5) << bad;
  }
  LogCapture log;
  // A huge but finite step is accepted and the track time moves on. The loops reported for it are
  // capped, so Update need not raise millions of completions.
  state.Update(1e7f);
  EXPECT_GT(entry->TrackTime(), 1e6);
  EXPECT_LE(entry->CompletedLoops(), 1100);
  EXPECT_TRUE(log.Contains("too many loops"));
  Pose();
  EXPECT_TRUE(std::isfinite(skeleton.FindBone("arm")->rotation));
}

TEST_F(AnimationStateTest, AZeroLengthAnimationCompletesOnce) {
  // Looping a zero-length animation could complete endlessly within one step, so it completes once
  // even with the loop flag set.
  state.SetAnimation(0, "still", true);
  Step(0.1f, 3);
  EXPECT_EQ(heard, (std::vector<std::string>{"now", "complete:still"}));
}

TEST_F(AnimationStateTest, TimeScaleSpeedsPlaybackUp) {
  state.timeScale = 2;
  state.SetAnimation(0, "loop", true);
  // Half a second at double speed is one full second, landing exactly on the end of the loop.
  state.Update(0.5f);
  EXPECT_EQ(Count("complete:loop"), 1);
}

TEST_F(AnimationStateTest, TracksPlayTogetherALaterOneWinning) {
  state.SetAnimation(0, "swing", false);
  auto top = state.SetAnimation(1, "swing", false);
  state.Update(0.25f);
  // Switching to looping partway through, followed by a zero step, must not raise a completion.
  top->SetLoop(true);
  state.Update(0.0f);
  Pose();
  // Both tracks key the same rotation, and the later one replaces the earlier instead of adding to
  // it: 32.5, not 55.
  EXPECT_FLOAT_EQ(skeleton.FindBone("arm")->rotation, 10 + 22.5f);
  EXPECT_EQ(Count("complete:swing"), 0);
  // Both tracks reach 1 here, one finishing for good and the other wrapping round, and each counts
  // as a completion.
  state.Update(0.75f);
  EXPECT_EQ(Count("complete:swing"), 2) << "one from each track";
}

}  // namespace
}  // namespace engine
