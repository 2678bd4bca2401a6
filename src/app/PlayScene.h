#pragma once
// The "Play" scene: the orthographic camera, the gameplay controller with its scene values, the
// pointing hand, the tool effects and the HUD. The level itself comes from the catalogue entry at
// DataParamManager::currentLevel.

#include <cstdint>

namespace makeover {

/// The layer the target areas' hit areas may be put on. Hit areas are the only colliders of a level,
/// so the probes also look at the default layer, where templates leave objects they do not place.
inline constexpr int kTargetAreaLayer = 8;
inline constexpr std::uint32_t kTargetAreaMask = (1u << 0) | (1u << kTargetAreaLayer);
/// The whole view's orthographic size: the 9-unit-wide character fills a portrait screen.
inline constexpr float kPlayCameraSize = 9.6f;

/// Builds the scene in the current (just activated) scene.
void BuildPlayScene();

}  // namespace makeover
