/*
 * Keeps static polygon outlines in a Box2D world and answers which of them a circle touches. Each
 * collider gets one static body at the origin whose fixtures are the triangles of its outline,
 * already in world coordinates, so moving a collider means rebuilding its fixtures. The body's
 * user data points back at the map entry, which is how a query gets from a fixture to an id and a
 * layer. Queries need no world step, because creating fixtures and enabling bodies update the
 * broad phase at once.
 */
#include "platform/physics/physics_world.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/physics/polygon_triangulation.h"

namespace engine {
namespace {

struct Collider {
  int id = 0;
  int layer = 0;
  b2Body* body = nullptr;
};

// The range test must come before the shift, since shifting a 32-bit value by a negative count or
// by 32 is undefined. Layer 3 with mask 0x8 matches, because 1u << 3 is 8.
bool LayerInMask(int layer, uint32_t mask) {
  return layer >= 0 && layer < PhysicsWorld2D::kLayerCount && (mask & (1u << layer)) != 0;
}

// Only reports the bad layer: the value stays stored, and LayerInMask turns it down at query time.
void CheckLayer(int id, int layer) {
  if (layer < 0 || layer >= PhysicsWorld2D::kLayerCount) {
    Log::Error("collider " + std::to_string(id) + ": layer " + std::to_string(layer) +
               " is outside 0..31; it matches no layer mask");
  }
}

// Builds the triangle's shape field by field. b2PolygonShape::Set would recompute a hull and,
// given points it deems degenerate after welding, stops the process on an assertion; the
// triangulation already guarantees a proper counter-clockwise triangle.
std::optional<b2PolygonShape> TriangleShape(const Triangle& t) {
  b2PolygonShape shape;
  shape.m_count = 3;
  for (int i = 0; i < 3; ++i) shape.m_vertices[i].Set(t[i].x, t[i].y);
  const b2Vec2* v = shape.m_vertices;
  // Floats can flatten a sliver the doubles of the triangulation still saw as a triangle.
  if (b2Cross(v[1] - v[0], v[2] - v[0]) <= 0.0f) return std::nullopt;
  for (int i = 0; i < 3; ++i) {
    b2Vec2 edge = v[(i + 1) % 3] - v[i];
    if (edge.LengthSquared() <= 0.0f) return std::nullopt;
    // Crossing an edge with +1 turns it clockwise, which points outward on a counter-clockwise
    // triangle: edge (1, 0) along the bottom gives (0, -1).
    shape.m_normals[i] = b2Cross(edge, 1.0f);
    shape.m_normals[i].Normalize();
  }
  shape.m_centroid = (1.0f / 3.0f) * (v[0] + v[1] + v[2]);
  return shape;
}

}  // namespace

struct PhysicsWorld2D::Impl {
  b2World world{b2Vec2(0.0f, 0.0f)};
  // Node-based, so the Collider a body points at stays put while others come and go.
  std::unordered_map<int, Collider> colliders;
  int nextId = 1;
  mutable bool warnedBadProbe = false;

  Collider* Find(int id, const char* action) {
    auto it = colliders.find(id);
    if (it != colliders.end()) return &it->second;
    Log::Warning(std::string("physics: cannot ") + action + " collider " + std::to_string(id) +
                 ": no such collider");
    return nullptr;
  }

