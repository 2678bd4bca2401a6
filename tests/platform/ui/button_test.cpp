/*
 * Drives a Button with scripted touches and compares the click count, the selected object and the
 * button's look with what a player would expect. The fixture puts one 300 × 120 button on a canvas
 * and adds a click handler that counts. Touch states are queued in ScriptedInput and take effect
 * as frames are stepped, so input is pushed before the step that should see it. Tests about a
 * moment within a press push single states and step between them, while the others queue a whole
 * gesture and check the end result.
 */
#include <gtest/gtest.h>

#include "platform/core/event_system.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "ui_fixture.h"

namespace engine {
namespace {

class ButtonTest : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas_ = MakeCanvas();
    rect_ = MakeRect("Play", canvas_, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 120});
    image_ = rect_->gameObject().AddComponent<UiImage>();
    button_ = rect_->gameObject().AddComponent<Button>();
    // The count runs for the whole test, so a test that plays several gestures has to reset
    // clicks_ between them.
    button_->onClick().Add([this] { ++clicks_; });
  }
  Vec2 inside() const { return Centre(rect_->ScreenRect()); }
  // Half the button's height is 60 units, so an offset of 400 is well clear of it.
  Vec2 outside() const { return inside() + Vec2{0, 400}; }

  GameObject* canvas_ = nullptr;
  RectTransform* rect_ = nullptr;
  UiImage* image_ = nullptr;
  Button* button_ = nullptr;
  int clicks_ = 0;
};

TEST_F(ButtonTest, PressAndReleaseInsideClicksOnce) {
  ScriptedInput::Tap(inside());
  RunScript();
  // The extra frames would show a click that repeats after the release.
  StepFrames(3);
  EXPECT_EQ(clicks_, 1);
}

TEST_F(ButtonTest, OnlyPressAndReleaseBothOnTheButtonClick) {
  struct Case {
    const char* what;
    Vec2 from, to;
    int expected;
  };
  // The button reaches 150 units to each side of its centre, so edge lies 10 units within it: a
  // long slide that never leaves.
  Vec2 in = inside(), out = outside(), edge = in + Vec2{140, 0};
  const Case cases[] = {
      {"released outside", in, out, 0},
      {"pressed outside, released on it", out, in, 0},
      {"slid within it", in, edge, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks_ = 0;
    ScriptedInput::Drag(c.from, c.to, 5);
    RunScript();
    // One more frame lets a late click show up before the count is read.
    Step();
    EXPECT_EQ(clicks_, c.expected);
  }
}

TEST_F(ButtonTest, LeavingAndComingBackStillClicks) {
  // The finger stays down through the first three states, so only the places of the press and the
  // release should matter, not the path between.
  ScriptedInput::Push({inside(), true});
  ScriptedInput::Push({outside(), true});
  ScriptedInput::Push({inside(), true});
  ScriptedInput::Push({inside(), false});
  RunScript();
  EXPECT_EQ(clicks_, 1);
}

TEST_F(ButtonTest, PressSelectsTheButtonAndAPressElsewhereClearsIt) {
  ScriptedInput::Push({inside(), true});
  Step();
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), &rect_->gameObject())
      << "selected on the frame the finger goes down";
  ScriptedInput::Push({inside(), false});
  Step();
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), &rect_->gameObject()) << "stays after the release";
  ScriptedInput::Tap(outside());
  // A single step plays only the press of the tap, so it is the press, not the release, that
  // clears the selection.
  Step();
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
}

TEST_F(ButtonTest, NotInteractableIgnoresTouchesButStillBlocksThem) {
  button_->SetInteractable(false);
  ScriptedInput::Tap(inside());
  RunScript();
  EXPECT_EQ(clicks_, 0);
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
  // The disabled button still answers the hit test, so a touch on it does not fall through to
  // whatever lies behind.
  EXPECT_TRUE(UiSystem::IsPointOverUi(inside()));
  EXPECT_EQ(image_->stateTint(), button_->disabledTint());
}

TEST_F(ButtonTest, PressedLookWhileTheFingerIsOnIt) {
  button_->SetPressedScale(0.9f);
  ScriptedInput::Push({inside(), true});
  Step();
  EXPECT_TRUE(button_->pressed());
  EXPECT_EQ(image_->stateTint(), button_->pressedTint());
  EXPECT_FLOAT_EQ(button_->visualScale(), 0.9f);
  // The drawn look shrinks, but the area that takes the touch does not.
  Rect full = rect_->ScreenRect();
  std::optional<UiLayout> parent = ComputeLayout(*canvas_);
  // The optional is dereferenced below, so the test has to stop here if the canvas has no layout.
  ASSERT_TRUE(parent);
  Rect drawn = ScreenBounds(LayoutChild(*parent, rect_->gameObject(), true));
  // The button is 300 units wide, so it is drawn 270 wide at a scale of 0.9.
  EXPECT_NEAR(drawn.w, full.w * 0.9f, 1e-3);
  // The finger is still down but off the button, which is enough to end the pressed look without a
  // release.
  ScriptedInput::Push({outside(), true});
  Step();
  EXPECT_FALSE(button_->pressed());
  EXPECT_EQ(image_->stateTint(), Color::White());
  ScriptedInput::Push({outside(), false});
  Step();
  EXPECT_EQ(image_->stateTint(), Color::White());
}

