#pragma once
// Tweens of scene objects: positions, local positions, scale, rotation and a camera's size.
// Each is targeted at the object it moves, so destroying the object (or KillTarget on it) stops it.

#include "platform/core/camera.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"
#include "platform/tween/tween_manager.h"

namespace engine {

/// Moves the world position.
Tween DOMove(Transform& t, Vec3 to, float duration);
Tween DOLocalMove(Transform& t, Vec3 to, float duration);
Tween DOScale(Transform& t, Vec3 to, float duration);
Tween DORotate(Transform& t, float toDegrees, float duration);
/// Changes the camera's orthographic size.
Tween DOOrthoSize(Camera& camera, float to, float duration);

/// `co_await WaitForTween{t};` resumes on the first frame after the tween is no longer playing.
struct WaitForTween : WaitUntil {
  explicit WaitForTween(Tween t) : WaitUntil{[t] { return !t.IsActive(); }} {}
};

}  // namespace engine
