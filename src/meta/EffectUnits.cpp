/*
 * Emits a burst of particles at each start and, from Update, closes the unit once none is left.
 */
#include "meta/EffectUnits.h"

#include "platform/core/game_object.h"
#include "platform/render/particle_system.h"

namespace makeover {

void ParticleBurstUnit::OnStart(engine::Vec3 scale, engine::Vec2 pos) {
  UnitParent::OnStart(scale, pos);
  if (!particles) return;
  particles->Clear();
  particles->Emit(count);
  emitted_ = true;
}

void ParticleBurstUnit::Update() {
  // Clearing emitted_ first lets OnClose run once per start.
  if (emitted_ && (!particles || particles->particleCount() == 0)) {
    emitted_ = false;
    OnClose();
  }
}

}  // namespace makeover