// A frame loop that does not run the UI's input pass: the canvas runs it from its Update.
TEST_F(ButtonTest, CanvasRunsTheInputPassWhenTheLoopDoesNot) {
  auto frame = [] {
    Time::BeginFrame(1.0f / 60.0f);
    // The next state is dereferenced unchecked, so frame() may run only while the script still
    // holds one; the tap covers both calls.
    Input::BeginFrame(*ScriptedInput::Next());
    World::Get().CallUpdate();
    World::Get().CallLateUpdate();
  };
  ScriptedInput::Tap(inside());
  frame();
  frame();
  EXPECT_EQ(clicks_, 1);
}

TEST_F(ButtonTest, ClickHandlerMayDestroyTheButton) {
  button_->onClick().Add([this] { GameObject::Destroy(&rect_->gameObject()); });
  ScriptedInput::Tap(inside());
  // Both taps are queued while the button exists, because inside() reads rect_, which is gone
  // after the first click. The second lands on the empty spot and must add nothing.
  ScriptedInput::Tap(inside());
  RunScript();
  StepFrames(2);
  EXPECT_EQ(clicks_, 1);
}

TEST_F(ButtonTest, ButtonDisabledWhileHeldDoesNotClick) {
  ScriptedInput::Push({inside(), true});
  Step();
  // The release arrives while the object is inactive. Activating it again must neither deliver the
  // click late nor bring back the pressed state.
  rect_->gameObject().SetActive(false);
  ScriptedInput::Push({inside(), false});
  Step();
  rect_->gameObject().SetActive(true);
  Step();
  EXPECT_EQ(clicks_, 0);
  EXPECT_FALSE(button_->pressed());
}

TEST_F(ButtonTest, LabelOverTheButtonDoesNotStealTheClick) {
  RectTransform* label = MakeStretched("Label", &rect_->gameObject());
  label->gameObject().AddComponent<Text>()->SetText("PLAY");
  // A child image over the button passes the press up to the button.
  RectTransform* icon = MakeRect("Icon", &rect_->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50});
  // The icon is centred on the button, so the tap at the centre lands on it first.
  icon->gameObject().AddComponent<UiImage>();
  ScriptedInput::Tap(inside());
  RunScript();
  EXPECT_EQ(clicks_, 1);
}

// Buttons inside a scroll list: a drag scrolls the list and does not click the button it began on.
TEST_F(ButtonTest, DragOnAScrollViewCancelsTheButtonUnderIt) {
  RectTransform* view = MakeRect("View", canvas_, {0.5f, 0}, {0.5f, 0}, {0, 100}, {600, 300});
  view->SetPivot({0.5f, 0});
  // The position places the pivot, so it is set after the pivot has moved to the bottom edge.
  view->SetAnchoredPosition({0, 100});
  view->gameObject().AddComponent<UiImage>();
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  scroll->SetVertical(false);
  // The content is 1800 wide in a 600 wide view, which leaves 1200 units to scroll.
  RectTransform* content = MakeRect("Content", &view->gameObject(), {0, 0}, {0, 0}, {0, 0}, {1800, 300});
  content->SetPivot({0, 0});
  content->SetAnchoredPosition({0, 0});
  scroll->SetContent(content);
  RectTransform* cell = MakeRect("Cell", &content->gameObject(), {0, 0}, {0, 0}, {100, 50}, {200, 200});
  cell->SetPivot({0, 0});
  cell->SetAnchoredPosition({100, 50});
  cell->gameObject().AddComponent<UiImage>();
  int cellClicks = 0;
  cell->gameObject().AddComponent<Button>()->onClick().Add([&] { ++cellClicks; });

  Vec2 start = Centre(cell->ScreenRect());
  Rect before = content->ScreenRect();
  ScriptedInput::Drag(start, start - Vec2{120, 0}, 6);
  RunScript();
  EXPECT_EQ(cellClicks, 0);
  // The finger moves 120 units; asking for just over 100 leaves some slack for movement before the
  // drag takes hold.
  EXPECT_LT(content->ScreenRect().x, before.x - 100) << "the content followed the finger";

  // A short wobble below the drag threshold is still a tap.
  scroll->StopMovement();
  // The cell moved with the content, so its centre is read again, after the scrolling has been
  // stopped so that it stays there.
  Vec2 now = Centre(cell->ScreenRect());
  ScriptedInput::Drag(now, now + Vec2{4, 0}, 2);
  RunScript();
  EXPECT_EQ(cellClicks, 1);
}

}  // namespace
}  // namespace engine
