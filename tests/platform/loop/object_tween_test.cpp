/*
 * Checks that tweens on game objects move with the engine's frames: a routine can wait for one,
 * destroying the object kills them, and a time scale of 0 stops those on scaled time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/loop/engine.h"
#include "platform/tween/object_tweens.h"

namespace engine {
namespace {

class TweenWaiter : public Component {
 public:
  long resumedAt = 0;
  Routine MoveThenMark() {
    Tween t = DOMove(transform(), {4, 0, 0}, 0.5f).SetEase(Ease::Linear);
    co_await WaitForTween{t};
    resumedAt = Time::frameCount();
  }
};

TEST(ObjectTweenTest, ARoutineWaitsOnAMoveThatTheFrameLoopSteps) {
  Engine eng;
  auto* w = GameObject::Create("w")->AddComponent<TweenWaiter>();
  eng.Step();  // frame 1
  w->StartRoutine(w->MoveThenMark());
  // A linear tween of 0.5 s takes 30 steps of 1/60 s, so 15 steps bring x from 0 to 2 of 4.
  eng.StepFrames(15);  // frame 16: 15 steps, half way
  EXPECT_NEAR(w->transform().position().x, 2, 1e-4);
  eng.StepFrames(15);  // frame 31: the tween ends after its 30th step
  EXPECT_FLOAT_EQ(w->transform().position().x, 4);
  // The tween ended in frame 31, but the waiting routine resumes one frame later.
  EXPECT_EQ(w->resumedAt, 0);
  eng.Step();
  EXPECT_EQ(w->resumedAt, 32);
}

TEST(ObjectTweenTest, DestroyingTheObjectKillsItsTweensWithoutCompleting) {
  Engine eng;
  GameObject* g = GameObject::Create("cam");
  Camera* cam = g->AddComponent<Camera>();
  bool completed = false;
  DOOrthoSize(*cam, 10, 1).OnComplete([&] { completed = true; });
  DOMove(g->transform(), {1, 1, 0}, 1).OnComplete([&] { completed = true; });
  eng.StepFrames(10);
  EXPECT_GT(cam->orthographicSize(), 5);
  GameObject::Destroy(g);
  // Two seconds outlast both 1 s tweens, so a completion would have shown by now.
  eng.StepFrames(120);
  EXPECT_FALSE(completed);
  EXPECT_EQ(Tweens::Get().ActiveCount(), 0);
}

TEST(ObjectTweenTest, ScaledTweensStandStillAtTimeScaleZero) {
  Engine eng;
  GameObject* g = GameObject::Create("g");
  DOLocalMove(g->transform(), {10, 0, 0}, 1).SetEase(Ease::Linear);
  // SetUpdate(true) puts this tween on unscaled time, so 30 steps finish its 0.5 s while the move
  // stands still.
  Tween real = DOScale(g->transform(), {3, 3, 1}, 0.5f).SetUpdate(true);
  Time::SetTimeScale(0);
  eng.StepFrames(30);
  EXPECT_FLOAT_EQ(g->transform().localPosition().x, 0);
  EXPECT_FLOAT_EQ(g->transform().localScale().x, 3);
  EXPECT_FALSE(real.IsActive());
}

}  // namespace
}  // namespace engine
