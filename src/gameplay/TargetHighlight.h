#pragma once
// The blinking highlight of an erase area: an animator with the one state "target", a slow pulse of the
// alpha of the surface of the scratch mask on the same object while enabled. Playing the state restarts
// the pulse from its beginning; the area puts the surface back to white when it switches the highlight.

#include <string>

#include "platform/core/component.h"

namespace makeover {

class TargetHighlight : public engine::Component {
 public:
  /// Seconds of one blink.
  float period = 1;
  /// Starts `state` from normalised time `normalizedTime`; only "target" exists.
  void Play(const std::string& state, int layer, float normalizedTime);
  const std::string& currentState() const { return state_; }
  /// Seconds since the state started (scaled time).
  float stateTime() const { return time_; }
  /// The pulse's alpha now, 0.5 to 1 (1 as each blink starts).
  float alpha() const;

  void Update() override;

 private:
  std::string state_;
  float time_ = 0;
};

}  // namespace makeover
