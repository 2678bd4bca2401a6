#pragma once
// Circle-overlap queries against static polygon colliders. The colliders live in a physics world
// of static bodies that is never stepped: the game only asks which target area a probe touches.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/core/math.h"

namespace engine {

class PhysicsWorld2D {
 public:
  /// Layers are 0 to 31; a collider on layer n answers queries whose mask has bit `1u << n`.
  static constexpr int kLayerCount = 32;

  PhysicsWorld2D();
  ~PhysicsWorld2D();
  PhysicsWorld2D(const PhysicsWorld2D&) = delete;
  PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

  /// The world the engine's colliders register in.
  static PhysicsWorld2D& Default();

  /// Adds an enabled collider with the outline `worldPoints` (any winding, convex or concave, any
  /// number of corners) and returns its id. An outline without area is refused with a log line:
  /// the collider still exists, so SetPoints can give it a shape later, but it overlaps nothing.
  int AddPolygon(std::span<const Vec2> worldPoints, int layer);
  /// Replaces the outline; a refused outline leaves the collider without a shape.
  void SetPoints(int id, std::span<const Vec2> worldPoints);
  void SetEnabled(int id, bool enabled);
  /// A layer outside 0..31 is logged and matches no mask.
  void SetLayer(int id, int layer);
  void Remove(int id);

  /// One enabled collider on a layer in `layerMask` that overlaps the circle, or none. When several
  /// do, the one added first answers, so a query never depends on the broad phase's order.
  std::optional<int> OverlapCircle(Vec2 point, float radius, uint32_t layerMask) const;

  bool Contains(int id) const;
  /// False for an unknown id or a collider whose outline was refused.
  bool HasShape(int id) const;
  std::size_t ColliderCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The engine's physics queries, on the default world.
class Physics2D {
 public:
  /// The id of one enabled collider on a masked layer overlapping the circle, or none.
  static std::optional<int> OverlapCircle(Vec2 point, float radius, uint32_t layerMask) {
    return PhysicsWorld2D::Default().OverlapCircle(point, radius, layerMask);
  }
};

}  // namespace engine
