/*
 * Plays timelines of tweens, gaps and callbacks through a TweenManager that is stepped by hand. A
 * test builds a Sequence, calls Step(), then compares the animated floats and the event list, in
 * which each note carries the number of the step that fired it. That list therefore shows both the
 * order and the moment of the callbacks. Building has to finish before the first update, because a
 * sequence that has started refuses additions. Most times are multiples of a quarter second, which
 * floats hold exactly, so exact comparison works.
 */
#include "platform/tween/sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/tween/tween_manager.h"

namespace engine {
namespace {

class SequenceTest : public ::testing::Test {
 protected:
  // The tween keeps a reference to v, so v must live as long as the tween is stepped. Linear
  // easing makes the expected values simple fractions of the duration.
  Tween Linear(float& v, float end, float duration) {
    return tweens.To([&v] { return v; }, [&v](float x) { v = x; }, end, duration).SetEase(Ease::Linear);
  }
  /// Steps once and tags what happens during the step with its number.
  void Step(float dt = 0.25f) {
    // Counted before the update, so notes from the first step read "@1". A note tagged "@0" comes
    // from a direct call to Update().
    ++step;
    tweens.Update(dt, dt);
  }
  // The text is copied into the closure, but the step number is read when the callback runs.
  std::function<void()> Note(std::string what) {
    return [this, what] { events.push_back(what + "@" + std::to_string(step)); };
  }

  TweenManager tweens;
  int step = 0;
  std::vector<std::string> events;
};

TEST_F(SequenceTest, AppendJoinIntervalAndCallbacksHitTheirTimes) {
  float a = 0, b = 0, c = 0;
  Sequence s = tweens.NewSequence();
  s.Append(Linear(a, 1.0f, 0.5f).OnComplete(Note("a")))        // [0, 0.5]
      .Join(Linear(b, 2.0f, 0.25f).OnComplete(Note("b")))      // [0, 0.25]
      .AppendInterval(0.25f)                                   // to 0.75
      .AppendCallback(Note("first"))                           // at 0.75
      .Append(Linear(c, 1.0f, 0.5f).OnStart(Note("c start")))  // [0.75, 1.25]
      .AppendCallback(Note("second"))                          // at 1.25
      .OnComplete(Note("sequence"));
  // 0.5 for a, 0.25 for the interval and 0.5 for c. The joined b starts together with a and ends
  // earlier, so it adds nothing.
  EXPECT_FLOAT_EQ(s.Duration(), 1.25f);

  Step();
  EXPECT_EQ(a, 0.5f);
  EXPECT_EQ(b, 2.0f);
  Step();
  EXPECT_EQ(a, 1.0f);
  Step();
  // The third step lands exactly on 0.75, where c begins: its start callback has run but it has
  // made no progress.
  EXPECT_EQ(c, 0.0f);
  Step();
  EXPECT_EQ(c, 0.5f);
  EXPECT_TRUE(s.IsActive());
  Step();
  EXPECT_EQ(c, 1.0f);
  EXPECT_TRUE(s.IsComplete());
  EXPECT_EQ(events,
            (std::vector<std::string>{"b@1", "a@2", "first@3", "c start@3", "second@5", "sequence@5"}));
  Step();
  EXPECT_EQ(events.size(), 6u);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(SequenceTest, ChildDelayCountsInsideItsSlot) {
  float a = 0, b = 0;
  Sequence s = tweens.NewSequence();
  s.Append(Linear(a, 1.0f, 0.25f)).Append(Linear(b, 1.0f, 0.5f).SetDelay(0.25f)).AppendCallback(Note("end"));
  // The child's delay is part of its length: 0.25 + (0.25 + 0.5) = 1.0. Its slot opens at 0.25, so
  // b first moves after 0.5.
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  Step(0.5f);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 0.0f);  // still in its delay
  Step(0.25f);
  EXPECT_EQ(b, 0.5f);
  Step(0.25f);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"end@3"}));
}

TEST_F(SequenceTest, InsertPlacesAtAFixedTimeAndOrdersCallbacks) {
  float a = 0;
  Sequence s = tweens.NewSequence();
  // Added out of time order on purpose: the notes must fire by their time on the timeline, zero
  // before half. The length is set by the inserted tween, 0.25 + 0.5 = 0.75.
  s.InsertCallback(0.5f, Note("half"))
      .Insert(0.25f, Linear(a, 1.0f, 0.5f))
      .InsertCallback(0.0f, Note("zero"));
  EXPECT_FLOAT_EQ(s.Duration(), 0.75f);
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"zero@1"}));
  EXPECT_EQ(a, 0.0f);  // starts exactly now
  Step();
  EXPECT_EQ(a, 0.5f);
  EXPECT_EQ(events.back(), "half@2");
  Step();
  EXPECT_TRUE(s.IsComplete());
}

