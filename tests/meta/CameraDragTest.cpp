// The menu camera: the finger's drag pans the room and keeps the grabbed point under it, the clamp at
// the map's ends, no pan from a control or while the panels hold the camera, and the glide.

#include <gtest/gtest.h>

#include "menu_test_support.h"

namespace makeover::testing::panels {
namespace {

// Opens the menu scene for each test, which then moves the finger through scripted input and reads
// the camera's x. The view is 19.2 units high on 1920 pixels, so 100 pixels are one world unit
// throughout.
class CameraDragTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    MakeMenuHolder();
    GoTo("Menu");
    // The tests use the instance without checking it, so a missing one must stop them here.
    ASSERT_NE(CameraDrag::instance, nullptr);
  }
  /// A point of the screen where the menu has no control.
  static constexpr engine::Vec2 kOpen{540, 1200};
};

TEST_F(CameraDragTest, StartsAtItsPlaceWithTheMapEndsAndHalfTheViewWidth) {
  EXPECT_FLOAT_EQ(CamX(), -2.2f);
  EXPECT_FLOAT_EQ(CameraDrag::instance->mapMinX, -kMenuMapHalfWidth);
  EXPECT_FLOAT_EQ(CameraDrag::instance->mapMaxX, kMenuMapHalfWidth);
  // Half the view height times the aspect: 9.6 × 0.5625 = 5.4, the margin the clamp cases use.
  EXPECT_NEAR(CameraDrag::instance->camWidth, 9.6f * 1080.0f / 1920.0f, 1e-4);
}

TEST_F(CameraDragTest, TheGrabbedPointStaysUnderTheFinger) {
  const engine::Vec3 grabbed = Cam()->ScreenToWorldPoint({kOpen.x, kOpen.y, 0});
  const engine::Vec2 to{kOpen.x - 200, kOpen.y};
  engine::ScriptedInput::Drag(kOpen, to, 8);
  // Up to the last held sample: the release comes after.
  for (int i = 0; i <= 8; ++i) eng_->Step();
  // Converted after the camera has moved, so the same world point must come out at the finger's
  // new place.
  const engine::Vec3 under = Cam()->ScreenToWorldPoint({to.x, to.y, 0});
  EXPECT_NEAR(under.x, grabbed.x, 1e-3) << "the world point grabbed is still under the finger";
  EXPECT_NEAR(CamX(), -2.2f + 2.0f, 1e-3) << "200 pixels are 2 world units";
  EXPECT_FLOAT_EQ(Cam()->transform().position().y, 0);
  EXPECT_FLOAT_EQ(Cam()->transform().position().z, -10);
  eng_->Step();
  eng_->Step();
  EXPECT_NEAR(CamX(), -0.2f, 1e-3) << "it stays after the release";
}

// A finger moving right pulls the room along, so a positive fingerDx moves the camera left.
struct ClampCase {
  const char* name;
  float fingerDx;  // pixels
  float expected;  // world x
};

class CameraClampTest : public CameraDragTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(CameraClampTest, StopsAtTheMapEnd) {
  const ClampCase& c = GetParam();
  // The path is centred on the open point, so even 900 pixels stay on the 1080 wide screen: from
  // 990 to 90 or back.
  DragScreen({kOpen.x - c.fingerDx / 2, kOpen.y}, {kOpen.x + c.fingerDx / 2, kOpen.y}, 12);
  EXPECT_NEAR(CamX(), c.expected, 1e-4);
  // The stored position must be clamped as well as the camera's own.
  EXPECT_NEAR(CameraDrag::instance->newX, c.expected, 1e-4);
}

