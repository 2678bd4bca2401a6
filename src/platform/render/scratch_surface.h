#pragma once
// The picture side of a scratch area: its surface sprite shown through the coverage mask.
//
// SDL's software renderer has no way to multiply a texture by a mask, so the surface is kept on the CPU
// at the mask's resolution and its alpha written as sprite alpha × coverage. Only the rows the brush
// changed are recomputed and uploaded, so a stamp costs the rows it touched, never the whole picture.

#include <functional>
#include <memory>
#include <span>

#include "platform/render/world_renderer.h"
#include "platform/scratch/scratch_mask_data.h"

namespace engine {

class ScratchSurface {
 public:
  /// Takes the surface picture for a mask of maskWidth × maskHeight (the sprite is resampled to that
  /// size). False (and a log line) for an empty sprite or size.
  bool Prepare(const Sprite& surface, int maskWidth, int maskHeight);
  bool prepared() const { return texture_ != nullptr; }

  /// Takes the mask's changed rows (the mask forgets them) and rewrites those rows of the picture.
  void Update(ScratchMaskData& mask);
  /// Rewrites rows from coverage bytes (row stride = mask width), for callers that track rows themselves.
  void ApplyRows(std::span<const uint8_t> coverage, RowRange rows);

  /// The masked picture: the surface sprite's pivot and world size, at the mask's resolution.
  const SpritePtr& sprite() const { return sprite_; }
  const std::shared_ptr<Texture>& texture() const { return texture_; }

 private:
  std::vector<uint8_t> baseAlpha_;  // the surface sprite's own alpha at mask resolution
  std::shared_ptr<Texture> texture_;
  SpritePtr sprite_;
};

/// Draws a scratch area's surface through its mask, centred on the object, over `size` world units.
class ScratchSurfaceRenderer : public WorldRenderer {
 public:
  /// The mask comes from its owner each frame (null: the plain surface is drawn).
  using MaskSource = std::function<ScratchMaskData*()>;

  void SetSurface(SpritePtr surface);
  const SpritePtr& surface() const { return surface_; }
  void SetMaskSource(MaskSource source) { source_ = std::move(source); }
  /// World size of the area; zero (the default) uses the surface sprite's own size.
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size) { size_ = size; }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  const ScratchSurface& masked() const { return masked_; }

  void Draw(DrawContext& context, const Affine2& worldToScreen) override;

 private:
  SpritePtr surface_;
  MaskSource source_;
  Vec2 size_;
  Color color_ = Color::White();
  ScratchSurface masked_;
  const ScratchMaskData* preparedFor_ = nullptr;
};

}  // namespace engine
