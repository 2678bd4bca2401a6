#pragma once
// The base of every pooled effect object. A pooled object is free while its object is inactive and
// in use while active: OnStart places and shows it, OnClose hides it, which hands it back to its pool.
//
// Effects drawn in the interface (flying cash icons, the touch ripple) live on the pool manager's own
// canvas; their world position is mapped through the main camera onto the screen, so a reward fly
// aimed at a label of a panel reaches it wherever the panel lies.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace makeover {

class UnitParent : public engine::Component {
 public:
  virtual void ChangeScene() {}
  /// Local scale := `scale`; world position := (`pos`.x, `pos`.y, 0); the object becomes active.
  virtual void OnStart(engine::Vec3 scale, engine::Vec2 pos);
  virtual void OnUpdate(float /*deltaTime*/) {}
  virtual void PlayAnim() {}
  /// The object becomes inactive, which returns it to its pool.
  virtual void OnClose();

  /// Where the object is in the world (what tweens of a reward fly move).
  virtual engine::Vec3 WorldPosition() const;
  virtual void SetWorldPosition(engine::Vec3 world);
};

/// A pooled object drawn in the interface: its world position is kept and shown at the screen point
/// the main camera sees it at (the screen position itself without a camera).
class UiUnit : public UnitParent {
 public:
  engine::Vec3 WorldPosition() const override { return world_; }
  void SetWorldPosition(engine::Vec3 world) override;
  /// A unit placed while inactive finds its screen point once it is shown.
  void OnEnable() override { SetWorldPosition(world_); }

 private:
  engine::Vec3 world_{};
};

/// The world position of a scene object for effects aimed at it: an interface object's pivot as the
/// main camera sees it, otherwise its transform's position.
engine::Vec3 EffectWorldPosition(const engine::GameObject& object);

}  // namespace makeover
