#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "ui_fixture.h"

namespace engine {
namespace {
using test::RectNear;

class LayoutTest : public test::UiTest {};

// A 200 × 100 element 20 units in from a corner of the canvas, on screens of another shape than the
// 1080 × 1920 reference. The scale is 2^lerp(log2(w/1080), log2(h/1920), match).
TEST_F(LayoutTest, ScalerMatchMovesCornerAnchoredElements) {
  struct Case {
    int w, h;
    float match;
    Rect topRight, bottomLeft;  // expected screen rectangles
  };
  const Case cases[] = {
      // Half the reference both ways: every match gives 0.5.
      {540, 960, 0, {430, 900, 100, 50}, {10, 10, 100, 50}},
      {540, 960, 1, {430, 900, 100, 50}, {10, 10, 100, 50}},
      // Square: width fits at scale 1 (canvas 1080 × 1080) ...
      {1080, 1080, 0, {860, 960, 200, 100}, {20, 20, 200, 100}},
      // ... height fits at 0.5625 (canvas 1920 × 1920) ...
      {1080, 1080, 1, {956.25f, 1012.5f, 112.5f, 56.25f}, {11.25f, 11.25f, 112.5f, 56.25f}},
      // ... and half way in log space is sqrt(0.5625) = 0.75 (canvas 1440 × 1440).
      {1080, 1080, 0.5f, {915, 990, 150, 75}, {15, 15, 150, 75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
    ResetAll();
    Screen::SetSize(c.w, c.h);
    GameObject* canvas = MakeCanvas(c.match);
    RectTransform* tr = MakeRect("tr", canvas, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
    RectTransform* bl = MakeRect("bl", canvas, {0, 0}, {0, 0}, {20, 20}, {200, 100});
    EXPECT_TRUE(RectNear(tr->ScreenRect(), c.topRight));
    EXPECT_TRUE(RectNear(bl->ScreenRect(), c.bottomLeft));
  }
}

TEST_F(LayoutTest, StretchedChildKeepsItsMarginsInsideItsParent) {
  GameObject* canvas = MakeCanvas();
  RectTransform* panel = MakeRect("panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 400});
  RectTransform* inner = MakeStretched("inner", &panel->gameObject(), 10, 20, 30, 40);
  // The panel is centred on the 1080 × 1920 canvas: x 240..840, y 760..1160.
  EXPECT_TRUE(RectNear(panel->ScreenRect(), {240, 760, 600, 400}));
  EXPECT_TRUE(RectNear(inner->ScreenRect(), {250, 780, 560, 340}));
  // The inner rectangle in its own space is centred on its pivot.
  EXPECT_TRUE(RectNear(inner->rect(), {-280, -170, 560, 340}));
  // A size set along one axis holds whatever the anchors span, about the pivot.
  inner->SetSizeWithCurrentAnchors(0, 200);
  EXPECT_TRUE(RectNear(inner->ScreenRect(), {430, 780, 200, 340}));
}

TEST_F(LayoutTest, AnchoredPositionAndSizeDeltaAreTheOffsetsSeenFromThePivot) {
  GameObject* canvas = MakeCanvas();
  RectTransform* rt = MakeRect("e", canvas, {0, 0}, {0, 0}, {0, 0}, {100, 50});
  rt->SetPivot({0, 1});
  rt->SetAnchoredPosition({300, 400});
  EXPECT_EQ(rt->offsetMin(), (Vec2{300, 350}));
  EXPECT_EQ(rt->offsetMax(), (Vec2{400, 400}));
  rt->SetSizeDelta({10, 20});
  EXPECT_EQ(rt->anchoredPosition(), (Vec2{300, 400})) << "a new size keeps the pivot in place";
  EXPECT_TRUE(RectNear(rt->ScreenRect(), {300, 380, 10, 20}));
}

TEST_F(LayoutTest, StretchOverParentUndoesWhateverTheTemplateSaid) {
  GameObject* canvas = MakeCanvas();
  RectTransform* parent = MakeRect("parent", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {500, 700});
  RectTransform* panel = MakeRect("panel", &parent->gameObject(), {1, 0}, {0, 1}, {0, 0}, {37, 41});
  panel->transform().SetLocalPosition({33, -12, 0});
  panel->transform().SetLocalScale({2, 0.5f, 1});
  panel->StretchOverParent();
  EXPECT_TRUE(RectNear(panel->ScreenRect(), parent->ScreenRect()));
  EXPECT_EQ(panel->pivot(), (Vec2{0.5f, 0.5f}));
}

// The transform applies over the laid-out rectangle: scale and rotation about the pivot, the local
// position as a move in the parent's units.
TEST_F(LayoutTest, TransformScalesAboutThePivotAndMovesInCanvasUnits) {
  Screen::SetSize(540, 960);  // canvas scale 0.5
  GameObject* canvas = MakeCanvas();
  RectTransform* rt = MakeRect("e", canvas, {0, 0}, {0, 0}, {200, 200}, {100, 100});
  rt->SetPivot({0, 0});
  rt->SetAnchoredPosition({200, 200});
  EXPECT_TRUE(RectNear(rt->ScreenRect(), {100, 100, 50, 50}));

  rt->transform().SetLocalScale({2, 2, 1});
  EXPECT_TRUE(RectNear(rt->ScreenRect(), {100, 100, 100, 100})) << "grows away from a bottom-left pivot";

  rt->transform().SetLocalScale({1, 1, 1});
  rt->transform().SetLocalPosition({40, -20, 0});
  EXPECT_TRUE(RectNear(rt->ScreenRect(), {120, 90, 50, 50})) << "40 canvas units are 20 pixels";

  rt->transform().SetLocalPosition({});
  rt->transform().SetLocalRotation(90);
  EXPECT_TRUE(RectNear(rt->ScreenRect(), {50, 100, 50, 50})) << "turned a quarter about its corner";
}

TEST_F(LayoutTest, ChildrenFollowTheirParentsTransform) {
  GameObject* canvas = MakeCanvas();
  RectTransform* panel = MakeRect("panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
  RectTransform* child = MakeRect("child", &panel->gameObject(), {1, 1}, {1, 1}, {0, 0}, {100, 100});
  EXPECT_TRUE(RectNear(child->ScreenRect(), {640, 1060, 100, 100}));
  // A pop-in tween scales the panel about its centre: the child's corner stays on the panel's corner.
  panel->transform().SetLocalScale({0.5f, 0.5f, 1});
  EXPECT_TRUE(RectNear(child->ScreenRect(), {590, 1010, 50, 50}));
}

TEST_F(LayoutTest, PlainObjectsCoverTheirParent) {
  GameObject* canvas = MakeCanvas();
  RectTransform* panel = MakeRect("panel", canvas, {0, 0}, {0, 0}, {100, 100}, {300, 200});
  panel->SetPivot({0, 0});
  panel->SetAnchoredPosition({100, 100});
  GameObject* group = GameObject::Create("group", &panel->transform());
  RectTransform* leaf = MakeStretched("leaf", group);
  EXPECT_TRUE(RectNear(leaf->ScreenRect(), {100, 100, 300, 200}));
}

TEST_F(LayoutTest, ScreenPositionRoundTripsThroughTheParentsScale) {
  Screen::SetSize(540, 960);
  GameObject* canvas = MakeCanvas();
  RectTransform* panel = MakeRect("panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
  panel->transform().SetLocalScale({2, 2, 1});
  RectTransform* icon = MakeRect("icon", &panel->gameObject(), {0, 0}, {0.5f, 0.5f}, {10, 10}, {20, 20});
  icon->SetScreenPosition({400, 100});
  Vec2 at = icon->ScreenPosition();
  EXPECT_NEAR(at.x, 400, 1e-3);
  EXPECT_NEAR(at.y, 100, 1e-3);
}

TEST_F(LayoutTest, ObjectsOutsideACanvasHaveNoLayout) {
  GameObject* loose = GameObject::Create("loose");
  auto* rt = loose->AddComponent<RectTransform>();
  EXPECT_FALSE(ComputeLayout(*loose).has_value());
  EXPECT_EQ(rt->ScreenRect(), Rect{});
  EXPECT_FALSE(rt->ContainsScreenPoint({0, 0}));
}

TEST_F(LayoutTest, UnscalableScreenLogsOnceAndUsesScaleOne) {
  LogCapture log;
  Screen::SetSize(0, 0);
  GameObject* canvas = MakeCanvas();
  auto* scaler = canvas->GetComponent<CanvasScaler>();
  EXPECT_EQ(scaler->ScaleFor(0, 0), 1.0f);
  EXPECT_EQ(scaler->ScaleFor(0, 0), 1.0f);
  EXPECT_EQ(log.Lines(), 1);
  scaler->SetReferenceResolution({0, 1920});
  EXPECT_EQ(scaler->ScaleFor(1080, 1920), 1.0f);
}

TEST_F(LayoutTest, MatchValueIsKeptWithinItsRange) {
  GameObject* canvas = MakeCanvas();
  auto* scaler = canvas->GetComponent<CanvasScaler>();
  scaler->SetMatchWidthOrHeight(3);
  EXPECT_EQ(scaler->matchWidthOrHeight(), 1);
  scaler->SetMatchWidthOrHeight(-1);
  EXPECT_EQ(scaler->matchWidthOrHeight(), 0);
}

}  // namespace
}  // namespace engine
