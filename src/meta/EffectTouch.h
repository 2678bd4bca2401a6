#pragma once
// The touch ripple: wherever a touch begins, a ripple from pool 3 plays its "tab" animation once and
// hands itself back. The touch object is made by the data holder and kept across scenes; the menu
// and the result panel switch it on, every scene change switches it off.

#include "meta/UnitParent.h"
#include "platform/core/component.h"
#include "platform/core/input.h"
#include "platform/core/math.h"

namespace engine {
class SkeletonGraphic;
}

namespace makeover {

class EffectTouchUnit : public UiUnit {
 public:
  /// The ripple's skeleton.
  engine::SkeletonGraphic* sa = nullptr;

  void OnStart(engine::Vec3 scale, engine::Vec2 pos) override;
  /// Any animation of the ripple completed: it goes back to its pool.
  void Complete();

 private:
  int completeHandler_ = 0;
};

class EffectTouch : public engine::Component {
 public:
  /// The last touch read.
  engine::Touch touch;
  /// The last touch point in world space.
  engine::Vec2 mousePos;
  /// The ripple most recently started.
  UnitParent* effectTouchUnit = nullptr;

  void Update() override;
  void DownFunc();
};

}  // namespace makeover
