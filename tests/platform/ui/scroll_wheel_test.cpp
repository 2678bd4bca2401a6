/*
 * Checks which scroll view takes a wheel notch and how far its content moves. MakeView builds a
 * view with its content, Wheel sends notches at a screen point and steps one frame, and scrolled()
 * reads the result from the screen rectangles. The tests cover single views of each direction,
 * clamping, a wheel turned during a glide, a strip nested in a list, and places where no view
 * should react. Positions are screen points, and the expected distances are multiples of kStep.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_image.h"
#include "ui_fixture.h"

namespace engine {
namespace {

// One notch of the wheel moves a view's content this far (viewport units; the canvas scale is 1).
constexpr float kStep = 150;

// A scroll view whose content starts at its top left corner.
struct View {
  // These are plain pointers to objects in the scene. A copy of the struct refers to the same
  // view, and dropping it destroys nothing.
  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;

  /// How far the content has moved from its start: x toward its right end, y toward its bottom end.
  Vec2 scrolled() const {
    Rect v = view->ScreenRect(), c = content->ScreenRect();
    // Content moves left as the view scrolls right, hence view minus content for x. For y the top
    // edges (y + h) are compared, since content moves up as the view scrolls down.
    return {v.x - c.x, (c.y + c.h) - (v.y + v.h)};
  }
  Vec2 centre() const {
    Rect r = view->ScreenRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
};

class ScrollWheelTest : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas_ = MakeCanvas();
  }

  /// A view of `viewSize` placed at `at` from `anchor` of its parent (its pivot at the same point).
  static View MakeView(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 at, Vec2 viewSize,
                       Vec2 contentSize, bool horizontal, bool vertical) {
    View v;
    v.view = MakeRect(name, parent, anchor, anchor, at, viewSize);
    v.view->gameObject().AddComponent<UiImage>();
    v.scroll = v.view->gameObject().AddComponent<ScrollRect>();
    v.scroll->SetHorizontal(horizontal);
    v.scroll->SetVertical(vertical);
    // With anchor and pivot both at the top left, extra width reaches right and extra height
    // reaches down, and a later change of size leaves that corner in place.
    v.content = MakeRect(name + " content", &v.view->gameObject(), {0, 1}, {0, 1}, {0, 0}, contentSize);
    v.scroll->SetContent(v.content);
    return v;
  }
  View MakeView(Vec2 at, Vec2 contentSize, bool horizontal, bool vertical) {
    return MakeView("View", canvas_, {0.5f, 0.5f}, at, {400, 400}, contentSize, horizontal, vertical);
  }

  static void Wheel(Vec2 at, Vec2 notches) {
    ScriptedInput::Wheel(at, notches);
    // One frame is enough: the tests expect the whole movement of a notch at once, not spread over
    // several frames.
    Step();
  }

  GameObject* canvas_ = nullptr;
};

TEST_F(ScrollWheelTest, EachKindOfViewMovesItsWayByAStepANotch) {
  struct Case {
    const char* what;
    Vec2 contentSize;
    bool horizontal, vertical;
    Vec2 notches, moved;
  };
  // A notch of -1 in y means down and raises scrolled(). A view that can only move sideways takes
  // it as a move to the right, even if both axes are switched on: two notches down give 2 × 150 =
  // 300 in x.
  const Case cases[] = {
      {"vertical, down", {400, 2000}, false, true, {0, -1}, {0, kStep}},
      {"vertical, up", {400, 2000}, false, true, {0, 1}, {0, -kStep}},
      {"vertical, a touchpad's half notch", {400, 2000}, false, true, {0, -0.5f}, {0, kStep / 2}},
      {"vertical, sideways wheel ignored", {400, 2000}, false, true, {1, 0}, {0, 0}},
      {"sideways, down goes right", {2000, 400}, true, false, {0, -1}, {kStep, 0}},
      {"sideways, up goes left", {2000, 400}, true, false, {0, 1}, {-kStep, 0}},
      {"sideways, right", {2000, 400}, true, false, {1, 0}, {kStep, 0}},
      {"sideways, left", {2000, 400}, true, false, {-1, 0}, {-kStep, 0}},
      {"both axes, content only wider: sideways", {2000, 400}, true, true, {0, -2}, {2 * kStep, 0}},
      {"both axes", {2000, 2000}, true, true, {1, -1}, {kStep, kStep}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    View v = MakeView({0, 0}, c.contentSize, c.horizontal, c.vertical);
    // 2000 units of content in a 400-unit view leave 1600 to scroll, so the middle has 800 free on
    // either side, more than the largest move of 300.
    v.scroll->SetNormalizedPosition({0.5f, 0.5f});  // room to move either way
    Vec2 before = v.scrolled();
    Wheel(v.centre(), c.notches);
    Vec2 moved = v.scrolled() - before;
    EXPECT_NEAR(moved.x, c.moved.x, 0.01);
    EXPECT_NEAR(moved.y, c.moved.y, 0.01);
    // Every case puts its view in the same place, so the old one has to go before the next is
    // made, or two views would lie under the pointer.
    GameObject::Destroy(&v.view->gameObject());
    Step();
  }
}

TEST_F(ScrollWheelTest, ContentIsClampedAtBothEnds) {
  View v = MakeView({0, 0}, {400, 2000}, false, true);
  Wheel(v.centre(), {0, 3});
  EXPECT_NEAR(v.scrolled().y, 0, 0.01) << "up at the top stays at the top";
  Wheel(v.centre(), {0, -4});
  EXPECT_NEAR(v.scrolled().y, 4 * kStep, 0.01);
  // 100 notches ask for 15000 units, far past the 1600 there are.
  Wheel(v.centre(), {0, -100});
  EXPECT_NEAR(v.scrolled().y, 1600, 0.01) << "2000 of content in 400 of view";
  EXPECT_FLOAT_EQ(v.scroll->verticalNormalizedPosition(), 0);
  Wheel(v.centre(), {0, 100});
  EXPECT_NEAR(v.scrolled().y, 0, 0.01);
}

TEST_F(ScrollWheelTest, WheelStopsAGlide) {
  // The taller content leaves 3600 units to scroll, so the fling is still under way when the wheel
  // turns and has not been stopped by the end.
  View v = MakeView({0, 0}, {400, 4000}, false, true);
  ScriptedInput::Drag(v.centre() - Vec2{0, 150}, v.centre() + Vec2{0, 150}, 5);
  RunScript();
  ASSERT_GT(v.scroll->velocity().y, 1000) << "a fling";
  float before = v.scrolled().y;
  // Up, against the fling. Any glide left over would make the way back shorter than one step.
  Wheel(v.centre(), {0, 1});
  EXPECT_EQ(v.scroll->velocity().y, 0);
  EXPECT_NEAR(v.scrolled().y, before - kStep, 0.01) << "the notch alone, no glide on top";
  float rest = v.scrolled().y;
  StepFrames(10);
  EXPECT_EQ(v.scrolled().y, rest);
}

// A vertical list of 600 × 800 with a sideways strip of 500 × 300 near the top of its content.
class NestedScrollWheelTest : public ScrollWheelTest {
 protected:
  void SetUp() override {
    // The base has to run first, as it makes the canvas_ that both views hang from.
    ScrollWheelTest::SetUp();
    outer_ = MakeView("Outer", canvas_, {0.5f, 0.5f}, {0, 0}, {600, 800}, {600, 3000}, false, true);
    // The strip is a child of the outer list's content and so travels with it when the list
    // scrolls.
    inner_ = MakeView("Inner", &outer_.content->gameObject(), {0.5f, 1}, {0, -100}, {500, 300}, {2000, 300},
                      true, false);
  }
  /// A point of the outer list below the strip.
  Vec2 belowInner() const { return {outer_.centre().x, inner_.view->ScreenRect().y - 100}; }

  View outer_, inner_;
};

TEST_F(NestedScrollWheelTest, TheInnermostViewUnderThePointerTakesTheWheel) {
  Wheel(inner_.centre(), {0, -1});
  EXPECT_NEAR(inner_.scrolled().x, kStep, 0.01) << "the strip takes the vertical wheel sideways";
  EXPECT_NEAR(outer_.scrolled().y, 0, 0.01) << "and the list around it stays";
  // The strip ends 400 units below the top of the list, so this point, 100 lower, is still inside
  // the 800-unit list but off the strip.
  Wheel(belowInner(), {0, -1});
  EXPECT_NEAR(outer_.scrolled().y, kStep, 0.01);
  EXPECT_NEAR(inner_.scrolled().x, kStep, 0.01);
}

TEST_F(NestedScrollWheelTest, AnInnerViewThatCannotScrollLeavesTheWheelToTheOuter) {
  // At 400 wide in a view of 500 the strip has nothing to scroll, though its horizontal axis is
  // still switched on. The notch then goes to the list around it.
  inner_.content->SetSizeDelta({400, 300});  // fits its 500 × 300 view
  inner_.scroll->Clamp();
  Wheel(inner_.centre(), {0, -1});
  EXPECT_NEAR(outer_.scrolled().y, kStep, 0.01);
}

TEST_F(ScrollWheelTest, WheelMovesNothingWhereNoScrollViewTakesIt) {
  View left = MakeView({-300, 0}, {400, 2000}, false, true);
  View right = MakeView({300, 0}, {400, 2000}, false, true);
  // The popup spans 500 units about the left view's centre, which covers that 400-unit view whole
  // and stops short of the right one. It stays hidden except in its own case.
  RectTransform* popup = MakeRect("Popup", canvas_, {0.5f, 0.5f}, {0.5f, 0.5f}, {-300, 0}, {500, 500});
  popup->gameObject().AddComponent<UiImage>();
  popup->gameObject().SetActive(false);
  struct Case {
    const char* what;
    Vec2 at;
    // The cases share the same two views, so each undo must put back exactly what its change
    // altered, or the later cases would test something else.
    std::function<void()> change, undo;
  };
  // For the case that only picks another point: both views span y 760..1160, and 1700 is well
  // above them.
  auto nothing = [] {};
  const Case cases[] = {
      {"over no view", {540, 1700}, nothing, nothing},
      {"over a popup that covers the view", left.centre(), [&] { popup->gameObject().SetActive(true); },
       [&] { popup->gameObject().SetActive(false); }},
      {"over a disabled view", left.centre(), [&] { left.scroll->SetEnabled(false); },
       [&] { left.scroll->SetEnabled(true); }},
      {"over an inactive view", left.centre(), [&] { left.view->gameObject().SetActive(false); },
       [&] { left.view->gameObject().SetActive(true); }},
      {"over a view whose content fits", left.centre(),
       [&] {
         // 300 units of content in a 400-unit view leave nothing to scroll.
         left.content->SetSizeDelta({400, 300});
       },
       [&] {
         left.content->SetSizeDelta({400, 2000});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    Wheel(c.at, {0, -2});
    // Undone before the checks, so that scrolled() measures views that are active and have their
    // full content again.
    c.undo();
    EXPECT_NEAR(left.scrolled().y, 0, 0.01);
    EXPECT_NEAR(right.scrolled().y, 0, 0.01);
  }
  // The same wheel over the left view moves that one alone.
  Wheel(left.centre(), {0, -2});
  // Two notches give 300 units. This also shows that the left view still works after all the
  // cases, so the zeros above came from the cases themselves.
  EXPECT_NEAR(left.scrolled().y, 2 * kStep, 0.01);
  EXPECT_NEAR(right.scrolled().y, 0, 0.01);
}

}  // namespace
}  // namespace engine
