/*
 * Advances the shared scaled and unscaled clocks together, or restores their starting values.
 */
#include "platform/core/time.h"

namespace engine {

void Time::BeginFrame(float unscaledDt) {
  unscaledDeltaTime_ = unscaledDt;
  // A time scale changed mid-frame first takes effect here, at the next call.
  deltaTime_ = unscaledDt * timeScale_;
  unscaledTime_ += unscaledDt;
  time_ += deltaTime_;
  ++frameCount_;
}

void Time::Reset() {
  deltaTime_ = unscaledDeltaTime_ = 0;
  time_ = unscaledTime_ = 0;
  timeScale_ = 1;
  frameCount_ = 0;
  targetFrameRate_ = -1;
}

}  // namespace engine