TEST_F(SequenceTest, LargeStepRunsEverythingInTimelineOrder) {
  float a = 0, b = 0;
  Sequence s = tweens.NewSequence();
  s.Append(Linear(a, 1.0f, 0.5f).OnComplete(Note("a")))
      .AppendCallback(Note("mid"))
      .Append(Linear(b, 1.0f, 0.5f).OnComplete(Note("b")))
      .OnComplete(Note("sequence"));
  // One step passes the whole 1 s timeline, yet every callback must still run once and in timeline
  // order, with "mid" between the two tweens.
  Step(5.0f);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"a@1", "mid@1", "b@1", "sequence@1"}));
}

TEST_F(SequenceTest, RealTimeSequenceRunsItsTweensWhilePaused) {
  float a = 0;
  Sequence s = tweens.NewSequence();
  s.Append(Linear(a, 1.0f, 1.0f)).SetUpdate(true);
  // The first argument is game time and the second real time, so this is a paused game in which
  // half a second goes by.
  tweens.Update(0.0f, 0.5f);
  EXPECT_EQ(a, 0.5f);
  Sequence scaled = tweens.NewSequence();
  float b = 0;
  scaled.Append(Linear(b, 1.0f, 1.0f).SetUpdate(true));  // the sequence's clock wins
  tweens.Update(0.0f, 0.5f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_TRUE(s.IsComplete());
}

TEST_F(SequenceTest, DelayedSequenceStartsLate) {
  float a = 0;
  Sequence s = tweens.NewSequence();
  s.Append(Linear(a, 1.0f, 0.5f)).SetDelay(0.5f).OnStart(Note("start"));
  Step();
  EXPECT_TRUE(events.empty());
  // Total time is now 0.75. The delay took 0.5 of it, and the remaining 0.25 is half of the
  // tween's length.
  Step(0.5f);
  EXPECT_EQ(a, 0.5f);
  EXPECT_EQ(events, (std::vector<std::string>{"start@2"}));
}

TEST_F(SequenceTest, KillingTheSequenceKillsItsTweensSilently) {
  float a = 0, b = 0;
  int target = 0;
  Tween first = Linear(a, 1.0f, 0.5f).OnComplete(Note("a"));
  Sequence s = tweens.NewSequence();
  s.Append(first)
      .Append(Linear(b, 1.0f, 0.5f))
      .AppendCallback(Note("cb"))
      .SetTarget(&target)
      .OnComplete(Note("sequence"));
  Step();
  // The sequence counts as well as its two children. The callback is not a tween and adds nothing.
  EXPECT_EQ(tweens.ActiveCount(), 3);
  // Only the sequence carries the target, so the result is 1 although its children are killed
  // along with it.
  EXPECT_EQ(tweens.KillTarget(&target), 1);
  EXPECT_FALSE(first.IsActive());
  EXPECT_FALSE(first.IsComplete());
  Step(2.0f);
  EXPECT_EQ(a, 0.5f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(SequenceTest, CompletingTheSequenceRunsTheRestAtOnce) {
  float a = 0, b = 0;
  Sequence s = tweens.NewSequence();
  s.Append(Linear(a, 1.0f, 0.5f).OnComplete(Note("a")))
      .AppendCallback(Note("cb"))
      .Append(Linear(b, 3.0f, 0.5f).OnComplete(Note("b")))
      .OnComplete(Note("sequence"));
  Step();
  // Completing plays the rest of the timeline inside this call, callbacks included, so the notes
  // still carry step 1.
  s.Kill(true);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 3.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"a@1", "cb@1", "b@1", "sequence@1"}));
  EXPECT_TRUE(s.IsComplete());
}

TEST_F(SequenceTest, KillTargetReachesTweensInsideASequence) {
  float a = 0, b = 0;
  int tool = 0;
  Sequence s = tweens.NewSequence();
  s.Append(Linear(a, 1.0f, 1.0f).SetTarget(&tool)).Join(Linear(b, 1.0f, 1.0f)).AppendCallback(Note("end"));
  Step();
  // Only a is tagged, so its slot falls silent while the sequence keeps its length and reaches
  // "end" at 1.0.
  EXPECT_EQ(tweens.KillTarget(&tool), 1);
  Step(0.75f);
  EXPECT_EQ(a, 0.25f);  // nothing moves the target any more
  EXPECT_EQ(b, 1.0f);   // the rest of the timeline plays on
  EXPECT_EQ(events, (std::vector<std::string>{"end@2"}));
}

TEST_F(SequenceTest, CallbackKillingItsSequenceStopsTheRest) {
  float a = 0;
  Sequence s = tweens.NewSequence();
  // Both callbacks sit at time 0 and would run in the same step. The kill in the first has to take
  // effect before the second is reached.
  s.AppendCallback([&] { s.Kill(); }).AppendCallback(Note("never")).Append(Linear(a, 1.0f, 0.5f));
  Step();
  EXPECT_FALSE(s.IsActive());
  Step();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(a, 0.0f);
}

