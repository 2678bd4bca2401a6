#pragma once
// A small particle system for effects (sparkles, dust, confetti): particles start at the object with a
// random colour, size, speed and lifetime from the ranges below, fall with gravity, fade out, and are
// drawn as sprites (or solid squares without one). Emission runs while the object is shown and the
// system plays; randomness comes from engine::Random, so a seeded run repeats exactly.

#include <vector>

#include "platform/render/world_renderer.h"

namespace engine {

/// A value picked uniformly from [min, max] for each particle.
struct FloatRange {
  float min = 0, max = 0;
  FloatRange() = default;
  FloatRange(float v) : min(v), max(v) {}  // NOLINT: a single value is a range of one
  FloatRange(float lo, float hi) : min(lo), max(hi) {}
  float Pick() const;
};

struct ParticleSettings {
  float duration = 1;       ///< seconds of one emission cycle
  bool looping = true;      ///< emit again after each cycle
  bool playOnAwake = true;  ///< start playing whenever the object is shown
  FloatRange startLifetime = 1;
  FloatRange startSpeed = 1;     ///< world units a second
  FloatRange startSize = 0.1f;   ///< world units (times the sprite's aspect); scaled by the object
  FloatRange startRotation = 0;  ///< degrees
  Color startColor = Color::White();
  /// A second colour: each particle starts at a random mix of the two (same as startColor: no mix).
  Color startColorMax = Color::White();
  bool randomColor = false;  ///< use startColorMax
  float gravity = 0;         ///< world units a second², pulling down
  float emissionRate = 10;   ///< particles a second while playing
  int maxParticles = 100;
  float shapeRadius = 0;    ///< particles start within this circle around the object
  float spreadAngle = 360;  ///< directions within this cone (degrees) around the object's up
  float endSizeScale = 1;   ///< size at the end of life, relative to the start
  bool fadeOut = true;      ///< alpha goes to 0 over the life
  bool worldSpace = true;   ///< particles stay where they were emitted when the object moves
};

class ParticleSystem : public WorldRenderer {
 public:
  struct Particle {
    Vec2 position;  ///< world space, or the object's own space when not worldSpace
    Vec2 velocity;
    float age = 0, lifetime = 1;
    float size = 0.1f;
    float rotation = 0;
    Color color;
  };

  ParticleSettings settings;
  const SpritePtr& sprite() const { return sprite_; }
  void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }

  /// Starts (or restarts) the emission cycle; particles already out live on.
  void Play();
  /// Stops emitting; the particles out finish their lives (or go at once with clear).
  void Stop(bool clear = false);
  /// Removes every particle.
  void Clear() { particles_.clear(); }
  /// Emits `count` particles now, playing or not (up to maxParticles).
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  /// Moves the system on by dt seconds (Update calls it with the scaled frame time).
  void Simulate(float dt);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Draw(DrawContext& context, const Affine2& worldToScreen) override;

 private:
  void Spawn();

  SpritePtr sprite_;
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;
};

}  // namespace engine
