#pragma once
// A sprite in the world: drawn with its object's world matrix, one world unit = pixelsPerUnit sprite pixels,
// the sprite's pivot at the object's position.

#include <string_view>

#include "platform/render/world_renderer.h"

namespace engine {

class SpriteRenderer : public WorldRenderer {
 public:
  const SpritePtr& sprite() const { return sprite_; }
  void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }
  /// Loads through the sprite cache; a missing sprite leaves it empty (drawn as nothing).
  void SetSprite(std::string_view resourcePath) { sprite_ = Sprites::Load(resourcePath); }

  /// Tint and alpha.
  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  bool flipX() const { return flipX_; }
  void SetFlipX(bool flip) { flipX_ = flip; }
  bool flipY() const { return flipY_; }
  void SetFlipY(bool flip) { flipY_ = flip; }

  /// The sprite's size in its object's own units (zero without a sprite).
  Vec2 size() const { return sprite_ ? sprite_->worldSize() : Vec2{}; }
  /// The world-space box around the drawn sprite (x, y = bottom left).
  Rect bounds() const;

  void Draw(DrawContext& context, const Affine2& worldToScreen) override;

 private:
  SpritePtr sprite_;
  Color color_ = Color::White();
  bool flipX_ = false, flipY_ = false;
};

}  // namespace engine
