#pragma once
// Shows an effect object while a skeleton's animation says so: its event "1" shows the effect, the
// end of any animation hides it again.

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace engine {
class GameObject;
class SkeletonGraphic;
}  // namespace engine

namespace makeover {

class EffectMirror : public engine::Component {
 public:
  engine::SkeletonGraphic* sg = nullptr;
  engine::GameObject* effect = nullptr;

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::SkeletonGraphic> subscribed_;
  int eventHandler_ = 0;
  int completeHandler_ = 0;
};

}  // namespace makeover
