/*
 * Pulses the surface alpha of a scratch mask: Play sets the state and clock, Update advances the
 * clock, and alpha() turns it into the value written to the mask.
 */
#include "gameplay/TargetHighlight.h"

#include <cmath>

#include "gameplay/ScratchMask.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace makeover {

void TargetHighlight::Play(const std::string& state, int /*layer*/, float normalizedTime) {
  if (state != "target") engine::Log::Warning("highlight: no state \"" + state + "\"");
  state_ = state;
  time_ = normalizedTime * period;
}

float TargetHighlight::alpha() const {
  if (state_.empty() || period <= 0) return 1;
  // With a period of 1, time 0.25 gives alpha 0.75, time 0.5 gives 0.5, and time 1 wraps back to
  // 1.
  const float phase = std::fmod(time_, period) / period;
  return 0.75f + 0.25f * std::cos(phase * 2 * 3.14159265f);
}

void TargetHighlight::Update() {
  time_ += engine::Time::deltaTime();
  if (state_.empty()) return;
  if (auto* mask = gameObject().GetComponent<ScratchMask>()) mask->SetSurfaceColor({1, 1, 1, alpha()});
}

}  // namespace makeover
