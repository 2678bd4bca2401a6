#pragma once
// Frame time. The frame loop sets these values at the start of each frame from the clock it was given
// (the real clock in a window, a fixed 1/60 s step headless and in tests); game code only reads them.

namespace engine {

class Time {
 public:
  /// Scaled seconds since the last frame (0 while the time scale is 0).
  static float deltaTime() { return deltaTime_; }
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }
  /// Scaled seconds since the engine started.
  static double time() { return time_; }
  static double unscaledTime() { return unscaledTime_; }
  static float timeScale() { return timeScale_; }
  static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  static constexpr float fixedDeltaTime() { return 0.02f; }
  static long frameCount() { return frameCount_; }
  static int targetFrameRate() { return targetFrameRate_; }
  static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  /// Used by the frame loop only.
  static void BeginFrame(float unscaledDt);
  static void Reset();

 private:
  static inline float deltaTime_ = 0;
  static inline float unscaledDeltaTime_ = 0;
  static inline double time_ = 0;
  static inline double unscaledTime_ = 0;
  static inline float timeScale_ = 1;
  static inline long frameCount_ = 0;
  static inline int targetFrameRate_ = -1;
};

}  // namespace engine
