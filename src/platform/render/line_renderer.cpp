#include "platform/render/line_renderer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace engine {
namespace {
std::map<std::string, std::shared_ptr<LineMaterial>>& SharedMaterials() {
  static std::map<std::string, std::shared_ptr<LineMaterial>> materials;
  return materials;
}

Color LerpColor(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Vec2 Normalized(Vec2 v) {
  float len = v.Length();
  return len > 1e-9f ? v / len : Vec2{0, 0};
}
Vec2 Perp(Vec2 v) { return {-v.y, v.x}; }

// One corner pair of the strip: the point, its offset to the left edge, and its place along the line.
struct Station {
  Vec2 left, right;
  float u;  // texture coordinate along the line
  Color color;
};

Station Mix(const Station& a, const Station& b, float t) {
  return {a.left + (b.left - a.left) * t, a.right + (b.right - a.right) * t, Lerp(a.u, b.u, t),
          LerpColor(a.color, b.color, t)};
}
}  // namespace

std::shared_ptr<LineMaterial> LineMaterial::Shared(const std::string& name) {
  auto& materials = SharedMaterials();
  auto& slot = materials[name];
  if (!slot) slot = std::make_shared<LineMaterial>();
  return slot;
}

void LineMaterial::ClearShared() { SharedMaterials().clear(); }

LineRenderer::LineRenderer() : material_(std::make_shared<LineMaterial>()) {}

void LineRenderer::SetPositionCount(int count) { points_.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, Vec3 point) {
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer on \"" + gameObject().name() + "\": no point " + std::to_string(index) + " of " +
               std::to_string(positionCount()));
    return;
  }
  points_[static_cast<size_t>(index)] = point;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return points_[static_cast<size_t>(index)];
}

void LineRenderer::SetSharedMaterial(std::shared_ptr<LineMaterial> material) {
  material_ = material ? std::move(material) : std::make_shared<LineMaterial>();
  ownMaterial_ = false;
}

LineMaterial& LineRenderer::material() {
  if (!ownMaterial_) {
    material_ = std::make_shared<LineMaterial>(*material_);
    ownMaterial_ = true;
  }
  return *material_;
}

void LineRenderer::SetTexture(std::string_view spritePath) {
  SpritePtr sprite = Sprites::Load(spritePath);
  material().texture = sprite ? sprite->texture : nullptr;
}

void LineRenderer::BuildGeometry(const Affine2& worldToScreen, std::vector<Vertex>& out) const {
  out.clear();
  if (points_.size() < 2) return;
  const LineMaterial& mat = *material_;
  Affine2 toWorld = useWorldSpace_ ? Affine2{} : transform().LocalToWorld();

  std::vector<Vec2> pts;
  pts.reserve(points_.size());
  for (const Vec3& p : points_) {
    Vec2 w = toWorld.Apply(p.xy());
    if (pts.empty() || Distance(pts.back(), w) > 1e-6f)
      pts.push_back(w);  // repeated points have no direction
  }
  if (pts.size() < 2) return;
  std::vector<float> along(pts.size(), 0);
  for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + Distance(pts[i - 1], pts[i]);
  const float length = along.back();

  // Each point's edge offset: the mean of its segments' normals, lengthened so the strip keeps its
  // width through a bend (up to twice, so a hairpin does not shoot out a spike).
  std::vector<Station> stations(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec2 in = i > 0 ? Normalized(pts[i] - pts[i - 1]) : Normalized(pts[1] - pts[0]);
    Vec2 outDir = i + 1 < pts.size() ? Normalized(pts[i + 1] - pts[i]) : in;
    Vec2 normal = Normalized(Perp(in) + Perp(outDir));
    if (normal == Vec2{0, 0}) normal = Perp(in);
    float cosHalf = normal.x * Perp(in).x + normal.y * Perp(in).y;
    float miter = cosHalf > 0.5f ? 1.0f / cosHalf : 2.0f;
    float t = length > 0 ? along[i] / length : 0;
    float half = Lerp(startWidth_, endWidth_, t) * 0.5f * miter;
    float u =
        (textureMode_ == LineTextureMode::Tile ? along[i] : t) * mat.textureScale.x + mat.textureOffset.x;
    stations[i] = {pts[i] + normal * half, pts[i] - normal * half, u,
                   Multiply(LerpColor(startColor_, endColor_, t), mat.color)};
  }

  // Renderers differ in what they do with coordinates past the texture's edge, so the strip is cut where
  // the texture repeats and every piece stays inside one copy of it. Across the line, an offset cuts
  // the strip lengthwise the same way.
  float v0 = mat.textureOffset.y, v1 = mat.textureOffset.y + mat.textureScale.y;
  auto emit = [&](const Station& a, const Station& b, float tile) {
    float ua = a.u - tile, ub = b.u - tile;
    float vLo = std::min(v0, v1), vHi = std::max(v0, v1);
    for (float vTile = std::floor(vLo); vTile < vHi; vTile += 1) {
      float s0 = std::max(vLo, vTile), s1 = std::min(vHi, vTile + 1);
      if (s1 - s0 < 1e-6f) continue;
      // Fractions across the strip (0 at the left edge) for this band of v.
      float f0 = (s0 - v0) / (v1 - v0), f1 = (s1 - v0) / (v1 - v0);
      auto at = [](const Station& s, float f) { return s.left + (s.right - s.left) * f; };
      Vec2 a0 = at(a, f0), a1 = at(a, f1), b0 = at(b, f0), b1 = at(b, f1);
      float va0 = v0 + (v1 - v0) * f0 - vTile, va1 = v0 + (v1 - v0) * f1 - vTile;
      Vertex q[4] = {{worldToScreen.Apply(a0), a.color, {ua, va0}},
                     {worldToScreen.Apply(b0), b.color, {ub, va0}},
                     {worldToScreen.Apply(b1), b.color, {ub, va1}},
                     {worldToScreen.Apply(a1), a.color, {ua, va1}}};
      out.insert(out.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
  };
  for (size_t i = 0; i + 1 < stations.size(); ++i) {
    Station a = stations[i];
    const Station& b = stations[i + 1];
    if (!mat.texture) {
      emit(a, b, 0);
      continue;
    }
    // Cut at every whole u between the ends.
    float lo = std::min(a.u, b.u), hi = std::max(a.u, b.u);
    std::vector<float> cuts;
    for (float k = std::floor(lo) + 1; k < hi; k += 1) cuts.push_back(k);
    if (a.u > b.u) std::reverse(cuts.begin(), cuts.end());
    Station from = a;
    for (float k : cuts) {
      Station to = Mix(a, b, (k - a.u) / (b.u - a.u));
      emit(from, to, std::floor((from.u + to.u) * 0.5f));
      from = to;
    }
    emit(from, b, std::floor((from.u + b.u) * 0.5f));
  }
}

void LineRenderer::Draw(DrawContext& context, const Affine2& worldToScreen) {
  BuildGeometry(worldToScreen, vertices_);
  if (vertices_.empty()) return;
  context.DrawGeometry(material_->texture.get(), vertices_);
}

}  // namespace engine