  // Replaces all fixtures of the body. The old ones go first, so a refused outline leaves the
  // collider without a shape instead of with its previous one. The body's enabled state is
  // untouched, so a disabled collider can be reshaped and stays out of queries.
  void BuildShape(Collider& collider, std::span<const Vec2> points) {
    b2Body* body = collider.body;
    while (b2Fixture* fixture = body->GetFixtureList()) body->DestroyFixture(fixture);
    std::string reason;
    std::optional<Triangulation> pieces = TriangulatePolygon(points, &reason);
    if (!pieces) {
      Log::Error("collider " + std::to_string(collider.id) + ": outline of " + std::to_string(points.size()) +
                 " points refused (" + reason + "); it overlaps nothing");
      return;
    }
    if (pieces->selfIntersecting) {
      Log::Warning("collider " + std::to_string(collider.id) +
                   ": outline crosses itself; its cover is approximate");
    }
    for (const Triangle& triangle : pieces->triangles) {
      std::optional<b2PolygonShape> shape = TriangleShape(triangle);
      // One collapsed sliver is skipped and the other triangles still form the shape; only when
      // none is left does the check after the loop report it.
      if (!shape) continue;
      b2FixtureDef def;
      // CreateFixture clones the shape, so a local that dies with this iteration is enough.
      def.shape = &*shape;
      body->CreateFixture(&def);
    }
    if (!body->GetFixtureList()) {
      Log::Error("collider " + std::to_string(collider.id) +
                 ": outline refused (too thin to hold a shape); it overlaps nothing");
    }
  }
};

PhysicsWorld2D::PhysicsWorld2D() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
PhysicsWorld2D::~PhysicsWorld2D() = default;

PhysicsWorld2D& PhysicsWorld2D::Default() {
  static PhysicsWorld2D world;
  return world;
}

int PhysicsWorld2D::AddPolygon(std::span<const Vec2> worldPoints, int layer) {
  // Ids start at 1, only grow and are not reused after Remove, so a lower id means an earlier
  // collider. OverlapCircle relies on this to pick the first one added.
  int id = impl_->nextId++;
  Collider& collider = impl_->colliders[id];
  collider.id = id;
  collider.layer = layer;
  CheckLayer(id, layer);
  b2BodyDef def;
  def.type = b2_staticBody;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
  collider.body = impl_->world.CreateBody(&def);
  impl_->BuildShape(collider, worldPoints);
  return id;
}

void PhysicsWorld2D::SetPoints(int id, std::span<const Vec2> worldPoints) {
  if (Collider* collider = impl_->Find(id, "reshape")) impl_->BuildShape(*collider, worldPoints);
}

void PhysicsWorld2D::SetEnabled(int id, bool enabled) {
  if (Collider* collider = impl_->Find(id, "switch")) collider->body->SetEnabled(enabled);
}

void PhysicsWorld2D::SetLayer(int id, int layer) {
  if (Collider* collider = impl_->Find(id, "move the layer of")) {
    // Queries read the layer from the Collider through the body, so no fixture has to be rebuilt.
    collider->layer = layer;
    CheckLayer(id, layer);
  }
}

void PhysicsWorld2D::Remove(int id) {
  if (Collider* collider = impl_->Find(id, "remove")) {
    // The body goes first: it is reached through the entry and holds a pointer to it, and erasing
    // the entry invalidates both.
    impl_->world.DestroyBody(collider->body);
    impl_->colliders.erase(id);
  }
}

bool PhysicsWorld2D::Contains(int id) const { return impl_->colliders.count(id) != 0; }

bool PhysicsWorld2D::HasShape(int id) const {
  auto it = impl_->colliders.find(id);
  return it != impl_->colliders.end() && it->second.body->GetFixtureList() != nullptr;
}

std::size_t PhysicsWorld2D::ColliderCount() const { return impl_->colliders.size(); }

std::optional<int> PhysicsWorld2D::OverlapCircle(Vec2 point, float radius, uint32_t layerMask) const {
  // NaN fails every comparison, so radius < 0 alone would let it through. A radius of zero is
  // accepted and probes a single point.
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(radius) || radius < 0.0f) {
    if (!impl_->warnedBadProbe) {
      impl_->warnedBadProbe = true;
      Log::Warning("physics: overlap probe at (" + std::to_string(point.x) + ", " + std::to_string(point.y) +
                   ") with radius " + std::to_string(radius) + " ignored; later bad probes are not reported");
    }
    return std::nullopt;
  }
  if (layerMask == 0) return std::nullopt;

  b2CircleShape circle;
  circle.m_p.Set(point.x, point.y);
  circle.m_radius = radius;

  // Disabled bodies leave the broad phase, so only enabled colliders are ever reported here.
  struct Query : b2QueryCallback {
    const b2CircleShape* circle = nullptr;
    uint32_t mask = 0;
    std::optional<int> found;
    b2Transform identity;

    bool ReportFixture(b2Fixture* fixture) override {
      const auto* collider = reinterpret_cast<const Collider*>(fixture->GetBody()->GetUserData().pointer);
      // Keeps the lowest id whatever order fixtures arrive in: with 3 found, a fixture of 7 is
      // skipped and one of 2 is still tested. It also skips the remaining triangles of the
      // collider already found.
      if (found && *found <= collider->id) return true;
      if (!LayerInMask(collider->layer, mask)) return true;
      // The broad phase compares only enlarged bounding boxes, so the exact shape test decides.
      if (b2TestOverlap(circle, 0, fixture->GetShape(), 0, identity, fixture->GetBody()->GetTransform())) {
        found = collider->id;
      }
      // Returning true keeps the query going; stopping at the first hit could miss a lower id.
      return true;
    }
  } query;
  query.circle = &circle;
  query.mask = layerMask;
  // b2Transform's default constructor sets nothing. Identity fits because the circle's centre is
  // already in world coordinates.
  query.identity.SetIdentity();

  b2AABB box;
  box.lowerBound.Set(point.x - radius, point.y - radius);
  box.upperBound.Set(point.x + radius, point.y + radius);
  impl_->world.QueryAABB(&query, box);
  return query.found;
}

}  // namespace engine
