/*
 * Steps an Engine frame by frame and checks when routines resume, in which order a frame's phases
 * run, how a scene change takes effect and what scripted input reports. Small components write
 * frame numbers or phase names into a vector, which the tests compare with the expected list. A
 * test makes its Engine first, since the expected numbers count from there: the first Step is
 * frame 1. One Step adds 1/60 s, so a wait of 0.1 s takes six steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/loop/engine.h"

namespace engine {
namespace {

// Records the frame on which each step of its routine resumed.
class Waiter : public Component {
 public:
  std::vector<long> frames;
  Routine Scaled(float seconds) {
    co_await WaitForSeconds{seconds};
    frames.push_back(Time::frameCount());
  }
  Routine Real(float seconds) {
    co_await WaitForSecondsRealtime{seconds};
    frames.push_back(Time::frameCount());
  }
  Routine Forever() {
    for (;;) {
      co_await NextFrame{};
      frames.push_back(Time::frameCount());
    }
  }
  // Logs the negated frame number, so that one vector tells the child's entries from the parent's
  // positive ones.
  Routine Child() {
    co_await WaitForSeconds{0.1f};
    frames.push_back(-Time::frameCount());
  }
  Routine Parent() {
    co_await Child();
    frames.push_back(Time::frameCount());
  }
};

TEST(RoutineTest, ScaledWaitResumesOnItsFrameAndHoldsWhileTimeIsStopped) {
  Engine eng;
  auto* w = GameObject::Create("w")->AddComponent<Waiter>();
  eng.Step();  // frame 1
  w->StartRoutine(w->Scaled(0.05f));
  eng.StepFrames(2);
  EXPECT_TRUE(w->frames.empty());
  eng.Step();  // frame 4: three 1/60 s steps after the start
  EXPECT_EQ(w->frames, (std::vector<long>{4}));

  w->frames.clear();
  w->StartRoutine(w->Scaled(0.05f));
  Time::SetTimeScale(0);
  eng.StepFrames(120);
  EXPECT_TRUE(w->frames.empty()) << "a scaled wait never ends while the time scale is 0";
  Time::SetTimeScale(1);
  eng.StepFrames(3);
  EXPECT_EQ(w->frames.size(), 1u);
}

TEST(RoutineTest, RealTimeWaitEndsWhileTimeIsStopped) {
  Engine eng;
  auto* w = GameObject::Create("w")->AddComponent<Waiter>();
  eng.Step();
  Time::SetTimeScale(0);
  w->StartRoutine(w->Real(0.1f));
  // Unscaled time goes on by 1/60 s a step even at time scale 0: the 0.1 s take six steps, which
  // from frame 1 leads to frame 7.
  eng.StepFrames(5);
  EXPECT_TRUE(w->frames.empty());
  eng.Step();
  EXPECT_EQ(w->frames, (std::vector<long>{7}));
}

TEST(RoutineTest, RoutinesEndWithTheirOwner) {
  Engine eng;
  GameObject* parent = GameObject::Create("parent");
  auto* w = GameObject::Create("child", &parent->transform())->AddComponent<Waiter>();
  RoutineHandle h = w->StartRoutine(w->Forever());
  eng.StepFrames(2);
  EXPECT_EQ(w->frames.size(), 2u);
  parent->SetActive(false);
  EXPECT_FALSE(RoutineRunner::Get().IsRunning(h)) << "deactivating a parent stops its children's routines";
  parent->SetActive(true);
  // Switching the parent back on does not revive the routine, so the count stays at 2.
  eng.StepFrames(2);
  EXPECT_EQ(w->frames.size(), 2u);

  h = w->StartRoutine(w->Forever());
  eng.Step();
  w->StopRoutine(h);
  eng.StepFrames(2);
  EXPECT_EQ(w->frames.size(), 3u);

  w->StartRoutine(w->Forever());
  GameObject::Destroy(parent);
  // Checked after a step, by which the destruction has taken effect. Count() covers the whole
  // runner, so it also shows that the routines ended earlier left nothing behind.
  eng.Step();
  EXPECT_EQ(RoutineRunner::Get().Count(), 0u);
}

TEST(RoutineTest, ARoutineWaitsForItsChild) {
  Engine eng;
  auto* w = GameObject::Create("w")->AddComponent<Waiter>();
  eng.Step();
  w->StartRoutine(w->Parent());
  eng.StepFrames(8);
  ASSERT_EQ(w->frames.size(), 2u);
  EXPECT_EQ(w->frames[0], -7);  // the child's 0.1 s ends on the sixth frame after the start
  // The parent may resume in the child's frame or in a later one, up to frame 9, the last one
  // stepped.
  EXPECT_GE(w->frames[1], 7);
}

TEST(RoutineTest, InactiveObjectsCannotStartRoutines) {
  Engine eng;
  GameObject* g = GameObject::Create("g");
  auto* w = g->AddComponent<Waiter>();
  g->SetActive(false);
  EXPECT_FALSE(w->StartRoutine(w->Forever()));
}

class SelfDestroyer : public Component {
 public:
  int updates = 0;
  void Update() override {
    ++updates;
    GameObject::Destroy(&gameObject());
    GameObject::Destroy(&gameObject());  // twice is harmless
  }
};

TEST(FrameTest, AnObjectMayDestroyItselfInUpdate) {
  Engine eng;
  auto* s = GameObject::Create("s")->AddComponent<SelfDestroyer>();
  // The child is there so that an object count of 0 also proves that destroying the parent takes
  // its children along.
  GameObject::Create("child", &s->transform());
  eng.Step();
  EXPECT_EQ(World::Get().objectCount(), 0u);
  // The engine must also step on with nothing in the world. By now s points to a destroyed
  // component, so it must not be used here.
  eng.StepFrames(2);
}

// Writes what happened in which phase, to check the documented order of a frame.
class PhaseLog : public Component {
 public:
  // Must be set before the first step, as the methods write through it unchecked.
  std::vector<std::string>* out = nullptr;
  void Start() override { out->push_back("Start"); }
  void FixedUpdate() override { out->push_back("Fixed"); }
  void Update() override { out->push_back("Update"); }
  void LateUpdate() override { out->push_back("Late"); }
  Routine Main() {
    co_await NextFrame{};
    out->push_back("Routine");
  }
  Routine End() {
    co_await EndOfFrame{};
    out->push_back("EndOfFrame");
  }
};

TEST(FrameTest, PhasesRunInTheDocumentedOrder) {
  Engine eng;
  std::vector<std::string> log;
  auto* p = GameObject::Create("p")->AddComponent<PhaseLog>();
  p->out = &log;
  // Main logs its entry in frame 1, which the clear below wipes. End is started after that frame
  // and therefore waits for the end of frame 2.
  p->StartRoutine(p->Main());
  eng.Step();  // 1/60 s: no fixed step yet
  p->StartRoutine(p->End());
  log.clear();
  eng.Step();  // 2/60 s accumulated: one fixed step
  EXPECT_EQ(log, (std::vector<std::string>{"Fixed", "Update", "Late", "EndOfFrame"}));
}

TEST(FrameTest, RoutineResumesAfterUpdateInTheNextFrame) {
  Engine eng;
  std::vector<std::string> log;
  auto* p = GameObject::Create("p")->AddComponent<PhaseLog>();
  p->out = &log;
  p->StartRoutine(p->Main());
  eng.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Start", "Update", "Routine", "Late"}));
}

class Marker : public Component {};

TEST(SceneTest, HeldActivationKeepsTheOldSceneUntilAllowed) {
  Engine eng;
  SceneManager::Register("A", [] { GameObject::Create("fromA")->AddComponent<Marker>(); });
  SceneManager::Register("B", [] { GameObject::Create("fromB"); });
  SceneManager::LoadScene("A");
  eng.StepFrames(5);
  ASSERT_NE(GameObject::Find("fromA"), nullptr);
  GameObject* kept = GameObject::Create("kept");
  GameObject::DontDestroyOnLoad(kept);

  auto op = SceneManager::LoadAsync("B");
  // Must be cleared before the next step, or the load could go on to replace scene A.
  op->allowSceneActivation = false;
  eng.StepFrames(30);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_NE(GameObject::Find("fromA"), nullptr);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "A");

  op->allowSceneActivation = true;
  eng.Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(GameObject::Find("fromA"), nullptr);
  EXPECT_NE(GameObject::Find("fromB"), nullptr);
  EXPECT_EQ(GameObject::Find("kept"), kept);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
}

TEST(InputTest, ScriptedDragGivesTouchPhases) {
  Engine eng;
  ScriptedInput::Drag({10, 10}, {40, 10}, 3);
  std::vector<TouchPhase> phases;
  for (int i = 0; i < 6; ++i) {
    eng.Step();
    // A drag of 3 frames gives five steps with a touch: one Began, three Moved and one Ended. The
    // remaining one of the six has no touch and logs nothing.
    if (Input::touchCount() > 0) phases.push_back(Input::GetTouch(0).phase);
  }
  EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved,
                                             TouchPhase::Moved, TouchPhase::Ended}));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 40);
}

class FocusLog : public Component {
 public:
  std::vector<bool>* out = nullptr;
  void OnApplicationFocus(bool focus) override { out->push_back(focus); }
};

TEST(FrameTest, QuittingIsALossOfFocusFirst) {
  Engine eng;
  std::vector<bool> focus;
  GameObject::Create("f")->AddComponent<FocusLog>()->out = &focus;
  eng.Step();
  eng.Quit();
  // Exactly one call, made by Quit() itself without another step, and no earlier call with true.
  EXPECT_EQ(focus, (std::vector<bool>{false}));
  EXPECT_TRUE(eng.quitting());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

class Ticker : public Component {};

TEST(RoutineTest, InvokeRepeatingCallsAtItsInterval) {
  Engine eng;
  auto* t = GameObject::Create("t")->AddComponent<Ticker>();
  std::vector<long> calls;
  eng.Step();
  RoutineHandle h = t->InvokeRepeating([&] { calls.push_back(Time::frameCount()); }, 0.5f, 0.25f);
  eng.StepFrames(60);  // frames 2..61: calls at +0.5 s, +0.75 s, +1.0 s
  // Begun after frame 1: 0.5 s is 30 steps, giving frame 31, and 0.25 s is 15 steps, giving 46 and
  // 61.
  EXPECT_EQ(calls, (std::vector<long>{31, 46, 61}));
  t->StopRoutine(h);
  // If still running, it would add four calls in these 60 steps, at frames 76, 91, 106 and 121.
  eng.StepFrames(60);
  EXPECT_EQ(calls.size(), 3u);
}

}  // namespace
}  // namespace engine
