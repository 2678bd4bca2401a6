/*
 * Drives the game one frame at a time: Step settles the frame's length, feeds input in, then runs
 * the passes over components, routines and tweens, the drawing and the clean-up. The other run
 * methods repeat Step until their limit or a quit. Most state lives in process-wide services that
 * the constructor and destructor both reset, so building a second Engine wipes the objects of the
 * first.
 */
#include "platform/loop/engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/core/application.h"
#include "platform/core/camera.h"
#include "platform/core/event_system.h"
#include "platform/core/input.h"
#include "platform/core/routine.h"
#include "platform/core/scene_manager.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/core/wall_clock.h"
#include "platform/core/world.h"
#include "platform/png/png_writer.h"
#include "platform/services/main_thread_calls.h"
#include "platform/tween/tween_manager.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
// A frame that took longer than this (a breakpoint, a stall) counts as this long, as phones do.
constexpr double kMaxFrameSeconds = 0.1;

// The steady clock never goes back, so frame lengths stay right when the machine's time is
// changed.
double NowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void ResetGlobals() {
  // The world goes first, so routines or tweens started by its OnDestroy callbacks are cleared by
  // the lines after it.
  World::Get().DestroyAll();
  RoutineRunner::Get().Clear();
  Tweens::Get().Clear();
  SceneManager::Reset();
  Input::Reset();
  ScriptedInput::Clear();
  EventSystem::Reset();
  Time::Reset();
  Application::ClearQuit();
  MainThreadCalls::Clear();
}
}  // namespace

Engine::Engine(EngineConfig config) : config_(config) {
  ResetGlobals();
  g_current = this;
  Screen::SetSize(config.screenWidth, config.screenHeight);
  Application::SetHeadless(config.headless);
  // Tweens are dropped by address as their target is destroyed, so none goes on writing to freed
  // memory.
  World::Get().SetDestroyListener([](const void* target) { Tweens::Get().KillTarget(target); });
}

Engine::~Engine() {
  ResetGlobals();
  World::Get().SetDestroyListener({});
  // A later engine may have taken the slot, and its pointer must stay.
  if (g_current == this) g_current = nullptr;
}

Engine* Engine::Current() { return g_current; }

void Engine::SetBackend(std::unique_ptr<FrameBackend> backend) { backend_ = std::move(backend); }

void Engine::BeginFrameTime() {
  double dt = config_.fixedStep;
  if (!config_.fixedClock) {
    double now = NowSeconds();
    // lastRealTime_ starts at -1, so the first frame has nothing to measure from and takes the
    // fixed step.
    dt = lastRealTime_ < 0 ? config_.fixedStep : std::min(now - lastRealTime_, kMaxFrameSeconds);
    lastRealTime_ = now;
  }
  Time::BeginFrame(static_cast<float>(dt));
  if (config_.headless) WallClock::Advance(dt);
}

void Engine::Step() {
  BeginFrameTime();

  // 1. input
  BackendEvents events = backend_ ? backend_->Poll() : BackendEvents{};
  if (events.focus) SendFocus(*events.focus);
  if (events.pause) SendPause(*events.pause);
  // With no pointer event the last position and button state are repeated, so a held touch stays
  // held.
  PointerSample sample =
      events.pointer.value_or(PointerSample{Input::mousePosition(), Input::GetMouseButton(0)});
  sample.wheel = events.wheel;
  // A scripted sample replaces the whole sample, wheel included.
  if (auto scripted = ScriptedInput::Next()) sample = *scripted;
  Input::BeginFrame(sample);
  for (auto& hook : afterInput_) hook();
  PngWriter::Default().DeliverCompleted();
  MainThreadCalls::RunPending();

  // 2. fixed steps
  fixedAccumulator_ += Time::deltaTime();
  // At 1/60 s a frame and 0.02 s a step, six frames run 0, 1, 1, 1, 1 and 1 steps. The small
  // tolerance keeps rounding from putting off the sixth frame's step, where the sum only just
  // reaches 0.02.
  while (fixedAccumulator_ >= Time::fixedDeltaTime() - 1e-6) {
    fixedAccumulator_ -= Time::fixedDeltaTime();
    World::Get().CallFixedUpdate();
  }

  // 3. Update
  World::Get().CallUpdate();

  // 4. routines, then tweens
  RoutineRunner::Get().RunMain(Time::deltaTime(), Time::unscaledDeltaTime());
  Tweens::Get().Update(Time::deltaTime(), Time::unscaledDeltaTime());

  // 5. LateUpdate
  World::Get().CallLateUpdate();

  // 6. drawing; 7. end of frame, then present
  bool draw = backend_ && (config_.drawEveryFrame || drawRequested_);
  // Cleared before the end-of-frame routines run, so a request made there counts for the next
  // frame.
  drawRequested_ = false;
  if (draw) backend_->Draw();
  RoutineRunner::Get().RunEndOfFrame();
  if (draw) backend_->Present();

  // 8. deferred destroys
  World::Get().DestroyPending();

  // 9. scene activation
  SceneManager::ProcessFrameBoundary();

  if (events.quit || Application::quitRequested()) Quit();

  if (!config_.fixedClock && Time::targetFrameRate() > 0) {
    double frame = 1.0 / Time::targetFrameRate();
    // lastRealTime_ is the start of this frame, so only the rest is slept: at 60 frames a second,
    // 10 ms of work leaves about 6.7 ms.
    double spent = NowSeconds() - lastRealTime_;
    if (spent < frame) std::this_thread::sleep_for(std::chrono::duration<double>(frame - spent));
  }
}

void Engine::StepFrames(int frames) {
  for (int i = 0; i < frames && !quit_; ++i) Step();
}

void Engine::StepSeconds(double seconds) {
  // Unscaled time goes on at time scale 0, so the loop still ends. The tolerance avoids an extra
  // frame from rounding.
  double end = Time::unscaledTime() + seconds - 1e-6;
  while (Time::unscaledTime() < end && !quit_) Step();
}

long Engine::Run(long maxFrames, double maxSeconds) {
  long frames = 0;
  while (!quit_) {
    Step();
    ++frames;
    if (maxFrames > 0 && frames >= maxFrames) break;
    // The limit is compared with the total unscaled time, not with the time since Run was called.
    if (maxSeconds > 0 && Time::unscaledTime() >= maxSeconds - 1e-6) break;
  }
  // Reaching a limit also goes through Quit, so components still get their loss of focus.
  if (!quit_) Quit();
  return frames;
}

void Engine::SendFocus(bool focus) { World::Get().SendFocus(focus); }
void Engine::SendPause(bool pause) { World::Get().SendPause(pause); }

void Engine::Quit() {
  if (quit_) return;
  SendFocus(false);
  quit_ = true;
}

}  // namespace engine
