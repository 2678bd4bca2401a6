/*
 * Checks dragging, gliding, clamping and the normalised position of a scroll view. The fixture
 * makes a vertical view whose content is 1500 units taller than the viewport, and scrolled()
 * measures from the screen rectangles how far the content has moved up. Gestures are scripted
 * first and take effect as frames are stepped; further frames then let a glide run out. The
 * normalised position runs against the scroll distance: 1 is the top and 0 the bottom.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/time.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_image.h"
#include "ui_fixture.h"

namespace engine {
namespace {

// A vertical list: a 400 × 500 viewport and a 400 × 2000 content hanging from its top.
class ScrollRectTest : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    GameObject* canvas = MakeCanvas();
    view_ = MakeRect("View", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 500});
    view_->gameObject().AddComponent<UiImage>();
    scroll_ = view_->gameObject().AddComponent<ScrollRect>();
    scroll_->SetHorizontal(false);
    content_ = MakeRect("Content", &view_->gameObject(), {0.5f, 1}, {0.5f, 1}, {0, 0}, {400, 2000});
    // A new size keeps the pivot in place. With the pivot on the top edge, content shrunk to 300
    // units still hangs from the top of the view.
    content_->SetPivot({0.5f, 1});
    content_->SetAnchoredPosition({0, 0});
    scroll_->SetContent(content_);
  }
  /// How far the content has moved up, in canvas units (the canvas scale is 1).
  float scrolled() const { return (content_->ScreenRect().y + 2000) - (view_->ScreenRect().y + 500); }
  Vec2 centre() const { return Centre(view_->ScreenRect()); }

  RectTransform* view_ = nullptr;
  RectTransform* content_ = nullptr;
  ScrollRect* scroll_ = nullptr;
};

TEST_F(ScrollRectTest, ContentFollowsTheFingerAlongItsAxisOnly) {
  ScriptedInput::Push({centre(), true});
  for (int i = 1; i <= 10; ++i) ScriptedInput::Push({centre() + Vec2{7.0f * i, 20.0f * i}, true});
  // One frame for the press and ten for the moves. The last sample is still pressed, so the drag
  // is on when it is checked: 10 × 20 = 200 units up, with the 70 sideways ignored.
  StepFrames(11);
  EXPECT_NEAR(scrolled(), 200, 0.01);
  EXPECT_NEAR(content_->ScreenRect().x, view_->ScreenRect().x, 0.01) << "not a horizontal scroll view";
  EXPECT_TRUE(scroll_->dragging());
}

TEST_F(ScrollRectTest, ContentIsClampedAtBothEnds) {
  ScriptedInput::Drag(centre(), centre() - Vec2{0, 300}, 6);  // pulling down at the top
  RunScript();
  StepFrames(60);
  EXPECT_NEAR(scrolled(), 0, 0.01);
  EXPECT_FLOAT_EQ(scroll_->verticalNormalizedPosition(), 1);
  scroll_->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(scrolled(), 1500, 0.01);
  ScriptedInput::Drag(centre(), centre() + Vec2{0, 300}, 6);
  RunScript();
  StepFrames(60);
  EXPECT_NEAR(scrolled(), 1500, 0.01);
  EXPECT_FLOAT_EQ(scroll_->verticalNormalizedPosition(), 0);
}

TEST_F(ScrollRectTest, FlingGlidesOnSlowsDownAndStopsWithinBounds) {
  ScriptedInput::Drag(centre() - Vec2{0, 150}, centre() + Vec2{0, 150}, 5);  // fast: 60 units a frame
  RunScript();
  float atRelease = scrolled();
  float speedAtRelease = std::fabs(scroll_->velocity().y);
  EXPECT_GT(speedAtRelease, 1000);
  Step();
  EXPECT_GT(scrolled(), atRelease) << "the content glides on after the finger lifts";
  StepFrames(10);
  EXPECT_LT(std::fabs(scroll_->velocity().y), speedAtRelease) << "and slows down";
  StepFrames(600);
  // Compared with exact zero: the speed must really end, not just become very small.
  EXPECT_EQ(scroll_->velocity().y, 0) << "and stops";
  EXPECT_GE(scrolled(), -0.01f);
  EXPECT_LE(scrolled(), 1500.01f);
  float rest = scrolled();
  StepFrames(10);
  EXPECT_EQ(scrolled(), rest);
}

TEST_F(ScrollRectTest, FlingTowardAnEndStopsAtTheEnd) {
  // The drag alone covers 300 units, twice what is left, so both the finger and the glide push
  // against the end.
  scroll_->SetVerticalNormalizedPosition(0.1f);  // 150 units from the bottom end
  ScriptedInput::Drag(centre() - Vec2{0, 150}, centre() + Vec2{0, 150}, 5);
  RunScript();
  StepFrames(300);
  EXPECT_NEAR(scrolled(), 1500, 0.01);
  EXPECT_EQ(scroll_->velocity().y, 0);
}

TEST_F(ScrollRectTest, GlideRunsOnRealTimeWhileTheGameIsPaused) {
  // Set before the drag, so the gesture and the glide both run with game time stopped.
  Time::SetTimeScale(0);
  ScriptedInput::Drag(centre() - Vec2{0, 150}, centre() + Vec2{0, 150}, 5);
  RunScript();
  float atRelease = scrolled();
  StepFrames(5);
  EXPECT_GT(scrolled(), atRelease);
}

TEST_F(ScrollRectTest, PressStopsAGlide) {
  ScriptedInput::Drag(centre() - Vec2{0, 150}, centre() + Vec2{0, 150}, 5);
  RunScript();
  // A press with no movement and no release: the touch alone has to stop the glide and leave the
  // content where it is.
  ScriptedInput::Push({centre(), true});
  Step();
  float held = scrolled();
  EXPECT_EQ(scroll_->velocity().y, 0);
  StepFrames(5);
  EXPECT_EQ(scrolled(), held);
}

TEST_F(ScrollRectTest, NormalizedPositionMapsTheScrollRange) {
  struct Case {
    float n, scrolled;
  };
  // The distance is (1 - n) × 1500, with n held to 0..1: 0.5 gives 750, -2 counts as 0 and gives
  // 1500, and 7 counts as 1 and gives 0.
  for (Case c : {Case{1, 0}, Case{0.5f, 750}, Case{0, 1500}, Case{-2, 1500}, Case{7, 0}}) {
    scroll_->SetVerticalNormalizedPosition(c.n);
    EXPECT_NEAR(scrolled(), c.scrolled, 0.01) << "n " << c.n;
  }
  // The position changes raise the notification with the new position.
  float last = -1;
  // last starts at -1, outside the range 0..1, so a notification that never came cannot pass the
  // check.
  scroll_->onValueChanged().Add([&](Vec2 p) { last = p.y; });
  scroll_->SetVerticalNormalizedPosition(0.25f);
  EXPECT_NEAR(last, 0.25f, 1e-5);
}

TEST_F(ScrollRectTest, ContentSmallerThanTheViewStaysAtItsStart) {
  content_->SetSizeDelta({400, 300});
  // The size was changed on the content directly; Clamp brings the scroll view into line with the
  // new size before the drag.
  scroll_->Clamp();
  ScriptedInput::Drag(centre(), centre() + Vec2{0, 200}, 5);
  RunScript();
  StepFrames(30);
  EXPECT_NEAR(content_->ScreenRect().y + 300, view_->ScreenRect().y + 500, 0.01) << "held at the top";
}

TEST_F(ScrollRectTest, ViewportClipsItsContent) {
  EXPECT_NE(view_->gameObject().GetComponent<RectMask>(), nullptr);
}

}  // namespace
}  // namespace engine
