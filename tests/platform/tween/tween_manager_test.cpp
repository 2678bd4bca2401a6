/*
 * Drives a TweenManager by hand and checks what its tweens write, when callbacks run and what
 * handles report afterwards. To() takes a getter, a setter, an end value and a duration; the
 * manager runs the tween and the returned handle configures, kills or queries it. Update()
 * receives a game-time and a real-time step, and each tween follows one of the two. Several tests
 * kill, create or replace tweens from inside callbacks, because the manager must stay consistent
 * while it is in the middle of an update.
 */
#include "platform/tween/tween_manager.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace engine {
namespace {

class TweenTest : public ::testing::Test {
 protected:
  /// A float tween of `value` from its current value.
  Tween Float(float end, float duration) {
    // The closures work on the fixture's value. Tests often drop the returned handle, and the
    // tween runs on all the same because the manager holds it.
    return tweens.To([this] { return value; }, [this](float v) { value = v; }, end, duration);
  }
  void Step(float dt, int times = 1) {
    // Gives both clocks the same step, so tests of the difference between them call Update()
    // directly.
    for (int i = 0; i < times; ++i) tweens.Update(dt, dt);
  }

  TweenManager tweens;
  float value = 0;
};

TEST_F(TweenTest, LinearHitsExactValuesAndCompletesOnceOnTheLastStep) {
  int completed = 0;
  Tween t = Float(1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  // Quarters are exact in binary floating point, so the values can be compared without a
  // tolerance.
  const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f};
  for (int i = 0; i < 4; ++i) {
    Step(0.25f);
    EXPECT_EQ(value, expected[i]) << "step " << i + 1;
    EXPECT_EQ(completed, i == 3 ? 1 : 0) << "step " << i + 1;
    EXPECT_EQ(t.IsActive(), i < 3);
  }
  EXPECT_TRUE(t.IsComplete());
  // Steps after the end must neither move the value nor call back a second time.
  Step(0.25f, 3);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, OutQuadIsTheDefaultEase) {
  Float(1.0f, 1.0f);
  Step(0.5f);
  EXPECT_EQ(value, EvaluateEase(Ease::OutQuad, 0.5f));
  EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTest, OutBackOvershootsThenLandsExactlyOnTheEnd) {
  value = 2.0f;
  Float(10.0f, 0.5f).SetEase(Ease::OutBack);
  float highest = value;
  // 40 frames cover about 0.67 s, more than the 0.5 s duration. The curve peaks near 1.1, which
  // over a range of 8 carries the value to about 10.8 before it settles on 10.
  for (int i = 0; i < 40; ++i) {
    Step(1.0f / 60.0f);
    highest = std::max(highest, value);
  }
  EXPECT_GT(highest, 10.0f);
  EXPECT_EQ(value, 10.0f);
}

TEST_F(TweenTest, UpdateCallbackSeesEveryValueIncludingTheLast) {
  std::vector<float> seen;
  Float(1.0f, 1.0f).SetEase(Ease::Linear).OnUpdate([&] { seen.push_back(value); });
  // Three steps are made but two values are expected, since the tween ends in the second and the
  // third finds nothing to update.
  Step(0.5f, 3);
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f}));
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  Float(10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
  Step(0.25f);
  value = 6.0f;  // changed during the delay: the tween must start from here
  Step(0.25f);
  EXPECT_EQ(value, 6.0f);  // the delay just ended: start value, no progress yet
  Step(0.5f);
  // Half of the way from 6 to 10. Had the start been read when the tween was made, the result
  // would be 5.
  EXPECT_EQ(value, 8.0f);
}

