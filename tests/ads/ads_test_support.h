#pragma once
// The house ads as the game's tests use them: a short video that is ready as soon as the ad manager
// has started, and a way to play one through on the test's fixed clock.

#include "platform/loop/engine.h"
#include "platform/services/ad_mediation_service.h"

namespace makeover::testing {

/// Half a second of video, no load time, a short end card.
inline engine::AdSettings QuickAds(engine::AdMode mode = engine::AdMode::Fill) {
  engine::AdSettings settings;
  settings.mode = mode;
  settings.videoSeconds = 0.5;
  settings.loadSeconds = 0;
  settings.endCardSeconds = 0.1;
  return settings;
}

/// A fresh service with QuickAds (call before the ad manager is made).
inline void UseQuickAds(engine::AdMode mode = engine::AdMode::Fill) {
  engine::AdMediationService::Reset();
  engine::AdMediationService::Configure(QuickAds(mode));
}

/// Steps until the video showing has closed, then past the ad manager's 0.1 s wait and any late
/// reward report.
inline void PlayVideoThrough(engine::Engine& eng) {
  for (int frame = 0; frame < 60 * 30 && engine::AdMediationService::showing(); ++frame) eng.Step();
  eng.StepSeconds(0.5);
}

}  // namespace makeover::testing
