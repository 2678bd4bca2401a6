/*
 * Checks an orthographic camera's mapping between screen pixels and world units in both
 * directions, and that the main camera is gone once the world is emptied.
 */
#include <gtest/gtest.h>

#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"

namespace engine {
namespace {

TEST(CameraTest, ScreenAndWorldPointsMapBothWays) {
  World::Get().DestroyAll();
  Screen::SetSize(1080, 1920);
  GameObject* g = GameObject::Create("Main Camera");
  g->transform().SetPosition({2, 3, -10});
  Camera* cam = g->AddComponent<Camera>();
  cam->SetOrthographicSize(8);
  EXPECT_EQ(Camera::main(), cam);
  EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 1920.0f);

  // The screen centre is the camera's position; the top edge is size units above it.
  Vec3 centre = cam->ScreenToWorldPoint({540, 960, 10});
  EXPECT_FLOAT_EQ(centre.x, 2);
  EXPECT_FLOAT_EQ(centre.y, 3);
  // The z passed in is a distance from the camera: -10 + 10 = 0.
  EXPECT_FLOAT_EQ(centre.z, 0);
  EXPECT_FLOAT_EQ(cam->ScreenToWorldPoint({540, 1920, 0}).y, 11);
  // Half the width is the size times the aspect, 8 * 0.5625 = 4.5 units, so the left edge lies at
  // 2 - 4.5 = -2.5.
  EXPECT_FLOAT_EQ(cam->ScreenToWorldPoint({0, 960, 0}).x, 2 - 8 * 1080.0f / 1920.0f);

  Vec3 s = cam->WorldToScreenPoint({5, -1, 0});
  Vec3 w = cam->ScreenToWorldPoint(s);
  EXPECT_NEAR(w.x, 5, 1e-4);
  EXPECT_NEAR(w.y, -1, 1e-4);
  World::Get().DestroyAll();
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace engine