TEST_F(TweenTest, TimePastTheDelayCountsInTheSameStep) {
  bool started = false;
  Float(1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f).OnStart([&] { started = true; });
  Step(0.125f);
  EXPECT_FALSE(started);
  EXPECT_EQ(value, 0.0f);
  Step(0.25f);  // 0.125 s past the delay
  EXPECT_TRUE(started);
  EXPECT_EQ(value, 0.125f);
  // The 0.125 s carried over from the step that ended the delay plus 0.875 s make exactly the full
  // duration.
  Step(0.875f);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheNextUpdateEvenWhenPaused) {
  int completed = 0;
  Float(3.0f, 0.0f).OnComplete([&] { ++completed; });
  // Even a zero duration does not complete while the tween is being built, which leaves time to
  // attach callbacks.
  EXPECT_EQ(completed, 0);
  tweens.Update(0.0f, 0.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(value, 3.0f);
}

TEST_F(TweenTest, RealTimeTweenRunsWhileGameTimeIsStopped) {
  float scaled = 0, real = 0;
  tweens.To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  Tween r = tweens.To([&] { return real; }, [&](float v) { real = v; }, 1.0f, 1.0f)
                .SetEase(Ease::Linear)
                .SetUpdate(true);
  // Game time stands still while real time advances, as in a paused game.
  tweens.Update(0.0f, 0.25f);
  tweens.Update(0.0f, 0.25f);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_EQ(real, 0.5f);
  tweens.Update(0.5f, 0.0f);  // game time runs while real time stands still (a clock glitch, say)
  EXPECT_EQ(scaled, 0.5f);
  EXPECT_EQ(real, 0.5f);
  EXPECT_TRUE(r.IsActive());
}

struct IntCase {
  int from, to;
  std::vector<int> expected;  // after each 0.25 s step of a 1 s linear tween
};

class IntTween : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntTween, RoundsToTheNearestIntegerEveryStep) {
  const IntCase& c = GetParam();
  TweenManager tweens;
  int value = c.from;
  std::vector<int> seen;
  tweens.ToInt([&] { return value; }, [&](int v) { value = v; }, c.to, 1.0f)
      .SetEase(Ease::Linear)
      .OnUpdate([&] { seen.push_back(value); });
  for (int i = 0; i < 4; ++i) tweens.Update(0.25f, 0.25f);
  EXPECT_EQ(seen, c.expected);
}

// Halves round away from zero: 2.5 gives 3, 7.5 gives 8 and -2.5 gives -3. The last case moves by
// one at the top of the int range: a quarter of the way is max - 0.75 and rounds to max - 1, half
// way is max - 0.5 and rounds to max. A float has 24 bits of precision and could not tell these
// values apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntTween,
    ::testing::Values(IntCase{0, 10, {3, 5, 8, 10}}, IntCase{0, -10, {-3, -5, -8, -10}},
                      IntCase{100, 102, {101, 101, 102, 102}}, IntCase{5, 5, {5, 5, 5, 5}},
                      IntCase{std::numeric_limits<int>::max() - 1,
                              std::numeric_limits<int>::max(),
                              {std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max(),
                               std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}}));

TEST(IntTweenOvershoot, StaysInsideTheIntRange) {
  TweenManager tweens;
  int value = std::numeric_limits<int>::max() - 10;
  int highest = value;
  // The range is 10 and OutBack peaks near 1.1, so the raw value would reach about one past the
  // largest int. It has to be held at the limit, since converting it unchecked would overflow.
  tweens.ToInt([&] { return value; }, [&](int v) { value = v; }, std::numeric_limits<int>::max(), 1.0f)
      .SetEase(Ease::OutBack)
      .OnUpdate([&] { highest = std::max(highest, value); });
  for (int i = 0; i < 20; ++i) tweens.Update(0.1f, 0.1f);
  EXPECT_EQ(highest, std::numeric_limits<int>::max());
  EXPECT_EQ(value, std::numeric_limits<int>::max());
}

TEST_F(TweenTest, Vec3MovesEveryComponentOnTheCurve) {
  Vec3 pos{1, 2, 3};
  tweens.ToVec3([&] { return pos; }, [&](Vec3 v) { pos = v; }, Vec3{3, -2, 3}, 1.0f).SetEase(Ease::Linear);
  Step(0.25f);
  // A quarter of the way: x is 1 + 2 * 0.25, y is 2 - 4 * 0.25, and z has equal ends and stays
  // put.
  EXPECT_EQ(pos, (Vec3{1.5f, 1.0f, 3.0f}));
  Step(0.75f);
  EXPECT_EQ(pos, (Vec3{3, -2, 3}));
}

