/*
 * Spawns, ages and draws short-lived particles. Play and Stop set the flags that Simulate reads,
 * and Simulate turns elapsed time into a whole number of Emit calls, which Spawn carries out one
 * particle at a time. Each particle keeps its position in the space chosen by settings.worldSpace
 * at its birth, and Draw reads the same setting again to pick the matrix.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace engine {

float FloatRange::Pick() const { return max > min ? Random::Range(min, max) : min; }

void ParticleSystem::OnEnable() {
  if (settings.playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(true); }

void ParticleSystem::Play() {
  playing_ = true;
  emitting_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  emitting_ = false;
  if (clear) Clear();
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count && particleCount() < settings.maxParticles; ++i) Spawn();
}

void ParticleSystem::Spawn() {
  Particle p;
  float angle = Random::Range(0.0f, 2 * kPi);
  // The square root spreads starts evenly over the disc's area; a plain random radius would crowd
  // them at the centre.
  float radius = settings.shapeRadius > 0 ? settings.shapeRadius * std::sqrt(Random::value()) : 0;
  Vec2 start{std::cos(angle) * radius, std::sin(angle) * radius};
  float spread = Clamp(settings.spreadAngle, 0, 360) * kDeg2Rad;
  // Centred on up (90 degrees): a spread of 90 gives headings from 45 to 135.
  float heading = kPi / 2 + Random::Range(-spread / 2, spread / 2);
  Vec2 dir{std::cos(heading), std::sin(heading)};
  float speed = settings.startSpeed.Pick();
  if (settings.worldSpace) {
    Affine2 m = transform().LocalToWorld();
    p.position = m.Apply(start);
    p.velocity = Vec2{m.ApplyVector(dir).x, m.ApplyVector(dir).y};
    float len = p.velocity.Length();
    // Rescaling to the picked speed lets the object's transform turn the direction without
    // changing the speed; a zero scale leaves the particle still.
    p.velocity = len > 0 ? p.velocity * (speed / len) : Vec2{};
  } else {
    p.position = start;
    p.velocity = dir * speed;
  }
  // Draw divides by the lifetime, so it must stay above zero.
  p.lifetime = std::max(1e-3f, settings.startLifetime.Pick());
  p.size = std::max(0.0f, settings.startSize.Pick());
  p.rotation = settings.startRotation.Pick();
  if (settings.randomColor) {
    float t = Random::value();
    const Color &a = settings.startColor, &b = settings.startColorMax;
    p.color = {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
  } else {
    p.color = settings.startColor;
  }
  particles_.push_back(p);
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= settings.gravity * dt;
    p.position = p.position + p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!emitting_) {
    // A finished cycle plays on until its last particle dies.
    if (playing_ && particles_.empty()) playing_ = false;
    return;
  }
  float duration = std::max(1e-3f, settings.duration);
  float active = dt;
  cycleTime_ += dt;
  if (cycleTime_ >= duration && !settings.looping) {
    // Only the part of the step inside the cycle emits: with duration 1, a 0.1 step from 0.95 to
    // 1.05 counts as 0.05.
    active = std::max(0.0f, dt - (cycleTime_ - duration));
    emitting_ = false;
  } else if (cycleTime_ >= duration) {
    cycleTime_ = std::fmod(cycleTime_, duration);
  }
  // Fractions carry over between frames: at rate 10 and steps of 0.016 the debt grows by 0.16, so
  // the seventh step emits one particle and keeps 0.12.
  emitDebt_ += active * std::max(0.0f, settings.emissionRate);
  int count = static_cast<int>(emitDebt_);
  emitDebt_ -= static_cast<float>(count);
  Emit(count);
}

void ParticleSystem::Draw(DrawContext& context, const Affine2& worldToScreen) {
  if (particles_.empty()) return;
  Affine2 toWorld = settings.worldSpace ? Affine2{} : transform().LocalToWorld();
  Vec3 scale = transform().lossyScale();
  // In local space toWorld already carries the object's scale, so applying it here too would count
  // it twice.
  float objectScale = settings.worldSpace ? (std::fabs(scale.x) + std::fabs(scale.y)) * 0.5f : 1.0f;
  float aspect = sprite_ && sprite_->rect.w > 0 ? sprite_->rect.h / sprite_->rect.w : 1.0f;
  for (const Particle& p : particles_) {
    float life = Clamp01(p.age / p.lifetime);
    float size = p.size * objectScale * Lerp(1.0f, settings.endSizeScale, life);
    if (size <= 0) continue;
    Color c = p.color;
    if (settings.fadeOut) c.a *= 1 - life;
    if (c.a <= 0) continue;
    Affine2 m = worldToScreen * toWorld * Affine2::TRS(p.position, p.rotation, {size, size * aspect});
    if (sprite_) {
      context.DrawSpriteInRect(*sprite_, {-0.5f, -0.5f, 1, 1}, m, c);
    } else {
      context.FillQuad({-0.5f, -0.5f, 1, 1}, m, c);
    }
  }
}

}  // namespace engine
