/*
 * Checks which object, if any, a screen point hits, through UiSystem directly and through
 * EventSystem once the two are connected. The fixture places one panel with an image on a canvas,
 * plus a point inside it and one outside. The tests then switch parts off, stack siblings and
 * canvases, or scroll content out of a viewport, and ask again after each change. Raycast tells
 * which object is on top, while IsPointOverUi only tells whether something is there.
 */
#include <gtest/gtest.h>

#include "platform/core/event_system.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "ui_fixture.h"

namespace engine {
namespace {

class HitTest : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas_ = MakeCanvas();
    rect_ = MakeRect("Panel", canvas_, {0, 0}, {0, 0}, {100, 100}, {200, 200});
    rect_->SetPivot({0, 0});
    // With the pivot at the bottom left the panel covers 100 to 300 on both axes, so inside_ is
    // within it and outside_ is 50 units past its right edge.
    rect_->SetAnchoredPosition({100, 100});
    image_ = rect_->gameObject().AddComponent<UiImage>();
  }
  GameObject* canvas_ = nullptr;
  RectTransform* rect_ = nullptr;
  UiImage* image_ = nullptr;
  const Vec2 inside_{150, 150};
  const Vec2 outside_{350, 150};
};

TEST_F(HitTest, RaycastTargetImageAnswersInsideOnly) {
  EXPECT_TRUE(UiSystem::IsPointOverUi(inside_));
  EXPECT_FALSE(UiSystem::IsPointOverUi(outside_));
  EXPECT_EQ(UiSystem::Raycast(inside_), &rect_->gameObject());
}

TEST_F(HitTest, WhatTurnsTheHitOff) {
  struct Case {
    const char* what;
    std::function<void()> change, undo;
  };
  const Case cases[] = {
      {"not a raycast target", [&] { image_->SetRaycastTarget(false); },
       [&] { image_->SetRaycastTarget(true); }},
      {"image disabled", [&] { image_->SetEnabled(false); }, [&] { image_->SetEnabled(true); }},
      {"object inactive", [&] { rect_->gameObject().SetActive(false); },
       [&] { rect_->gameObject().SetActive(true); }},
      {"canvas disabled", [&] { canvas_->GetComponent<Canvas>()->SetEnabled(false); },
       [&] { canvas_->GetComponent<Canvas>()->SetEnabled(true); }},
      {"canvas inactive", [&] { canvas_->SetActive(false); }, [&] { canvas_->SetActive(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_FALSE(UiSystem::IsPointOverUi(inside_));
    c.undo();
    // The hit has to come back after the undo, or the next case would pass without its own change
    // doing anything.
    EXPECT_TRUE(UiSystem::IsPointOverUi(inside_));
  }
}

TEST_F(HitTest, ControlsCountWithoutAnImageAndTextNever) {
  // With the image out of the way, a hit can only come from the text or the button added below.
  image_->SetRaycastTarget(false);
  rect_->gameObject().AddComponent<Text>()->SetText("label");
  EXPECT_FALSE(UiSystem::IsPointOverUi(inside_)) << "a label does not block touches";
  auto* button = rect_->gameObject().AddComponent<Button>();
  EXPECT_TRUE(UiSystem::IsPointOverUi(inside_));
  // Disabling the component removes the hit altogether, unlike a button that is only not
  // interactable, which still blocks touches.
  button->SetEnabled(false);
  EXPECT_FALSE(UiSystem::IsPointOverUi(inside_));
}

TEST_F(HitTest, EventSystemAsksTheUiOnceInstalled) {
  EXPECT_FALSE(EventSystem::IsPointOverUi(inside_)) << "no hit test before it is installed";
  // The check before this call needs the hit test not to be installed yet, so the order matters.
  UiSystem::InstallHitTest();
  EXPECT_TRUE(EventSystem::IsPointOverUi(inside_));
  EXPECT_FALSE(EventSystem::IsPointOverUi(outside_));
  ScriptedInput::Push({inside_, true});
  // IsPointerOverGameObject takes no point and goes by the current touch, so a frame has to bring
  // the touch in first.
  Step();
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
}

TEST_F(HitTest, LastSiblingAndHigherSortingOrderAreOnTop) {
  RectTransform* a = MakeStretched("A", &rect_->gameObject());
  RectTransform* b = MakeStretched("B", &rect_->gameObject());
  a->gameObject().AddComponent<UiImage>();
  b->gameObject().AddComponent<UiImage>();
  // Both children fill the panel and lie over it, so only their order decides between them.
  EXPECT_EQ(UiSystem::Raycast(inside_), &b->gameObject());
  a->transform().SetAsLastSibling();
  EXPECT_EQ(UiSystem::Raycast(inside_), &a->gameObject());

  // Canvases of one sorting order stack in hierarchy order; a higher order covers a lower one.
  GameObject* top = MakeCanvas(0, "Popups");
  RectTransform* popup = MakeStretched("Popup", top);
  popup->gameObject().AddComponent<UiImage>();
  EXPECT_EQ(UiSystem::Raycast(inside_), &popup->gameObject()) << "same order: the later root is on top";
  top->transform().SetAsFirstSibling();
  // The popup canvas now comes first among the roots and falls behind, so the hit returns to A,
  // the last sibling in the panel.
  EXPECT_EQ(UiSystem::Raycast(inside_), &a->gameObject());
  top->GetComponent<Canvas>()->SetSortingOrder(5);
  // Order 5 beats 0 although the popup canvas is still first in the hierarchy, and below order 6
  // beats 5 in the same way.
  EXPECT_EQ(UiSystem::Raycast(inside_), &popup->gameObject());
  canvas_->GetComponent<Canvas>()->SetSortingOrder(6);
  EXPECT_EQ(UiSystem::Raycast(inside_), &a->gameObject());
}

TEST_F(HitTest, ViewportClipsWhatScrolledOutOfIt) {
  auto* scroll = rect_->gameObject().AddComponent<ScrollRect>();
  RectTransform* content = MakeRect("Content", &rect_->gameObject(), {0, 1}, {0, 1}, {0, 0}, {200, 1000});
  content->SetPivot({0, 1});
  // The top of the content is at y = 300 and it is 1000 high, so it ends at -700. The low cell
  // fills its last 100 units and has its centre at -650, under the viewport's bottom edge at 100.
  content->SetAnchoredPosition({0, 0});
  scroll->SetContent(content);
  // The content hangs below the 200-unit viewport; a cell at its bottom is out of sight.
  RectTransform* low = MakeRect("Low", &content->gameObject(), {0, 0}, {0, 0}, {0, 0}, {200, 100});
  low->SetPivot({0, 0});
  low->SetAnchoredPosition({0, 0});
  low->gameObject().AddComponent<Button>();
  Vec2 lowCentre = Centre(low->ScreenRect());
  // The checks below would prove nothing if the cell were in view, so the test stops here in that
  // case.
  ASSERT_LT(lowCentre.y, 100);
  EXPECT_NE(UiSystem::Raycast(lowCentre), &low->gameObject());
  EXPECT_FALSE(UiSystem::IsPointOverUi(lowCentre)) << "nothing of the viewport shows below it";
  scroll->SetVerticalNormalizedPosition(0);
  // Position 0 shows the end of the content, which moves up by 800 and brings the cell's centre to
  // y = 150. The centre is read again because the cell moved.
  EXPECT_EQ(UiSystem::Raycast(Centre(low->ScreenRect())), &low->gameObject());
}

}  // namespace
}  // namespace engine
