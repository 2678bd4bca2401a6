/*
 * Renders small worlds and reads pixels back to check where sprites land and which one ends up on
 * top. A test adds objects with Add, changes a renderer or the fixture's camera_, calls Frame and
 * compares Pixel with the expected colour; a later change needs another Frame before it shows.
 * Expected positions come from a screen centre at (100, 200), y growing upwards and 40 pixels a
 * unit. Loading by path is checked as well, with log lines counted through LogCapture.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/render/capture.h"
#include "platform/render/sprite_renderer.h"
#include "render_fixture.h"

namespace engine {
namespace {
using test::Near;

class SpriteRendererTest : public test::WorldFixture {
 protected:
  // The sprite may be null, for tests that give it later by path. The returned renderer belongs to
  // the new object, so tests delete nothing. Parents passed here stand at the origin, so a child's
  // world and local positions agree.
  SpriteRenderer* Add(const char* name, SpritePtr sprite, Vec2 at, Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().SetPosition({at, 0});
    auto* r = g->AddComponent<SpriteRenderer>();
    r->SetSprite(std::move(sprite));
    return r;
  }
};

TEST_F(SpriteRendererTest, BackendSetsTheScreenSize) {
  EXPECT_EQ(Screen::width(), kWidth);
  EXPECT_EQ(Screen::height(), kHeight);
}

TEST_F(SpriteRendererTest, SpriteAtAWorldPointCoversItsPixels) {
  Add("a", SolidSprite(40, test::kRed), {1, 2});  // one unit square centred on (1, 2)
  camera_->SetBackgroundColor({0, 0, 1, 1});
  Frame();
  auto [x, y] = ScreenOf(1, 2);  // (140, 280)
  EXPECT_TRUE(Near(Pixel(x, y), test::kRed));
  // The square covers x 120 to 160 and y 260 to 300, so (121, 299) is just inside its top left
  // corner, while x = 161 and y = 258 are just outside.
  EXPECT_TRUE(Near(Pixel(x - 19, y + 19), test::kRed));
  EXPECT_TRUE(Near(Pixel(x + 21, y), test::kBlue));
  EXPECT_TRUE(Near(Pixel(x, y - 22), test::kBlue));
  EXPECT_TRUE(Near(Pixel(100, 200), test::kBlue));
}

TEST_F(SpriteRendererTest, CameraPositionAndSizeMoveTheWorld) {
  Add("a", SolidSprite(40, test::kRed), {1, 2});
  camera_->transform().SetPosition({1, 2, -10});
  // The size is half the visible height: 400 pixels over 2 × 2.5 units.
  camera_->SetOrthographicSize(2.5f);  // 80 pixels a unit: the sprite doubles and sits at the centre
  Frame();
  EXPECT_TRUE(Near(Pixel(100, 200), test::kRed));
  EXPECT_TRUE(Near(Pixel(100 + 38, 200 - 38), test::kRed));
  EXPECT_TRUE(Near(Pixel(100 + 42, 200), test::kBlack));
}

TEST_F(SpriteRendererTest, PivotScaleAndColourApply) {
  auto sprite = std::make_shared<Sprite>(*SolidSprite(40, test::kWhite));
  sprite->pivot = {0, 0};  // the object's position is the sprite's bottom left
  auto* r = Add("a", sprite, {0, 0});
  r->transform().SetLocalScale({2, 0.5f, 1});
  r->SetColor({0, 1, 0, 0.5f});
  Frame();
  // 80 × 20 pixels from the screen centre up and right, half-transparent green over black.
  EXPECT_TRUE(Near(Pixel(101, 201), {0, 128, 0, 255}, 3));
  // Two pixels inside the far corner at (180, 220). The three checks after it step just past the
  // right, top and left edges.
  EXPECT_TRUE(Near(Pixel(178, 218), {0, 128, 0, 255}, 3));
  EXPECT_TRUE(Near(Pixel(182, 210), test::kBlack));
  EXPECT_TRUE(Near(Pixel(150, 222), test::kBlack));
  EXPECT_TRUE(Near(Pixel(98, 210), test::kBlack));
}

TEST_F(SpriteRendererTest, TurnedSpriteCorners) {
  auto sprite = Sprite::Whole(Texture::FromImage(test::Quadrants(40, 40)), kPixelsPerUnit);
  auto* r = Add("a", sprite, {0, 0});
  r->transform().SetRotation(-90);  // a quarter turn clockwise: the top left (red) goes to the top right
  Frame();
  EXPECT_TRUE(Near(Pixel(110, 210), test::kRed));
  EXPECT_TRUE(Near(Pixel(110, 190), test::kGreen));
  EXPECT_TRUE(Near(Pixel(90, 190), test::kYellow));
  EXPECT_TRUE(Near(Pixel(90, 210), test::kBlue));

  // The angle replaces the earlier -90 and is not added to it: at a sum of -45 red would be on
  // top, not green.
  r->transform().SetRotation(45);
  Frame();
  // Turned 45°, the square's corners point along the axes, 28 pixels out.
  // Anticlockwise, the top right corner (green) goes to the top and the top left (red) to the left.
  EXPECT_TRUE(Near(Pixel(100, 226), test::kGreen));
  EXPECT_TRUE(Near(Pixel(74, 200), test::kRed));
  EXPECT_TRUE(Near(Pixel(100, 174), test::kBlue));
  // An offset of 18 + 18 = 36 is more than the 28 that a turned side allows, so this point is
  // outside, though the unturned square would cover it.
  EXPECT_TRUE(Near(Pixel(118, 218), test::kBlack));
  EXPECT_TRUE(Near(Pixel(82, 182), test::kBlack));
}

TEST_F(SpriteRendererTest, FlipsMirrorTheSprite) {
  auto sprite = Sprite::Whole(Texture::FromImage(test::Quadrants(40, 40)), kPixelsPerUnit);
  auto* r = Add("a", sprite, {0, 0});
  r->SetFlipX(true);
  Frame();
  EXPECT_TRUE(Near(Pixel(90, 210), test::kGreen));
  r->SetFlipY(true);
  Frame();
  EXPECT_TRUE(Near(Pixel(90, 210), test::kYellow));
}

TEST_F(SpriteRendererTest, SortingOrderBeatsHierarchyOrder) {
  // "late" comes after "early" in the hierarchy (a child drawn after its parent), but a lower sorting
  // order puts it underneath.
  auto* early = Add("early", SolidSprite(40, test::kRed), {0, 0});
  // Red covers x 80 to 120 and green 100 to 140, so 105 lies in the overlap and 135 in green
  // alone.
  auto* late = Add("late", SolidSprite(40, test::kGreen), {0.5f, 0}, &early->transform());
  Frame();
  EXPECT_TRUE(Near(Pixel(105, 200), test::kGreen));  // same order: hierarchy decides, the child on top
  late->SetSortingOrder(-1);
  Frame();
  EXPECT_TRUE(Near(Pixel(105, 200), test::kRed));
  EXPECT_TRUE(Near(Pixel(135, 200), test::kGreen));  // the uncovered part still shows
  early->SetSortingOrder(-2);
  Frame();
  EXPECT_TRUE(Near(Pixel(105, 200), test::kGreen));
}

// A parent comes first, then its subtree, then its next sibling, and what comes later is drawn on
// top. So b hides the others until it becomes the first sibling; then a's child is the last one
// drawn.
TEST_F(SpriteRendererTest, HierarchyOrderIsDepthFirst) {
  auto* a = Add("a", SolidSprite(40, test::kRed), {0, 0});
  Add("a/child", SolidSprite(40, test::kGreen), {0, 0}, &a->transform());
  auto* b = Add("b", SolidSprite(40, test::kBlue), {0, 0});
  auto order = WorldDrawOrder();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0]->gameObject().name(), "a");
  EXPECT_EQ(order[1]->gameObject().name(), "a/child");
  EXPECT_EQ(order[2]->gameObject().name(), "b");
  Frame();
  EXPECT_TRUE(Near(Pixel(100, 200), test::kBlue));
  // Moving b before a in the sibling order puts it underneath everything.
  b->transform().SetAsFirstSibling();
  Frame();
  EXPECT_TRUE(Near(Pixel(100, 200), test::kGreen));
}

TEST_F(SpriteRendererTest, InactiveAndDisabledRenderersAreNotDrawn) {
  auto* a = Add("a", SolidSprite(40, test::kRed), {0, 0});
  a->SetEnabled(false);
  Frame();
  EXPECT_TRUE(Near(Pixel(100, 200), test::kBlack));
  a->SetEnabled(true);
  a->gameObject().SetActive(false);
  Frame();
  EXPECT_TRUE(Near(Pixel(100, 200), test::kBlack));
  a->gameObject().SetActive(true);
  Frame();
  EXPECT_TRUE(Near(Pixel(100, 200), test::kRed));
}

TEST_F(SpriteRendererTest, SpritesLoadByResourcePathAndAreCached) {
  test::WriteSprite(assets_.Path(), "Sprites/Character/face", test::Solid(20, 10, test::kYellow));
  SpritePtr face = Sprites::Load("Sprites/Character/face");
  ASSERT_TRUE(face);
  EXPECT_EQ(face->rect, (Rect{0, 0, 20, 10}));
  EXPECT_EQ(face->pivot, (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(face->path, "Sprites/Character/face");
  EXPECT_EQ(Sprites::Load("Sprites/Character/face"), face);
  auto* r = Add("face", nullptr, {0, 0});
  r->SetSprite("Sprites/Character/face");
  EXPECT_EQ(r->sprite(), face);
  EXPECT_FLOAT_EQ(r->size().x, 0.2f);  // 20 pixels at 100 a unit
  Frame();
  EXPECT_TRUE(Near(Pixel(100, 200), test::kYellow));
}

// A bad path costs one log line however often it is asked for: two paths, two lines, and still two
// after more loads and frames. The renderers are left with a null sprite, which Frame has to
// accept.
TEST_F(SpriteRendererTest, MissingOrDamagedSpriteLogsOnceAndDrawsNothing) {
  std::filesystem::create_directories(assets_.Path() / "Sprites");
  {
    std::FILE* f = std::fopen((assets_.Path() / "Sprites/broken.png").c_str(), "wb");
    std::fputs("not a picture", f);
    std::fclose(f);
  }
  LogCapture log;
  auto* missing = Add("missing", nullptr, {0, 0});
  missing->SetSprite("Sprites/nowhere");
  auto* broken = Add("broken", nullptr, {1, 0});
  broken->SetSprite("Sprites/broken");
  EXPECT_EQ(missing->sprite(), nullptr);
  EXPECT_EQ(broken->sprite(), nullptr);
  EXPECT_TRUE(log.Contains("Sprites/nowhere"));
  EXPECT_TRUE(log.Contains("broken.png"));
  EXPECT_EQ(log.Lines(), 2);
  // Asked for again (every frame, say), they stay quiet.
  EXPECT_EQ(Sprites::Load("Sprites/nowhere"), nullptr);
  EXPECT_EQ(Sprites::Load("Sprites/broken"), nullptr);
  Frame();
  Frame();
  EXPECT_EQ(log.Lines(), 2);
  EXPECT_TRUE(Near(Pixel(100, 200), test::kBlack));
  EXPECT_TRUE(Near(Pixel(140, 200), test::kBlack));
}

TEST_F(SpriteRendererTest, SavedPictureLoadsAsACentredSprite) {
  test::TempFolder pictures;
  test::WriteSprite(pictures.Path(), "Level 1", test::Solid(40, 20, test::kGreen));
  // LoadFile takes a full path with its extension, while Load takes a resource path without one.
  // At 40 pixels a unit the picture covers x 80 to 120 and y 190 to 210.
  SpritePtr picture = Sprites::LoadFile(pictures.Path() / "Level 1.png", kPixelsPerUnit);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->pivot, (Vec2{0.5f, 0.5f}));
  Add("picture", picture, {0, 0});
  Frame();
  EXPECT_TRUE(Near(Pixel(81, 191), test::kGreen));
  EXPECT_TRUE(Near(Pixel(100, 212), test::kBlack));
  LogCapture log;
  EXPECT_EQ(Sprites::LoadFile(pictures.Path() / "none.png"), nullptr);
  EXPECT_TRUE(log.Contains("none.png"));
}

TEST_F(SpriteRendererTest, PathsLeavingTheAssetsAreRefused) {
  LogCapture log;
  EXPECT_EQ(Sprites::Load("../outside"), nullptr);
  EXPECT_EQ(log.Lines(), 1);
}

TEST_F(SpriteRendererTest, OverlayPassesDrawOverTheWorld) {
  // Passes are shared by the whole process, so the test starts from an empty list and takes its
  // own pass out at the end; left in, it would paint over later tests.
  OverlayPasses::Clear();
  Add("a", SolidSprite(40, test::kRed), {0, 0});
  int pass = OverlayPasses::Add(0, [](DrawContext& ctx) {
    // This covers the top right quarter of the sprite, so the red at (90, 190) shows that the
    // world was drawn and left alone elsewhere.
    ctx.FillRect({100, 200, 50, 50}, Color::White());
  });
  Frame();
  EXPECT_TRUE(Near(Pixel(110, 210), test::kWhite));
  EXPECT_TRUE(Near(Pixel(90, 190), test::kRed));
  OverlayPasses::Remove(pass);
}

TEST_F(SpriteRendererTest, NoCameraClearsToBlack) {
  Add("a", SolidSprite(40, test::kRed), {0, 0});
  camera_->gameObject().SetActive(false);
  Frame();
  EXPECT_TRUE(Near(Pixel(100, 200), test::kBlack));
}

}  // namespace
}  // namespace engine
