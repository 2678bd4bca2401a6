/*
 * Checks how a target area reacts to the choice, tap and scratch calls of its step: which
 * outlines, hit areas and pictures switch on, and how its colour and outline move with time. The
 * fixture tests build a whole level and read the effects back from the areas and from a recording
 * host. A look is an index: a choice hands it to the areas, and they use it to pick a picture. The
 * last test does without the fixture and builds an engine, a surface and a mask by hand to count
 * dirt pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include "gameplay/TargetObject.h"
#include "gameplay_test_support.h"

#include "platform/core/camera.h"
#include "platform/core/time.h"
#include "platform/physics/polygon_collider.h"
#include "platform/render/draw.h"
#include "platform/render/scratch_surface.h"

namespace makeover {
namespace {

using testing::FakeHost;
using testing::LevelFixture;

class TargetObjectTest : public LevelFixture {
 protected:
  // The two pictures are registered before the level is made, so Pics/a and Pics/b have a sprite
  // whenever an area looks them up. A failed level build ends the setup, and the test body is then
  // not run.
  void SetUp() override {
    LevelFixture::SetUp();
    camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(5);
    for (const char* path : {"Pics/a", "Pics/b"}) {
      auto sprite = engine::Sprite::Whole(engine::Texture::Blank(2, 2));
      sprite->path = path;
      engine::Sprites::Put(path, sprite);
    }
    ASSERT_TRUE(MakeLevel());
    // These 0.1 s count as engine time; the outline scroll test adds 0.4 s to reach its first
    // sample at 0.5 s.
    Run(0.1);
  }
  void TearDown() override { engine::Sprites::ClearCache(); }

  // True only when there is at least one line and every line is enabled, so a single disabled line
  // already reads as not shown.
  static bool OutlineShown(const TargetObject& t) {
    for (engine::LineRenderer* line : t.lineRenderer) {
      if (!line->enabled()) return false;
    }
    return !t.lineRenderer.empty();
  }
  // Probes a small circle at the area's own position on all layers. Finding some other collider
  // there also gives false, so this tells that a touch would reach this very area.
  static bool Hittable(const TargetObject& t) {
    const engine::Vec3 p = t.transform().position();
    return engine::PolygonCollider2D::OverlapCircle({p.x, p.y}, 0.05f, ~0u) == t.collider2D;
  }
  // Looks at the whole parent chain, so a picture under a hidden parent counts as hidden, as does
  // a null one.
  static bool Shown(const engine::GameObject* g) { return g && g->activeInHierarchy(); }

  engine::Camera* camera = nullptr;
  FakeHost host;
};

TEST_F(TargetObjectTest, TapStepFirstChoiceOutlinesOnlyTheFirstGroupAndPointsTheHand) {
  DragObject* tap = Step(2);
  TargetObject* t1 = Target("Taps/Tap1");
  TargetObject* t2 = Target("Taps/Tap2");
  EXPECT_FALSE(Hittable(*t1)) << "before the first choice a tap finds nothing";
  EXPECT_FALSE(Shown(t1->sp[0])) << "tap pictures wait hidden";

  Begin(2);
  // The look goes to all three tap areas and to the later scratch area, but only the first group
  // opens for tapping.
  tap->ChangeSkinForSelectOption(1);
  EXPECT_TRUE(OutlineShown(*t1));
  EXPECT_TRUE(Hittable(*t1));
  EXPECT_FALSE(OutlineShown(*t2));
  EXPECT_FALSE(Hittable(*t2));
  EXPECT_TRUE(host.handShown);
  EXPECT_EQ(host.handAt, (engine::Vec2{-1, 1}));
  for (const char* path : {"Taps/Tap1", "Taps/Tap2", "Taps/Tap3"}) EXPECT_EQ(Target(path)->GetIndexSkin(), 1);
  EXPECT_EQ(Target("Areas/Dirt1")->GetIndexSkin(), 1) << "the later scratch area follows the choice";

  // No area is passed in: the tap goes to the group the step is waiting for, here Tap1, and closes
  // it.
  tap->TapToTargetObject();
  EXPECT_FALSE(OutlineShown(*t1));
  EXPECT_FALSE(Hittable(*t1));
  EXPECT_TRUE(Shown(t1->sp[1])) << "the tap shows the chosen look";
  EXPECT_FALSE(Shown(t1->sp[0]));
  // The whole list is compared, so a second sound, or one played by the choice itself, would fail
  // here too.
  EXPECT_EQ(host.sounds, (std::vector<int>{4}));

  // The controller moves on to the next group; its target is the only one waiting.
  tap->SetIndexTarget(1);
  tap->ActiveTapAndSelectOption();
  EXPECT_TRUE(Hittable(*t2));
  // Tap1 was tapped with look 1 and keeps that picture, while Tap2, still waiting, takes the new
  // look 0.
  tap->ChangeSkinForSelectOption(0);
  EXPECT_TRUE(Shown(t1->sp[1])) << "a picture already shown stays in place";
  EXPECT_EQ(t2->GetIndexSkin(), 0);
}

// The choice made on step 2 leaves look 1 on the areas of step 0, but step 0 itself still reports
// -1, no choice, until its activation reads the look back.
TEST_F(TargetObjectTest, ALaterScratchStepTakesItsChoiceFromItsFirstArea) {
  Step(2)->ChangeSkinForSelectOption(1);
  EXPECT_EQ(Step(0)->GetIndexSkinSelectOption(), -1);
  Step(0)->OnActiveMe();
  EXPECT_EQ(Step(0)->GetIndexSkinSelectOption(), 1);
}

TEST_F(TargetObjectTest, ScratchPictureFollowsAnEarlierChoice) {
  TargetObject* t = Target("Taps/Tap1");
  // This path swaps the sprite on the one picture object sp[0]; a tap area instead shows one of
  // several objects, sp[look].
  t->ChangeSkinForScratchNext(1);
  auto* picture = t->sp[0]->GetComponent<engine::SpriteRenderer>();
  ASSERT_TRUE(picture->sprite());
  EXPECT_EQ(picture->sprite()->path, "Pics/b");
  EXPECT_EQ(t->GetIndexSkin(), 1);
}

TEST_F(TargetObjectTest, SpawnPictureStartsBesideTheViewOnTheAreasSide) {
  // Half the view width, since the orthographic size is half the height. With an aspect of 0.5 it
  // would be 2.5, and the pictures would start at x = -3.1 or 3.1, 0.6 beyond the edge.
  const float w = camera->orthographicSize() * camera->aspect();
  struct Case {
    const char* path;
    float x0;
  } cases[] = {{"Taps/Tap2", -0.6f - w}, {"Taps/Tap3", w + 0.6f}, {"Taps/Tap1", -0.6f - w}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TargetObject* t = Target(c.path);
    // The look is set before the area opens and is tapped, because the tap brings out the picture
    // of the current look, here sp[1].
    t->ChangeSkinTapAndSelectOption(1);
    t->ActiveTapAndSelectOption();
    t->TapToMeSpawnObj();
    EXPECT_FLOAT_EQ(t->widthCam, w);
    EXPECT_FALSE(Hittable(*t));
    engine::GameObject* picture = t->GetSprite();
    ASSERT_EQ(picture, t->sp[1]);
    EXPECT_TRUE(Shown(picture));
    const engine::Vec3 p = picture->transform().position();
    EXPECT_FLOAT_EQ(p.x, c.x0) << "x = 0 counts as the left side";
    EXPECT_FLOAT_EQ(p.y, 1);
  }
}

TEST_F(TargetObjectTest, MarksOfTheOtherModeChangeNothing) {
  TargetObject* erase = Target("Areas/Dirt1");
  erase->ActiveTargetAreaForRestore(true);
  EXPECT_FALSE(OutlineShown(*erase)) << "erase areas blink instead of showing outlines";
  erase->ActiveTargetAreaForErase(true);
  EXPECT_TRUE(erase->animTarget->enabled());
  EXPECT_EQ(erase->animTarget->currentState(), "target");
  EXPECT_EQ(erase->scratchMask->surfaceColor(), engine::Color::White()) << "the highlight starts from white";
  erase->ActiveTargetAreaForErase(false);
  EXPECT_FALSE(erase->animTarget->enabled());

  // The same area now changes mode, so the two calls swap roles: the erase mark must do nothing
  // and the restore mark must show the outline.
  erase->scratchMask->mode = engine::ScratchMode::Restore;
  // Grey rather than white, so that a reset to white by the erase mark would be noticed.
  erase->scratchMask->SetSurfaceColor({0.5f, 0.5f, 0.5f, 1});
  erase->ActiveTargetAreaForErase(true);
  EXPECT_FALSE(erase->animTarget->enabled());
  EXPECT_EQ(erase->scratchMask->surfaceColor(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  erase->ActiveTargetAreaForRestore(true);
  EXPECT_TRUE(OutlineShown(*erase));
}

TEST_F(TargetObjectTest, EraseAreaBlinksWhileItWaitsAndIsWhiteOnceSwitchedOff) {
  TargetObject* erase = Target("Areas/Dirt1");
  erase->ActiveTargetAreaForErase(true);
  Run(0.5);  // half a blink
  EXPECT_LT(erase->scratchMask->surfaceColor().a, 0.6f);
  erase->ActiveTargetAreaForErase(false);
  // Another half blink passes, so a blink still running after the switch-off would show in the
  // colour.
  Run(0.5);
  EXPECT_EQ(erase->scratchMask->surfaceColor(), engine::Color::White());
}

TEST_F(TargetObjectTest, OutlineScrollsWithGameTime) {
  // Time runs from the engine's start; the fixture has run 0.1 s already.
  TargetObject* t = Target("Areas/Dirt1");
  ASSERT_EQ(t->scrollSpeedX, 0.5f);
  // At 0.5 units a second, 0.5 s gives 0.25 and each further 0.5 s adds 0.25; at 2 s the offset is
  // a whole 1, which wraps to 0.
  const float expected[] = {0.25f, 0.5f, 0.75f, 0.0f};
  Run(0.4);
  for (float u : expected) {
    const engine::Vec2 offset = t->lineRenderer[0]->sharedMaterial()->textureOffset;
    // The shift by 0.01 keeps rounding at the wrap harmless: 0.9999 becomes 1.0099, wraps to
    // 0.0099 and ends as -0.0001, close to 0 instead of almost 1 away.
    EXPECT_NEAR(std::fmod(offset.x + 0.01f, 1.0f) - 0.01f, u, 1e-3) << "at " << engine::Time::time();
    EXPECT_EQ(offset.y, 1);
    Run(0.5);
  }
  // Lines of one material scroll together.
  EXPECT_EQ(Target("Areas/Dirt3")->lineRenderer[0]->sharedMaterial(), t->lineRenderer[0]->sharedMaterial());
}

TEST_F(TargetObjectTest, NegativeLookLeavesATapAreaAsItIs) {
  TargetObject* t = Target("Taps/Tap1");
  t->ChangeSkinTapAndSelectOption(1);
  t->ChangeSkinTapAndSelectOption(-1);
  EXPECT_EQ(t->GetIndexSkin(), 1);
}

TEST(ScratchMaskSurfaceTest, OnlyThePicturesOpaquePixelsAreDirtAndTheRendererShowsTheMask) {
  engine::Engine eng;
  // A 2 × 1 unit surface whose left half is clear: only the right half counts.
  engine::Image image;
  image.width = 40;
  image.height = 20;
  image.rgba.assign(engine::Image::ByteSize(40, 20), 255);
  for (int y = 0; y < 20; ++y) {
    // The fourth byte of a pixel is its alpha; clearing it for columns 0 to 19 empties the left
    // half.
    for (int x = 0; x < 20; ++x) image.rgba[(static_cast<std::size_t>(y) * 40 + x) * 4 + 3] = 0;
  }
  auto sprite = engine::Sprite::Whole(engine::Texture::FromImage(image), 20);
  engine::GameObject* surfaceObject = engine::GameObject::Create("Mud");
  surfaceObject->transform().SetPosition({3, 0, 0});
  auto* renderer = surfaceObject->AddComponent<engine::ScratchSurfaceRenderer>();
  renderer->SetSurface(sprite);
  auto* mask = engine::GameObject::Create("Area")->AddComponent<ScratchMask>();
  mask->surface = surfaceObject;
  // The mask has its own resolution: 2 × 1 units at 10 pixels each give 20 × 10 = 200 pixels, of
  // which the opaque half, 100, counts as dirt.
  mask->pixelsPerUnit = 10;
  mask->brushRadius = 0.3f;
  mask->Prepare();
  mask->StartMask();
  ASSERT_TRUE(mask->data());
  EXPECT_EQ(mask->data()->Width(), 20);
  EXPECT_EQ(mask->data()->Height(), 10);
  EXPECT_EQ(mask->data()->CountedPixels(), 100);

  mask->StampAtWorld({2.5f, 0});  // the clear left half, in world units around the surface at x = 3
  EXPECT_EQ(mask->currentProgress(), 0);
  // The surface spans x = 2 to 4 and its opaque half starts at 3, so this stamp hits dirt.
  mask->StampAtWorld({3.5f, 0});
  EXPECT_GT(mask->currentProgress(), 0);
  mask->Fill();
  EXPECT_EQ(mask->currentProgress(), 1);

  mask->SetSurfaceColor({1, 0, 0, 1});
  EXPECT_EQ(renderer->color(), (engine::Color{1, 0, 0, 1}));

  // An earlier choice swaps the picture of this later area: the new picture is drawn and its dirt counts.
  engine::Image opaque = image;
  std::fill(opaque.rgba.begin(), opaque.rgba.end(), 255);
  auto whole = engine::Sprite::Whole(engine::Texture::FromImage(opaque), 20);
  whole->path = "Pics/whole";
  engine::Sprites::Put("Pics/whole", whole);
  auto* area = mask->gameObject().AddComponent<TargetObject>();
  area->scratchMask = mask;
  area->sp = {surfaceObject};
  // Only the second path is registered, so the look has to pick entry 1 for the new picture to
  // appear.
  area->lstSp = {"Pics/none", "Pics/whole"};
  area->ChangeSkinForScratchNext(1);
  EXPECT_EQ(area->GetIndexSkin(), 1);
  ASSERT_TRUE(renderer->surface());
  EXPECT_EQ(renderer->surface()->path, "Pics/whole");
  // The dirt is counted again from the new picture: all 200 mask pixels are opaque now.
  EXPECT_EQ(mask->data()->CountedPixels(), 200);
  // The sprite cache outlives this test's engine, and there is no fixture teardown here to clear
  // it.
  engine::Sprites::ClearCache();
}

}  // namespace
}  // namespace makeover
