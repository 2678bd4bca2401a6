#pragma once
// A textured strip through a list of points (ropes, trails, guides). The texture runs along the line;
// its offset can be moved every frame to make the strip scroll. Renderers that share one material
// share its texture and offset, so one scroll moves them all.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/world_renderer.h"

namespace engine {

/// Texture, offset and tiling of one or more line renderers.
struct LineMaterial {
  std::shared_ptr<Texture> texture;  ///< null: a solid strip
  /// Added to the texture coordinates, in texture repeats: x along the line, y across it.
  Vec2 textureOffset;
  /// Repeats per unit along the line (Tile) or over the whole line (Stretch), and across it.
  Vec2 textureScale{1, 1};
  Color color = Color::White();

  /// The material of that name, made on first use: templates share a material by naming it.
  static std::shared_ptr<LineMaterial> Shared(const std::string& name);
  static void ClearShared();
};

enum class LineTextureMode {
  Stretch = 0,  ///< the texture spans the whole line once (times the scale)
  Tile = 1,     ///< the texture repeats once per world unit of length (times the scale)
};

class LineRenderer : public WorldRenderer {
 public:
  LineRenderer();

  void SetPositions(std::vector<Vec3> points) { points_ = std::move(points); }
  const std::vector<Vec3>& positions() const { return points_; }
  int positionCount() const { return static_cast<int>(points_.size()); }
  /// Grows or shrinks the point list (new points at the origin).
  void SetPositionCount(int count);
  /// Ignored (with a log line) for an index outside the list.
  void SetPosition(int index, Vec3 point);
  Vec3 GetPosition(int index) const;

  /// True: points are world positions. False: they are in the object's own space.
  bool useWorldSpace() const { return useWorldSpace_; }
  void SetUseWorldSpace(bool world) { useWorldSpace_ = world; }

  /// Width in world units at the first and the last point (interpolated by length between).
  float startWidth() const { return startWidth_; }
  float endWidth() const { return endWidth_; }
  void SetWidth(float start, float end) { startWidth_ = start, endWidth_ = end; }
  void SetWidth(float width) { SetWidth(width, width); }
  Color startColor() const { return startColor_; }
  Color endColor() const { return endColor_; }
  void SetColors(Color start, Color end) { startColor_ = start, endColor_ = end; }
  void SetColor(Color c) { SetColors(c, c); }

  LineTextureMode textureMode() const { return textureMode_; }
  void SetTextureMode(LineTextureMode mode) { textureMode_ = mode; }

  /// The material shared with other renderers (never null).
  const std::shared_ptr<LineMaterial>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<LineMaterial> material);
  /// This renderer's own material: the first call copies a shared one, so changes stay here.
  LineMaterial& material();
  /// Sets the material's texture from a sprite path (its whole texture); a missing sprite leaves none.
  void SetTexture(std::string_view spritePath);

  void Draw(DrawContext& context, const Affine2& worldToScreen) override;

  /// The strip as a triangle list under `worldToScreen` (what Draw draws).
  void BuildGeometry(const Affine2& worldToScreen, std::vector<Vertex>& out) const;

 private:
  std::vector<Vec3> points_;
  bool useWorldSpace_ = true;
  float startWidth_ = 0.1f, endWidth_ = 0.1f;
  Color startColor_ = Color::White(), endColor_ = Color::White();
  LineTextureMode textureMode_ = LineTextureMode::Stretch;
  std::shared_ptr<LineMaterial> material_;
  bool ownMaterial_ = true;
  std::vector<Vertex> vertices_;
};

}  // namespace engine
