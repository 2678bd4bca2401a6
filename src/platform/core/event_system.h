#pragma once
// Which UI object is selected (the last one pressed) and whether the pointer is over the UI.
// The UI toolkit answers the hit test; without one, nothing is ever under the pointer.

#include <functional>

#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace engine {

class EventSystem {
 public:
  static GameObject* currentSelectedGameObject() { return selected_.get(); }
  static void SetSelectedGameObject(GameObject* object) { selected_ = object; }
  /// True if touch 0 (or the pointer) is over an interactive UI element.
  static bool IsPointerOverGameObject();
  static bool IsPointOverUi(Vec2 screenPoint);
  using HitTest = std::function<bool(Vec2 screenPoint)>;
  static void SetHitTest(HitTest test) { hitTest_ = std::move(test); }
  static void Reset() {
    selected_ = nullptr;
    hitTest_ = nullptr;
  }

 private:
  static inline Ref<GameObject> selected_;
  static inline HitTest hitTest_;
};

}  // namespace engine
