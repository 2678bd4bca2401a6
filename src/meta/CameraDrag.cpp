/*
 * Moves the menu camera sideways, either following a finger or gliding to a given x. Each frame
 * Update runs one of two modes, chosen by the static autoMoveToCurrentLevel: PanCamera, or the
 * glide that SetAutoMove starts. Both share dragOrigin, which is the grab point in a drag and the
 * target in a glide, and both pass through ClampCamera. A press during a glide hands control back
 * to the drag.
 */
#include "meta/CameraDrag.h"

#include <algorithm>
#include <cmath>

#include "core/DataParamManager.h"
#include "platform/core/camera.h"
#include "platform/core/event_system.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_system.h"

namespace makeover {

// The flag is static and outlives the scene, so a glide left over from an earlier menu is cleared
// here.
void CameraDrag::Awake() {
  instance = this;
  autoMoveToCurrentLevel = false;
}

// Clears the statics only while this object still owns them; a newer mover may already have
// registered itself.
void CameraDrag::OnDestroy() {
  if (instance == this) {
    instance = nullptr;
    autoMoveToCurrentLevel = false;
  }
}

void CameraDrag::Start() {
  cam = engine::Camera::main();
  if (claimMinXObj) mapMinX = claimMinXObj->transform().position().x;
  if (claimMaxXObj) mapMaxX = claimMaxXObj->transform().position().x;
  if (cam) {
    // Orthographic size is half the view's height, so times the aspect it gives half the width:
    // size 5 at aspect 0.5 gives 2.5.
    camWidth = cam->orthographicSize() * cam->aspect();
    cam->transform().SetPosition(posBeginCam);
  }
}

void CameraDrag::Update() {
  // A running glide does not look at moveCamDrag; only the pan does.
  if (!cam) return;
  if (autoMoveToCurrentLevel)
    AutoMoveToCurrentLevel();
  else
    PanCamera();
}

engine::Vec3 CameraDrag::TouchWorld() const {
  const engine::Vec2 screen = engine::Input::mousePosition();
  engine::Vec3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  world.z = 0;
  return world;
}

namespace {

/// The press began on a scroll view that can scroll (the rooms panel's item list): it scrolls, the
/// room behind stays.
bool OnScrollView(engine::Vec2 screen) {
  // Climbs from the object hit through its parents, because a press usually lands on an item
  // inside the scroll view.
  for (engine::GameObject* hit = engine::UiSystem::Raycast(screen); hit;
       hit = hit->transform().parent() ? &hit->transform().parent()->gameObject() : nullptr) {
    if (auto* scroll = hit->GetComponent<engine::ScrollRect>(); scroll && scroll->CanScroll()) return true;
  }
  return false;
}

}  // namespace

void CameraDrag::PanCamera() {
  if (!DataParamManager::moveCamDrag) return;
  if (engine::Input::GetMouseButtonDown(0)) {
    // The interface took the press first this frame: a press on a control selected it.
    cannotmovecam = engine::EventSystem::currentSelectedGameObject() != nullptr ||
                    OnScrollView(engine::Input::mousePosition());
    // Only x is needed: ClampCamera throws away the y and z of the position it is given.
    dragOrigin.x = TouchWorld().x;
  }
  if (engine::Input::GetMouseButton(0) && !cannotmovecam) {
    const engine::Vec3 touch = TouchWorld();
    // The touch is measured through the camera's present position, which keeps the grabbed point
    // under the finger. Grabbed at x 3 with the finger now over x 2, the camera moves by 1 and x 3
    // is under the finger again.
    difference = {dragOrigin.x - touch.x, dragOrigin.y - touch.y, dragOrigin.z - touch.z};
    const engine::Vec3 at = cam->transform().position();
    cam->transform().SetPosition(ClampCamera({at.x + difference.x, at.y + difference.y, at.z + difference.z}));
  }
}

engine::Vec3 CameraDrag::ClampCamera(engine::Vec3 targetPosition) {
  // The view's edges, not its centre, must stay on the map. With ends at -10 and 10 and a half
  // width of 2.5, the centre may go from -7.5 to 7.5.
  minX = mapMinX + camWidth;
  maxX = mapMaxX - camWidth;
  float x = targetPosition.x;
  if (x < minX)
    x = minX;
  else if (x > maxX)
    x = maxX;
  newX = x;
  const engine::Vec3 at = cam->transform().position();
  return {x, at.y, at.z};
}

void CameraDrag::SetAutoMove(engine::Vec3 targetPos) {
  autoMoveToCurrentLevel = true;
  // A glide can be asked for before Start has taken the camera.
  if (!cam) cam = engine::Camera::main();
  const engine::Vec3 at = cam ? cam->transform().position() : engine::Vec3{};
  dragOrigin = {targetPos.x, at.y, at.z};
  difference = dragOrigin;
  const float dx = dragOrigin.x - at.x;
  const float distance = std::fabs(dx);
  // 1 / distance, at least 20 and at most 50: 20 for any real distance, 50 when already there.
  const float inverse = distance > 0 ? 1.0f / distance : 50.0f;
  speedAutoMove = inverse < 20 ? 20.0f : std::min(inverse, 50.0f);
}

void CameraDrag::AutoMoveToCurrentLevel() {
  if (engine::Input::GetMouseButtonDown(0)) {
    // A touch ends the glide where the camera is; the drag goes on from this point.
    autoMoveToCurrentLevel = false;
    // PanCamera will not see this press begin, so the grab point and the decision whether it may
    // pan are both set here.
    dragOrigin = TouchWorld();
    difference = {};
    cannotmovecam = engine::EventSystem::currentSelectedGameObject() != nullptr ||
                    OnScrollView(engine::Input::mousePosition());
    return;
  }
  // The stored target is unclamped; clamping it each frame lets a target near the map's end finish
  // at the limit.
  const engine::Vec3 target = ClampCamera(dragOrigin);
  const engine::Vec3 at = cam->transform().position();
  const float step = speedAutoMove * engine::Time::deltaTime();
  const float dx = target.x - at.x;
  // The last step lands exactly on the target instead of swinging around it. At speed 20 and 1/60
  // s a step is about 0.33 units. The flag stays on, which holds the camera there.
  if (std::fabs(dx) <= step)
    cam->transform().SetPosition(target);
  else
    cam->transform().SetPosition({at.x + (dx > 0 ? step : -step), at.y, at.z});
}

}  // namespace makeover