TEST_F(TweenTest, LoopsRestartFromTheStartValue) {
  int completed = 0;
  Float(1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(2).OnComplete([&] { ++completed; });
  Step(0.75f);
  EXPECT_EQ(value, 0.75f);
  // Total time is 1.25, so the second run is 0.25 in: time left over from the first run is carried
  // on and not dropped. SetLoops(2) means two runs altogether, so completion comes at 2.0.
  Step(0.5f);
  EXPECT_EQ(value, 0.25f);
  EXPECT_EQ(completed, 0);
  Step(0.75f);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(completed, 1);
}

// ---- killing ----

TEST_F(TweenTest, KillTargetStopsItsTweensWithoutCompleting) {
  int a = 0, b = 0, other = 0, completed = 0;
  float x = 0, y = 0;
  // A target is an address used as a tag. The ints behind a and b are not animated.
  Float(1.0f, 1.0f).SetTarget(&a).OnComplete([&] { ++completed; });
  tweens.To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f).SetTarget(&a).OnComplete([&] {
    ++completed;
  });
  Tween keep =
      tweens.To([&] { return y; }, [&](float v) { y = v; }, 1.0f, 1.0f).SetTarget(&b).OnComplete([&] {
        ++other;
      });
  Step(0.25f);
  const float before = value;
  EXPECT_EQ(tweens.KillTarget(&a), 2);
  Step(1.0f);
  EXPECT_EQ(value, before);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(other, 1);
  EXPECT_TRUE(keep.IsComplete());
  // The killed tweens no longer count as belonging to the target, even though handles or callers
  // may still use its address.
  EXPECT_EQ(tweens.KillTarget(&a), 0);
  EXPECT_EQ(tweens.KillTarget(nullptr), 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCallsComplete) {
  int target = 0, completed = 0;
  Tween t = Float(4.0f, 1.0f).SetTarget(&target).OnComplete([&] { ++completed; });
  Step(0.25f);
  // The end value is written and the completion callback run inside this call, without waiting for
  // the next update.
  EXPECT_EQ(tweens.KillTarget(&target, true), 1);
  EXPECT_EQ(value, 4.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(t.IsComplete());
  Step(1.0f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, KilledTweenIsNotComplete) {
  int completed = 0;
  Tween t = Float(1.0f, 1.0f).OnComplete([&] { ++completed; });
  Step(0.25f);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
  // A plain kill leaves the tween neither active nor complete, which is how a waiting caller can
  // tell it from one that finished.
  EXPECT_FALSE(t.IsComplete());
  Step(1.0f);
  EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, CompleteCallbackCanKillOthersAndItsOwnTarget) {
  int target = 0, otherCompleted = 0, completed = 0;
  float x = 0;
  Tween other =
      tweens.To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 2.0f).OnComplete([&] { ++otherCompleted; });
  // Declared before the tween is made so the callback can capture it by reference. By the time the
  // callback runs, the handle has been assigned.
  Tween self;
  self = Float(1.0f, 0.5f).SetTarget(&target).OnComplete([&] {
    ++completed;
    EXPECT_TRUE(self.IsComplete());
    self.Kill(true);  // already ended: must not complete again
    other.Kill();
    // By now the tween counts as ended, so its own target matches nothing and completion cannot
    // start again from within itself.
    EXPECT_EQ(tweens.KillTarget(&target, true), 0);
  });
  Step(0.25f, 2);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(other.IsActive());
  Step(2.0f);
  EXPECT_EQ(otherCompleted, 0);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, UpdateCallbackCanKillItsOwnTweenAndALaterOne) {
  float x = 0;
  int laterUpdates = 0;
  Tween self;
  Tween later;
  // The later handle is still empty when this closure is made. Capturing by reference lets the
  // callback see the tween assigned to it afterwards.
  self = Float(1.0f, 1.0f).OnUpdate([&] {
    self.Kill();
    later.Kill();
  });
  later = tweens.To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f).OnUpdate([&] { ++laterUpdates; });
  Step(0.25f);
  EXPECT_FALSE(self.IsActive());
  EXPECT_EQ(laterUpdates, 0);  // killed before its turn in the same Update
  EXPECT_EQ(x, 0.0f);
}

TEST_F(TweenTest, KillWithCompleteInsideItsOwnUpdateCompletesOnce) {
  int completed = 0;
  Tween self;
  // The tween completes inside its own update callback. When control returns to the manager, the
  // step must not go on to complete it again.
  self = Float(5.0f, 1.0f).OnUpdate([&] { self.Kill(true); }).OnComplete([&] { ++completed; });
  Step(0.25f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(value, 5.0f);
  EXPECT_TRUE(self.IsComplete());
}

TEST_F(TweenTest, CallbackCanClearEverything) {
  float x = 0;
  int completed = 0;
  // Both tweens are due to end in this step. Clearing in the first one's callback means the second
  // is not stepped at all, so x keeps its 0.
  Float(1.0f, 0.25f).OnComplete([&] { tweens.Clear(); });
  tweens.To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.25f).OnComplete([&] { ++completed; });
  Step(0.25f);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, CallbackCanReplaceItsOwnCallbackWhileRunning) {
  std::vector<int> calls;
  Tween self;
  self = Float(1.0f, 1.0f).OnUpdate([&] {
    calls.push_back(1);
    self.OnUpdate([&] { calls.push_back(2); });  // destroys the running closure in a naive manager
  });
  Step(0.25f, 3);
  // The running closure finishes its call before it is let go, and its replacement serves from the
  // next step on.
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
}

// ---- creating during Update ----

TEST_F(TweenTest, TweensCreatedInCallbacksStartOnTheNextUpdate) {
  float x = 5;
  Tween made;
  Float(1.0f, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
    made = tweens.To([&] { return x; }, [&](float v) { x = v; }, 9.0f, 0.5f).SetEase(Ease::Linear);
  });
  Step(0.25f);
  EXPECT_TRUE(made.IsActive());
  EXPECT_EQ(x, 5.0f);  // not stepped in the Update that made it
  Step(0.25f);
  // The new tween read its start of 5 and is half way to 9.
  EXPECT_EQ(x, 7.0f);
  Step(0.25f);
  EXPECT_EQ(x, 9.0f);
  EXPECT_TRUE(made.IsComplete());
}

