/*
 * Follows one collider through moving, disabling, deactivating and destroying its object, and asks
 * after each change whether a circle query still finds it.
 */
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/loop/engine.h"
#include "platform/physics/polygon_collider.h"

namespace engine {
namespace {

TEST(PolygonColliderTest, FollowsItsObjectAndItsEnabledState) {
  Engine eng;
  GameObject* g = GameObject::Create("area");
  g->SetLayer(3);
  g->transform().SetPosition({10, 0, 0});
  auto* c = g->AddComponent<PolygonCollider2D>();
  // Points are relative to the object: at x = 10 the square covers x from 9 to 11.
  c->SetPoints({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
  // Layer n is bit n of the mask, so layer 3 is the value 8.
  constexpr uint32_t kLayer3 = 1u << 3;

  EXPECT_EQ(PolygonCollider2D::OverlapCircle({10, 0}, 0.1f, kLayer3), c);
  EXPECT_EQ(PolygonCollider2D::OverlapCircle({10, 0}, 0.1f, 1u << 2), nullptr) << "wrong layer";
  EXPECT_EQ(PolygonCollider2D::OverlapCircle({0, 0}, 0.1f, kLayer3), nullptr);

  c->SetEnabled(false);
  // Disabling counts at once, with no step between; a new position is checked after one.
  EXPECT_EQ(PolygonCollider2D::OverlapCircle({10, 0}, 0.1f, kLayer3), nullptr) << "disabled";
  c->SetEnabled(true);

  g->transform().SetPosition({0, 0, 0});
  eng.Step();  // the outline follows the object once a frame
  EXPECT_EQ(PolygonCollider2D::OverlapCircle({0, 0}, 0.1f, kLayer3), c);

  g->SetActive(false);
  EXPECT_EQ(PolygonCollider2D::OverlapCircle({0, 0}, 0.1f, kLayer3), nullptr) << "inactive object";
  g->SetActive(true);
  GameObject::Destroy(g);
  eng.Step();
  EXPECT_EQ(PolygonCollider2D::OverlapCircle({0, 0}, 0.1f, kLayer3), nullptr) << "destroyed";
}

}  // namespace
}  // namespace engine
