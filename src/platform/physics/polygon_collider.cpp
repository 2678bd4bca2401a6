/*
 * Ties a component's local outline to a collider in the default physics world. Awake creates the
 * collider disabled, OnEnable and OnDisable switch it, and OnDestroy removes it. In between, Sync
 * compares the object's transform and layer with the values last sent and passes on only what
 * changed. A map from collider id to component turns query results back into components.
 */
#include "platform/physics/polygon_collider.h"

#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/resources/template.h"

namespace engine {
namespace {
std::unordered_map<int, PolygonCollider2D*>& ById() {
  static std::unordered_map<int, PolygonCollider2D*> map;
  return map;
}
// Compares exactly, without tolerance, so even a tiny movement rebuilds the shape.
bool Same(const Affine2& a, const Affine2& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}
}  // namespace

PolygonCollider2D* PolygonCollider2D::FromId(int id) {
  auto it = ById().find(id);
  return it == ById().end() ? nullptr : it->second;
}

PolygonCollider2D* PolygonCollider2D::OverlapCircle(Vec2 point, float radius, uint32_t layerMask) {
  auto id = Physics2D::OverlapCircle(point, radius, layerMask);
  // Colliders added to the world directly have no entry in the map, so a hit on one gives null.
  return id ? FromId(*id) : nullptr;
}

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  // Before Awake there is no collider yet and the points are just stored. Afterwards the rebuild
  // is forced, because an unchanged transform would otherwise hide the new outline.
  if (id_ >= 0) Sync(true);
}

void PolygonCollider2D::Awake() {
  std::vector<Vec2> world;
  Affine2 m = transform().LocalToWorld();
  for (Vec2 p : points_) world.push_back(m.Apply(p));
  id_ = PhysicsWorld2D::Default().AddPolygon(world, gameObject().layer());
  placed_ = m;
  placedLayer_ = gameObject().layer();
  // AddPolygon returns an enabled collider; it must not answer queries until OnEnable runs.
  PhysicsWorld2D::Default().SetEnabled(id_, false);
  ById()[id_] = this;
}

void PolygonCollider2D::OnEnable() {
  // Catches up with movement or layer changes since the last sync before the collider can be found
  // again.
  Sync(false);
  PhysicsWorld2D::Default().SetEnabled(id_, true);
}

void PolygonCollider2D::OnDisable() {
  if (id_ >= 0) PhysicsWorld2D::Default().SetEnabled(id_, false);
}

void PolygonCollider2D::OnDestroy() {
  if (id_ < 0) return;
  PhysicsWorld2D::Default().Remove(id_);
  ById().erase(id_);
  // Marks the collider as gone, so a later Sync or OnDisable does nothing.
  id_ = -1;
}

void PolygonCollider2D::LateUpdate() { Sync(false); }

void PolygonCollider2D::Sync(bool force) {
  if (id_ < 0) return;
  Affine2 m = transform().LocalToWorld();
  if (force || !Same(m, placed_)) {
    std::vector<Vec2> world;
    world.reserve(points_.size());
    for (Vec2 p : points_) world.push_back(m.Apply(p));
    PhysicsWorld2D::Default().SetPoints(id_, world);
    placed_ = m;
  }
  if (gameObject().layer() != placedLayer_) {
    placedLayer_ = gameObject().layer();
    PhysicsWorld2D::Default().SetLayer(id_, placedLayer_);
  }
}

void RegisterPhysicsComponents() {
  ComponentRegistry::Register<PolygonCollider2D>("PolygonCollider2D",
                                                 [](PolygonCollider2D& c, TemplateReader& r) {
                                                   std::vector<Vec2> points;
                                                   r.Read("points", points);
                                                   c.SetPoints(std::move(points));
                                                 });
}

}  // namespace engine
