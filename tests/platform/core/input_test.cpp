/*
 * Feeds scripted pointer samples through Input one frame at a time, checking that a wheel step
 * lasts one frame and does not disturb the pointer or a touch.
 */
#include <gtest/gtest.h>

#include "platform/core/input.h"

namespace engine {
namespace {

class WheelInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    ScriptedInput::Clear();
  }
  // Input and its script are static, so the same reset keeps leftovers from reaching later tests.
  void TearDown() override { SetUp(); }
  /// One frame fed the way the frame loop does: the next scripted sample, or the pointer as it was.
  static void Frame() {
    // This fallback carries position and button over but no wheel delta, which is why scrolling
    // falls back to zero once the script runs out.
    PointerSample sample{Input::mousePosition(), Input::GetMouseButton(0)};
    if (auto scripted = ScriptedInput::Next()) sample = *scripted;
    Input::BeginFrame(sample);
  }
};

TEST_F(WheelInputTest, ScriptedWheelStepLastsItsFrameOnly) {
  ScriptedInput::Wheel({30, 40}, {0, -2});
  Frame();
  EXPECT_EQ(Input::mouseScrollDelta(), (Vec2{0, -2}));
  EXPECT_EQ(Input::mousePosition(), (Vec2{30, 40})) << "the wheel turns where the pointer is";
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 0) << "a wheel is no touch";
  Frame();
  EXPECT_EQ(Input::mouseScrollDelta(), (Vec2{0, 0}));
  EXPECT_EQ(Input::mousePosition(), (Vec2{30, 40}));
}

TEST_F(WheelInputTest, WheelDuringAPressKeepsTheTouchGoing) {
  ScriptedInput::Push({{10, 10}, true});
  ScriptedInput::Push({{10, 10}, true, {1, 0}});
  Frame();
  Frame();
  EXPECT_EQ(Input::mouseScrollDelta(), (Vec2{1, 0}));
  ASSERT_EQ(Input::touchCount(), 1);
  // The press began a frame earlier and the position is unchanged; the wheel must not count as
  // movement.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

}  // namespace
}  // namespace engine
