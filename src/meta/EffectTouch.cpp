/*
 * Starts a pooled ripple where a touch begins. EffectTouch polls the first touch each frame, takes
 * a ripple from the pool and starts it at the touch point; the ripple plays its animation once and
 * closes itself from the completion callback.
 */
#include "meta/EffectTouch.h"

#include "meta/ObjectPoolManagerHaveScript.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/ui/skeleton_graphic.h"

namespace makeover {

void EffectTouchUnit::OnStart(engine::Vec3 scale, engine::Vec2 pos) {
  engine::AnimationState* state = sa ? sa->state() : nullptr;
  // Never subscribed twice, however often the ripple is reused.
  if (state && completeHandler_) state->onComplete.Remove(completeHandler_);
  completeHandler_ = 0;
  UiUnit::OnStart(scale, pos);
  if (!state) return;
  // Subscribed before the animation is set, so its completion cannot be missed.
  completeHandler_ = state->onComplete.Add([this](const engine::TrackEntry&) { Complete(); });
  sa->SetAnimation(0, "tab", false);
}

void EffectTouchUnit::Complete() { OnClose(); }

void EffectTouch::Update() {
  if (engine::Input::touchCount() == 0) return;
  touch = engine::Input::GetTouch(0);
  if (touch.phase == engine::TouchPhase::Began) DownFunc();
}

void EffectTouch::DownFunc() {
  const engine::Vec2 screen = engine::Input::mousePosition();
  const engine::Camera* cam = engine::Camera::main();
  // Without a main camera the point stays in screen coordinates.
  mousePos = cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0}).xy() : screen;
  ObjectPoolManagerHaveScript* pools = ObjectPoolManagerHaveScript::Instance;
  effectTouchUnit = pools ? pools->Take(ObjectPoolManagerHaveScript::TOUCH) : nullptr;
  if (effectTouchUnit) effectTouchUnit->OnStart({1, 1, 1}, mousePos);
}

}  // namespace makeover