TEST_F(TweenTest, ChainOfTweensEachMadeByTheLastOnesCompletion) {
  std::vector<int> finished;
  std::function<void(int)> chain = [&](int n) {
    // n is copied because the parameter is gone when the callback runs, while chain is captured by
    // reference so that it can call itself.
    Float(static_cast<float>(n), 0.0f).OnComplete([&, n] {
      finished.push_back(n);
      if (n < 3) chain(n + 1);
    });
  };
  chain(1);
  // A tween made in a callback waits for the next update, so even links of zero duration take one
  // step each, three in all.
  for (int i = 0; i < 3; ++i) Step(0.0f);
  EXPECT_EQ(finished, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(value, 3.0f);
}

TEST_F(TweenTest, UpdateFromInsideACallbackIsRefused) {
  LogCapture log;
  int updates = 0;
  Float(1.0f, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
    ++updates;
    // If this were let through, the callback would call itself again through the manager without
    // end. It is refused and logged, and the value shows one step's progress.
    tweens.Update(0.25f, 0.25f);
  });
  Step(0.25f);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(value, 0.25f);
  EXPECT_TRUE(log.Contains("inside a tween callback"));
}

TEST_F(TweenTest, ThrowingCallbackKillsOnlyItsTween) {
  LogCapture log;
  float x = 0;
  // The manager catches the exception, logs its text and ends this tween. The one after it is
  // still stepped in the same update.
  Tween bad = Float(1.0f, 1.0f).OnUpdate([] { throw std::runtime_error("boom"); });
  Tween good = tweens.To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.5f).SetEase(Ease::Linear);
  Step(0.25f);
  EXPECT_FALSE(bad.IsActive());
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_EQ(x, 0.5f);
  Step(0.25f);
  EXPECT_TRUE(good.IsComplete());
}

// ---- handles ----

