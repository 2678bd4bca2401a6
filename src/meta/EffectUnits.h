#pragma once
// The pooled effects other than the touch ripple: a cash icon that flies in the interface, and a burst
// of particles in the world (the sparkle over a chosen look, the puff of a spawned object) that hands
// itself back to its pool once its last particle is gone.

#include "meta/UnitParent.h"

namespace engine {
class ParticleSystem;
class UiImage;
}  // namespace engine

namespace makeover {

class CashIconUnit : public UiUnit {
 public:
  engine::UiImage* icon = nullptr;
};

class ParticleBurstUnit : public UnitParent {
 public:
  engine::ParticleSystem* particles = nullptr;
  /// Particles emitted at each start.
  int count = 12;

  void OnStart(engine::Vec3 scale, engine::Vec2 pos) override;
  void Update() override;

 private:
  bool emitted_ = false;
};

}  // namespace makeover