TEST_F(SequenceTest, CallbackCanStartNewSequences) {
  float a = 0;
  Sequence s = tweens.NewSequence();
  s.AppendCallback([&] {
    // The handle is gone when the callback returns, but the manager keeps the new sequence
    // running. It is first stepped by the next update, which is why a is still 0 after this one.
    Sequence next = tweens.NewSequence();
    next.Append(Linear(a, 1.0f, 0.25f)).AppendCallback(Note("next done"));
  });
  Step();
  EXPECT_TRUE(s.IsComplete());
  EXPECT_EQ(a, 0.0f);
  Step();
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"next done@2"}));
}

TEST_F(SequenceTest, NestedSequencePlaysInsideItsSlot) {
  float a = 0, b = 0;
  Sequence inner = tweens.NewSequence();
  inner.Append(Linear(b, 1.0f, 0.5f)).AppendCallback(Note("inner"));
  Sequence outer = tweens.NewSequence();
  // The inner sequence fills 0.25 to 0.75 of the outer one. Both end callbacks fall at 0.75, and
  // the inner one runs first.
  outer.Append(Linear(a, 1.0f, 0.25f)).Append(inner).AppendCallback(Note("outer"));
  EXPECT_FLOAT_EQ(outer.Duration(), 0.75f);
  Step();
  Step();
  EXPECT_EQ(b, 0.5f);
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"inner@3", "outer@3"}));
  EXPECT_TRUE(inner.IsComplete());
}

TEST_F(SequenceTest, EmptySequenceCompletesOnTheNextUpdate) {
  Sequence s = tweens.NewSequence();
  s.OnComplete(Note("done"));
  // No time passes, yet an empty sequence has nothing to wait for and completes. Update() is
  // called directly, so the tag is "@0".
  tweens.Update(0.0f, 0.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"done@0"}));
}

TEST_F(SequenceTest, BadAdditionsAreRefusedWithALogLine) {
  LogCapture log;
  float a = 0;
  Sequence s = tweens.NewSequence();
  Tween t = Linear(a, 1.0f, 0.5f);
  s.Append(t);
  s.Append(t);  // already in a sequence
  EXPECT_TRUE(log.Contains("already in a sequence"));
  s.Append(s);
  EXPECT_TRUE(log.Contains("into itself"));
  Sequence outer = tweens.NewSequence();
  outer.Append(s);
  s.Append(outer);  // would make a cycle
  EXPECT_TRUE(log.Contains("into itself"));
  s.Append(Tween{});
  EXPECT_TRUE(log.Contains("empty tween"));

  TweenManager other;
  float b = 0;
  s.Append(other.To([&] { return b; }, [&](float x) { b = x; }, 1.0f, 1.0f));
  EXPECT_TRUE(log.Contains("another manager"));

  Tween playing = Linear(b, 1.0f, 1.0f);
  Step();
  Sequence late = tweens.NewSequence();
  late.Append(playing);
  EXPECT_TRUE(log.Contains("already playing"));
  EXPECT_TRUE(playing.IsActive());
  // None of the refused additions left a trace: the length is still that of the single tween t.
  EXPECT_FLOAT_EQ(s.Duration(), 0.5f);

  const int lines = log.Lines();
  // The step above started the outer sequence, so this is refused with one more log line and the
  // note does not run.
  outer.AppendCallback(Note("late"));  // the sequence has started
  EXPECT_EQ(log.Lines(), lines + 1);
  Step(1.0f);
  EXPECT_TRUE(outer.IsComplete());
  EXPECT_EQ(a, 1.0f);
  EXPECT_TRUE(events.empty());
}

TEST_F(SequenceTest, StaleSequenceHandleIsHarmless) {
  float a = 0;
  Sequence s = tweens.NewSequence();
  s.Append(Linear(a, 1.0f, 0.25f));
  Step();
  // The first step ends the sequence, and one more update passes before the handle is used again.
  Step();
  LogCapture log;
  s.Append(Linear(a, 5.0f, 1.0f)).AppendCallback(Note("x")).AppendInterval(1).OnComplete(Note("y"));
  s.Kill(true);
  EXPECT_EQ(log.Lines(), 0);
  Step(2.0f);
  EXPECT_TRUE(events.empty());
}

TEST_F(SequenceTest, RoutineStyleWaitOnASequence) {
  float a = 0;
  Sequence s = tweens.NewSequence();
  s.Append(Linear(a, 1.0f, 0.5f)).AppendInterval(0.5f);
  // Copying into a plain Tween keeps a handle to the same running sequence, so code that waits
  // needs to know nothing about sequences.
  const Tween waited = s;  // what a routine keeps for WaitUntil([t] { return !t.IsActive(); })
  int frames = 0;
  // The timeline lasts one second, so 60 frames of 1/60 s should finish it. The cap of 100 ends
  // the loop if it never does.
  while (waited.IsActive() && frames < 100) {
    Step(1.0f / 60.0f);
    ++frames;
  }
  EXPECT_EQ(frames, 60);
  EXPECT_TRUE(waited.IsComplete());
}

}  // namespace
}  // namespace engine
