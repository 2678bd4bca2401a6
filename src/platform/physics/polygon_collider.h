#pragma once
// A polygon collider on an object: its outline in the object's local space, on the object's layer,
// in the default physics world while the component is enabled and its object active.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class PolygonCollider2D : public Component {
 public:
  /// The outline in local space.
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);
  int colliderId() const { return id_; }

  /// The collider a query returned, or null.
  static PolygonCollider2D* FromId(int id);
  /// The first enabled collider on a masked layer that the circle overlaps, or null.
  static PolygonCollider2D* OverlapCircle(Vec2 point, float radius, uint32_t layerMask);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  void Sync(bool force);
  std::vector<Vec2> points_;
  Affine2 placed_{};
  int placedLayer_ = -1;
  int id_ = -1;
};

/// Registers "PolygonCollider2D" (fields: points) with the template reader.
void RegisterPhysicsComponents();

}  // namespace engine