// The camera stops 5.4 units, half a view, short of a map end, so the view's edge meets the map's
// edge. The third case stays free: 300 pixels to the left move the camera from -2.2 to 0.8.
INSTANTIATE_TEST_SUITE_P(Ends, CameraClampTest,
                         ::testing::Values(ClampCase{"PastTheRightEnd", -900, kMenuMapHalfWidth - 5.4f},
                                           ClampCase{"PastTheLeftEnd", 900, -kMenuMapHalfWidth + 5.4f},
                                           ClampCase{"WithinTheMap", -300, -2.2f + 3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraDragTest, ADragBegunOnAControlDoesNotPan) {
  auto* rect = Menu()->btnSetting->GetComponent<engine::RectTransform>();
  const engine::Rect r = rect->ScreenRect();
  const engine::Vec2 on{r.x + r.w / 2, r.y + r.h / 2};
  // Most of this drag runs over other parts of the screen; where the press began decides that it
  // does not pan.
  DragScreen(on, {on.x - 600, on.y}, 10);
  EXPECT_FLOAT_EQ(CamX(), -2.2f);
  // The next drag from the open room pans again.
  DragScreen(kOpen, {kOpen.x - 100, kOpen.y}, 10);
  EXPECT_NEAR(CamX(), -1.2f, 1e-3);
}

TEST_F(CameraDragTest, NoPanWhileThePanelsHoldTheCamera) {
  DataParamManager::moveCamDrag = false;
  DragScreen(kOpen, {kOpen.x - 300, kOpen.y}, 10);
  EXPECT_FLOAT_EQ(CamX(), -2.2f);
}

TEST_F(CameraDragTest, TheGlideGoesAtTwentyUnitsASecondAndHoldsTheCameraThere) {
  Cam()->transform().SetPosition({-4, 0, -10});
  // The target's y of 3 differs from the camera's on purpose: only x may be followed.
  CameraDrag::instance->SetAutoMove({4, 3, 0});
  EXPECT_FLOAT_EQ(CameraDrag::instance->speedAutoMove, 20);
  // At 1/60 s a frame, 23 frames cover 23 / 60 × 20 = 7.67 units, which puts the camera at about
  // 3.67.
  for (int i = 0; i < 23; ++i) eng_->Step();
  EXPECT_LT(CamX(), 3.9f) << "not there before 0.4 s";
  EXPECT_GT(CamX(), 3.5f);
  eng_->Step();
  EXPECT_FLOAT_EQ(CamX(), 4) << "8 units in 24 frames: 0.4 s";
  EXPECT_FLOAT_EQ(Cam()->transform().position().y, 0) << "only sideways";
  RunFor(0.5);
  EXPECT_TRUE(CameraDrag::autoMoveToCurrentLevel) << "held at the target until a touch";
  EXPECT_FLOAT_EQ(CamX(), 4);
}

TEST_F(CameraDragTest, ATouchStopsTheGlideWhereTheCameraIs) {
  Cam()->transform().SetPosition({-4, 0, -10});
  CameraDrag::instance->SetAutoMove({4, 0, 0});
  // Twelve frames are half of the 8 unit way, so the camera is near 0, well clear of both ends of
  // the glide.
  for (int i = 0; i < 12; ++i) eng_->Step();
  const float stopped = CamX();
  ASSERT_GT(stopped, -1);
  ASSERT_LT(stopped, 1);
  engine::ScriptedInput::Push({kOpen, true});
  eng_->Step();
  EXPECT_FALSE(CameraDrag::autoMoveToCurrentLevel);
  EXPECT_FLOAT_EQ(CamX(), stopped);
  for (int i = 0; i < 5; ++i) {
    engine::ScriptedInput::Push({kOpen, true});
    eng_->Step();
  }
  EXPECT_FLOAT_EQ(CamX(), stopped) << "a finger held still keeps the camera";
  // The drag goes on from there.
  engine::ScriptedInput::Push({{kOpen.x - 100, kOpen.y}, true});
  eng_->Step();
  // 100 pixels add one unit to the place where the glide stopped, so the drag neither jumps nor
  // returns to the old target.
  EXPECT_NEAR(CamX(), stopped + 1, 1e-3);
  engine::ScriptedInput::Push({kOpen, false});
  eng_->Step();
}

TEST_F(CameraDragTest, AGlideToWhereTheCameraIsGoesAtFifty) {
  CameraDrag::instance->SetAutoMove(Cam()->transform().position());
  // The speed is chosen in the call itself, as no frame runs in between; with no distance to cover
  // it is 50 instead of 20.
  EXPECT_FLOAT_EQ(CameraDrag::instance->speedAutoMove, 50);
}

}  // namespace
}  // namespace makeover::testing::panels
