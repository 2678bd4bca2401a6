/*
 * Asks the installed hit test about touch 0 while one exists, otherwise about the mouse position.
 */
#include "platform/core/event_system.h"

#include "platform/core/input.h"

namespace engine {

bool EventSystem::IsPointOverUi(Vec2 screenPoint) { return hitTest_ && hitTest_(screenPoint); }

bool EventSystem::IsPointerOverGameObject() {
  Vec2 p = Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
  return IsPointOverUi(p);
}

}  // namespace engine
