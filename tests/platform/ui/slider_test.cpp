/*
 * Drives a slider with scripted taps and drags and checks its value, the notifications it sends
 * and where its fill and handle end up. The fixture builds one slider with the default range 0 to
 * 1 and records every notified value. Scripted input only takes effect as frames run, so each
 * gesture is followed by running the script before anything is checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/log.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_image.h"
#include "ui_fixture.h"

namespace engine {
namespace {

class SliderTest : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    GameObject* canvas = MakeCanvas();
    // 400 units wide at x 340..740; the handle slides over the same width.
    rect_ = MakeRect("Sound", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40});
    rect_->gameObject().AddComponent<UiImage>();
    fill_ = MakeStretched("Fill", &rect_->gameObject());
    fill_->gameObject().AddComponent<UiImage>();
    RectTransform* area = MakeStretched("Handle Slide Area", &rect_->gameObject());
    handle_ = MakeRect("Handle", &area->gameObject(), {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40});
    handle_->gameObject().AddComponent<UiImage>();
    slider_ = rect_->gameObject().AddComponent<Slider>();
    slider_->SetFillRect(fill_);
    slider_->SetHandleRect(handle_);
    slider_->onValueChanged().Add([this](float v) { seen_.push_back(v); });
  }
  // A screen point at a fraction of the slider's width; fractions outside 0 to 1 lie past its
  // ends, as 1.4 does at x = 340 + 560 = 900.
  Vec2 At(float t) const {
    Rect r = rect_->ScreenRect();
    return {r.x + r.w * t, r.y + r.h * 0.5f};
  }

  RectTransform* rect_ = nullptr;
  RectTransform* fill_ = nullptr;
  RectTransform* handle_ = nullptr;
  Slider* slider_ = nullptr;
  std::vector<float> seen_;
};

TEST_F(SliderTest, DragSetsTheValueAndMovesFillAndHandle) {
  ScriptedInput::Drag(At(0.1f), At(0.75f), 8);
  RunScript();
  EXPECT_NEAR(slider_->value(), 0.75f, 1e-4);
  ASSERT_FALSE(seen_.empty());
  EXPECT_NEAR(seen_.front(), 0.1f, 1e-4) << "the press itself sets the value";
  EXPECT_NEAR(seen_.back(), 0.75f, 1e-4);
  // 0.75 of 400.
  EXPECT_NEAR(fill_->ScreenRect().w, 300, 0.01);
  EXPECT_NEAR(Centre(handle_->ScreenRect()).x, At(0.75f).x, 0.01);
}

TEST_F(SliderTest, DraggingPastTheEndsHoldsTheValueAtTheEnds) {
  ScriptedInput::Drag(At(0.5f), At(1.4f), 5);
  RunScript();
  EXPECT_FLOAT_EQ(slider_->value(), 1);
  // Ends left of the slider and 300 pixels above its middle, far outside its height of 40.
  ScriptedInput::Drag(At(0.5f), At(-0.3f) + Vec2{0, 300}, 5);
  RunScript();
  EXPECT_FLOAT_EQ(slider_->value(), 0) << "the drag goes on off the slider";
}

TEST_F(SliderTest, RangeWholeNumbersAndDirection) {
  slider_->SetRange(0, 10);
  slider_->SetWholeNumbers(true);
  ScriptedInput::Tap(At(0.33f));
  RunScript();
  // 0.33 of the range is 3.3, rounded to 3.
  EXPECT_FLOAT_EQ(slider_->value(), 3);
  slider_->SetDirection(Slider::Direction::RightToLeft);
  ScriptedInput::Tap(At(0.2f));
  RunScript();
  // Counted from the right, 0.2 becomes 0.8, so 8 of 10.
  EXPECT_FLOAT_EQ(slider_->value(), 8);
  EXPECT_NEAR(fill_->ScreenRect().x, At(0.2f).x, 0.01) << "the fill grows from the right";
}

TEST_F(SliderTest, ShowingAStoredValueDoesNotNotify) {
  slider_->SetValueWithoutNotify(0.4f);
  EXPECT_TRUE(seen_.empty());
  EXPECT_FLOAT_EQ(slider_->value(), 0.4f);
  EXPECT_NEAR(fill_->ScreenRect().w, 160, 0.01);
  slider_->SetValue(0.4f);
  EXPECT_TRUE(seen_.empty()) << "no change, no notification";
  // 2 is above the maximum, so it is held to 1, and listeners get the held value.
  slider_->SetValue(2);
  EXPECT_EQ(seen_, (std::vector<float>{1}));
}

TEST_F(SliderTest, NotInteractableIgnoresDrags) {
  slider_->SetInteractable(false);
  ScriptedInput::Drag(At(0.2f), At(0.9f), 5);
  RunScript();
  EXPECT_FLOAT_EQ(slider_->value(), 0);
  EXPECT_TRUE(seen_.empty());
}

TEST_F(SliderTest, BadRangeIsRefused) {
  LogCapture log;
  // A range of no width is refused whole: both old ends stay and the log names the object.
  slider_->SetRange(5, 5);
  EXPECT_EQ(slider_->minValue(), 0);
  EXPECT_EQ(slider_->maxValue(), 1);
  EXPECT_TRUE(log.Contains("Sound"));
}

}  // namespace
}  // namespace engine
