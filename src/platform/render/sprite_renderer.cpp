/*
 * Draws a sprite under its object's world matrix and measures the upright world-space box around
 * it.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>

#include "platform/core/transform.h"

namespace engine {

Rect SpriteRenderer::bounds() const {
  if (!sprite_) {
    Vec3 p = transform().position();
    return {p.x, p.y, 0, 0};
  }
  Vec2 s = sprite_->worldSize();
  // The pivot is a fraction of the size: 2 × 4 units with pivot (0.5, 0) gives lo = (-1, 0).
  Vec2 lo{-sprite_->pivot.x * s.x, -sprite_->pivot.y * s.y};
  Affine2 m = transform().LocalToWorld();
  // Rotation can make any corner the outermost, so two opposite ones would not do.
  Vec2 corners[4] = {m.Apply(lo), m.Apply({lo.x + s.x, lo.y}), m.Apply({lo.x, lo.y + s.y}), m.Apply(lo + s)};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (Vec2 c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void SpriteRenderer::Draw(DrawContext& context, const Affine2& worldToScreen) {
  if (!sprite_ || color_.a <= 0) return;
  context.DrawSprite(*sprite_, worldToScreen * transform().LocalToWorld(), color_, flipX_, flipY_);
}

}  // namespace engine