TEST_F(TweenTest, HandleOfAnEndedTweenIsHarmless) {
  int completed = 0;
  Tween old = Float(1.0f, 0.25f).OnComplete([&] { ++completed; });
  Step(0.25f);
  ASSERT_TRUE(old.IsComplete());
  Step(0.0f);  // the ended tween is released here

  float x = 0;
  int newCompleted = 0;
  // Made after the old tween was released, so it would be the one hit if a stale handle could
  // reach whatever took the old one's place.
  Tween fresh =
      tweens.To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.5f).OnComplete([&] { ++newCompleted; });
  old.Kill();
  old.Kill(true);
  old.SetEase(Ease::InBack).SetDelay(3.0f).SetUpdate(true).SetTarget(&x).OnComplete([&] {
    completed += 100;
  });
  EXPECT_FALSE(old.IsActive());
  // The old handle keeps reporting how its tween ended, even after the release and the later kill
  // calls.
  EXPECT_TRUE(old.IsComplete());
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_EQ(tweens.KillTarget(&x), 0);  // the stale SetTarget went nowhere
  Step(0.5f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(newCompleted, 1);
}

TEST(TweenHandle, EmptyHandleDoesNothing) {
  Tween t;
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(t.IsComplete());
  // Setters on an empty handle return a handle as usual, so a chain needs no check in front of it.
  t.SetEase(Ease::Linear).SetDelay(1).OnComplete([] {});
  t.Kill(true);
  EXPECT_EQ(t.Target(), nullptr);
}

TEST(TweenHandle, OutlivesItsManager) {
  Tween t;
  bool completed = false;
  // The use count shows who still holds a copy. It is 2 while the manager keeps the callback and 1
  // once the callback is destroyed.
  auto tracker = std::make_shared<int>(0);
  {
    TweenManager tweens;
    float v = 0;
    t = tweens.To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1.0f).OnComplete([&, tracker] {
      completed = true;
    });
    tweens.Update(0.25f, 0.25f);
    EXPECT_EQ(tracker.use_count(), 2);
  }
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(t.IsComplete());
  t.Kill(true);
  EXPECT_FALSE(completed);
  EXPECT_EQ(tracker.use_count(), 1);  // the callback's captures went with the manager, not with the handle
}

TEST_F(TweenTest, EndedTweensLetGoOfTheirCaptures) {
  auto tracker = std::make_shared<int>(0);
  Tween t = Float(1.0f, 0.25f).OnComplete([tracker] {});
  Tween k = Float(1.0f, 5.0f).OnUpdate([tracker] {});
  // One for the local pointer and one for each of the two callbacks.
  EXPECT_EQ(tracker.use_count(), 3);
  k.Kill();
  // This step completes t, and afterwards neither the finished nor the killed tween holds its
  // callback, although both handles still exist.
  Step(0.25f);
  EXPECT_EQ(tracker.use_count(), 1);
}

TEST_F(TweenTest, BadTimesAreLoggedAndTreatedAsZero) {
  LogCapture log;
  int completed = 0;
  // The negative duration and the NaN delay both become zero, each with its own log line, so the
  // tween is due at the very next update.
  Float(2.0f, -1.0f).SetDelay(std::numeric_limits<float>::quiet_NaN()).OnComplete([&] { ++completed; });
  EXPECT_TRUE(log.Contains("duration"));
  EXPECT_TRUE(log.Contains("delay"));
  // Bad steps count as zero time too. The tween completes regardless, since it needs no time to
  // pass.
  tweens.Update(std::numeric_limits<float>::quiet_NaN(), -1.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(value, 2.0f);
  EXPECT_TRUE(log.Contains("reported once"));
}

TEST_F(TweenTest, MissingSetterStillKeepsTimeAndCallsBack) {
  LogCapture log;
  int completed = 0;
  // With no getter or setter there is nothing to move, but the tween still works as a timer that
  // completes after 0.5 s.
  tweens.To(nullptr, nullptr, 1.0f, 0.5f).OnComplete([&] { ++completed; });
  EXPECT_TRUE(log.Contains("without a setter"));
  Step(0.25f);
  EXPECT_EQ(completed, 0);
  Step(0.25f);
  EXPECT_EQ(completed, 1);
}

TEST(Tweens, ProcessWideManagerIsOneInstance) { EXPECT_EQ(&Tweens::Get(), &Tweens::Get()); }

}  // namespace
}  // namespace engine
