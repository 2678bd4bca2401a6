#pragma once
// The frame loop. One frame (`Step`) runs, in this order:
//   1. input: the backend's events (or the next scripted sample) become touch 0, the pointer and the wheel;
//      finished picture encodes deliver their callbacks; then the calls services posted to the main
//      thread (MainThreadCalls) run
//   2. fixed steps: FixedUpdate once per 0.02 s of scaled time accumulated
//   3. Update
//   4. routines waiting for frames, scaled or real time and conditions; then tweens (scaled and real)
//   5. LateUpdate
//   6. drawing (the backend draws the frame, not yet shown)
//   7. routines waiting for the end of the frame (screen capture happens here), then the frame is shown
//   8. deferred destroys
//   9. scene activation (a pending, allowed scene load replaces the old scene)
// Scaled-time waits and tweens stand still while the time scale is 0; real-time ones go on.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/backend.h"

namespace engine {

struct EngineConfig {
  /// True: a fixed step per frame (tests, headless runs). False: the real clock.
  bool fixedClock = true;
  float fixedStep = 1.0f / 60.0f;
  /// Headless runs advance the wall clock with game time.
  bool headless = true;
  int screenWidth = 1080;
  int screenHeight = 1920;
  /// False: frames are drawn only when asked for (RequestDraw) — a headless bot run nobody watches
  /// spends its time on the game, not on pixels.
  bool drawEveryFrame = true;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();
  const EngineConfig& config() const { return config_; }

  void SetBackend(std::unique_ptr<FrameBackend> backend);
  FrameBackend* backend() const { return backend_.get(); }

  /// Runs one frame.
  void Step();
  void StepFrames(int frames);
  /// Runs frames until this much unscaled time has passed.
  void StepSeconds(double seconds);
  /// Runs until a quit is requested, or the frame or time limit (0: none) is reached. Returns the frames run.
  long Run(long maxFrames = 0, double maxSeconds = 0);

  /// Makes sure this frame is drawn (screen capture asks before it waits for the end of the frame).
  void RequestDraw() { drawRequested_ = true; }

  /// Called every frame right after input is read (the UI hands touch 0 to its controls here).
  void AddAfterInputHook(std::function<void()> hook) { afterInput_.push_back(std::move(hook)); }

  /// Delivers OnApplicationFocus / OnApplicationPause to every active component.
  void SendFocus(bool focus);
  void SendPause(bool pause);
  /// Quitting is a loss of focus first, so the game saves; then the loop stops.
  void Quit();
  bool quitting() const { return quit_; }

 private:
  void BeginFrameTime();

  EngineConfig config_;
  std::unique_ptr<FrameBackend> backend_;
  std::vector<std::function<void()>> afterInput_;
  double fixedAccumulator_ = 0;
  double lastRealTime_ = -1;
  bool quit_ = false;
  bool drawRequested_ = false;
};

}  // namespace engine
