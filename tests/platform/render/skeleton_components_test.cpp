/*
 * Checks render components by the pixels they put on the screen and by the values a JSON template
 * gives them. The skeleton tests write a small puppet and its pictures into the fixture's
 * temporary asset folder, load them by resource path, draw a frame and read single pixels back.
 * The template tests build objects from inline JSON, then read the component's fields or, for a
 * refused template, the captured log. Skeleton data, sprites and shared line materials are cached
 * outside the objects, so the fixtures clear them around the tests.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_components.h"
#include "platform/render/skeleton_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/resources/template.h"
#include "render_fixture.h"

namespace engine {
namespace {
using test::Near;

// Two slots on two bones: a red body square at the root and a green hand square one unit to its right,
// on a bone that the "slide" animation moves up by one unit over a second.
constexpr const char* kSkeleton = R"({
  "bones": [ { "name": "root" }, { "name": "hand", "parent": "root", "x": 1 } ],
  "slots": [ { "name": "body", "bone": "root", "attachment": "body" },
             { "name": "hand", "bone": "hand", "attachment": "hand" } ],
  "skins": {
    "default": {
      "body": { "body": { "image": "Sprites/red", "width": 1, "height": 1 } },
      "hand": { "hand": { "image": "Sprites/green", "width": 0.5, "height": 0.5 } } },
    "blue": { "hand": { "hand": { "image": "Sprites/blue", "width": 0.5, "height": 0.5 } } }
  },
  "animations": {
    "slide": { "duration": 1, "bones": { "hand": { "translate": [
      { "time": 0, "x": 0, "y": 0 }, { "time": 1, "x": 0, "y": 1 } ] } } }
  }
})";

// Puts the puppet on disk for each test. With the root bone at the world origin, the body covers
// 40 × 40 pixels around screen (100, 200) and the hand 20 × 20 around (140, 200).
class SkeletonRendererTest : public test::WorldFixture {
 protected:
  void SetUp() override {
    // The base goes first because it points Resources at this test's folder. The skeleton cache is
    // emptied too, since the tests share the path "Skeletons/Puppet" while each has a folder of
    // its own.
    WorldFixture::SetUp();
    SkeletonRenderer::ClearDataCache();
    test::WriteSprite(assets_.Path(), "Sprites/red", test::Solid(8, 8, test::kRed));
    test::WriteSprite(assets_.Path(), "Sprites/green", test::Solid(8, 8, test::kGreen));
    test::WriteSprite(assets_.Path(), "Sprites/blue", test::Solid(8, 8, test::kBlue));
    std::filesystem::create_directories(assets_.Path() / "Skeletons");
    // The temporary stream closes at the end of the statement, so the JSON is complete on disk
    // before a test loads it.
    std::ofstream(assets_.Path() / "Skeletons/Puppet.json") << kSkeleton;
  }
  void TearDown() override {
    SkeletonRenderer::ClearDataCache();
    WorldFixture::TearDown();
  }
};

TEST_F(SkeletonRendererTest, DrawsEachSlotWhereItsBonePutsIt) {
  auto* s = GameObject::Create("puppet")->AddComponent<SkeletonRenderer>();
  ASSERT_TRUE(s->SetSkeletonPath("Skeletons/Puppet"));
  s->transform().SetPosition({-1, 0, 0});
  Frame();
  auto [bx, by] = ScreenOf(-1, 0);
  auto [hx, hy] = ScreenOf(0, 0);
  EXPECT_TRUE(Near(Pixel(bx, by), test::kRed));
  EXPECT_TRUE(Near(Pixel(hx, hy), test::kGreen));
  EXPECT_TRUE(Near(Pixel(hx + 12, hy), test::kBlack));  // the hand is half a unit (20 px) wide

  // The animation moves the hand up; drawing follows the pose.
  ASSERT_TRUE(s->SetAnimation(0, "slide", false));
  // Advance moves the animation without the frame clock. One second lands on the last key, y = 1,
  // which takes the hand from screen (100, 200) to (100, 240).
  s->Advance(1);
  Frame();
  EXPECT_TRUE(Near(Pixel(hx, hy), test::kBlack));
  EXPECT_TRUE(Near(Pixel(hx, hy + 40), test::kGreen));

  // Turning the object turns the skeleton: a quarter turn anticlockwise takes the hand (one right, one
  // up) to one left, one up.
  s->transform().SetRotation(90);
  // There is no Advance in between: a changed transform must show with the next draw alone. The
  // hand's offset (1, 1) turns into (-1, 1), which from the object at (-1, 0) gives world (-2, 1),
  // screen (20, 240).
  Frame();
  EXPECT_TRUE(Near(Pixel(bx, by), test::kRed));
  EXPECT_TRUE(Near(Pixel(bx - 40, by + 40), test::kGreen));
  EXPECT_TRUE(Near(Pixel(hx, hy + 40), test::kBlack));
}

// The default skin does hold a body picture, so the black pixel at the centre shows that a slot
// missing from the chosen skin does not fall back to the default one.
TEST_F(SkeletonRendererTest, SkinSwapChangesThePicture) {
  auto* s = GameObject::Create("puppet")->AddComponent<SkeletonRenderer>();
  ASSERT_TRUE(s->SetSkeletonPath("Skeletons/Puppet"));
  ASSERT_TRUE(s->SetSkin("blue"));
  Frame();
  auto [hx, hy] = ScreenOf(1, 0);
  EXPECT_TRUE(Near(Pixel(hx, hy), test::kBlue));
  // The blue skin has no body: the body slot shows nothing.
  EXPECT_TRUE(Near(Pixel(100, 200), test::kBlack));
}

TEST_F(SkeletonRendererTest, UpdateUsesScaledFrameTime) {
  auto* s = GameObject::Create("puppet")->AddComponent<SkeletonRenderer>();
  ASSERT_TRUE(s->SetSkeletonPath("Skeletons/Puppet"));
  s->SetAnimation(0, "slide", true);
  // BeginFrame sets the frame's time before CallUpdate lets the component use it. Thirty steps of
  // 1/60 second make half a second, halfway between the keys y = 0 and y = 1.
  for (int i = 0; i < 30; ++i) {
    Time::BeginFrame(1.0f / 60);
    World::Get().CallUpdate();
  }
  Frame();
  auto [hx, hy] = ScreenOf(1, 0.5f);  // half a second: half a unit up
  EXPECT_TRUE(Near(Pixel(hx, hy), test::kGreen));
  // The hand reaches 10 pixels from its centre at (140, 220), so 12 pixels up is background. Had
  // it moved the full unit, it would cover y 230 to 250 and this pixel, at 232, would be green.
  EXPECT_TRUE(Near(Pixel(hx, hy + 12), test::kBlack));
}

TEST_F(SkeletonRendererTest, MissingSkeletonOrPicturesLogAndDrawNothing) {
  LogCapture log;
  auto* s = GameObject::Create("puppet")->AddComponent<SkeletonRenderer>();
  EXPECT_FALSE(s->SetSkeletonPath("Skeletons/Nobody"));
  EXPECT_TRUE(log.Contains("Skeletons/Nobody"));
  // Asking again for the same missing skeleton fails again but adds no second log line.
  EXPECT_FALSE(s->SetSkeletonPath("Skeletons/Nobody"));
  EXPECT_EQ(log.Lines(), 1);
  Frame();

  // From here the skeleton exists but one of its pictures does not. Emptying the sprite cache
  // makes the lookup go to the deleted file.
  std::filesystem::remove(assets_.Path() / "Sprites/green.png");
  Sprites::ClearCache();
  ASSERT_TRUE(s->SetSkeletonPath("Skeletons/Puppet"));
  log.Clear();
  // Two frames give one line: a missing picture is reported once, not on each draw. It costs only
  // its own slot, and the body is still drawn.
  Frame();
  Frame();
  EXPECT_EQ(log.Lines(), 1);
  EXPECT_TRUE(log.Contains("Sprites/green"));
  EXPECT_TRUE(Near(Pixel(100, 200), test::kRed));
  auto [hx, hy] = ScreenOf(1, 0);
  EXPECT_TRUE(Near(Pixel(hx, hy), test::kBlack));
}

TEST_F(SkeletonRendererTest, ViewDrawsASkeletonKeptElsewhere) {
  auto data = SkeletonRenderer::LoadData("Skeletons/Puppet");
  ASSERT_TRUE(data);
  Skeleton skeleton(data);
  // The caller poses the skeleton, not the view. This transform puts the root at (0, 2), screen
  // (100, 280), while the view's own object is never moved.
  skeleton.UpdateWorldTransform(Affine2::TRS({0, 2}, 0, {1, 1}));
  auto* view = GameObject::Create("view")->AddComponent<SkeletonView>();
  // The source returns a pointer to a local, so the skeleton must stay alive for as long as frames
  // are drawn from it.
  view->SetSource([&skeleton] { return &skeleton; });
  Frame();
  auto [x, y] = ScreenOf(0, 2);
  EXPECT_TRUE(Near(Pixel(x, y), test::kRed));
  // A null skeleton is a valid answer and draws nothing. It also leaves the view without a pointer
  // to the local by the time TearDown destroys the objects.
  view->SetSource([] { return nullptr; });
  Frame();
  EXPECT_TRUE(Near(Pixel(x, y), test::kBlack));
}

// Registration comes before the first Build, because templates name their components by type
// strings such as "SpriteRenderer".
class RenderTemplateTest : public test::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    RegisterRenderComponents();
    test::WriteSprite(assets_.Path(), "Sprites/red", test::Solid(8, 8, test::kRed));
  }
  void TearDown() override {
    // Materials are shared by name, so a "Rope" left over from one test could otherwise reach the
    // next with its texture and offset.
    LineMaterial::ClearShared();
    WorldFixture::TearDown();
  }
  // Gives null when the template is refused. "test.json" is the name that log messages use for the
  // template; no such file is read.
  GameObject* Build(const char* json) { return InstantiateTemplate(Json::parse(json), "test.json", nullptr); }
};

TEST_F(RenderTemplateTest, SpriteRendererFields) {
  GameObject* g = Build(R"({ "name": "s", "components": [ { "type": "SpriteRenderer",
      "sprite": "Sprites/red", "color": [1, 1, 1, 0.5], "flipX": true, "sortingOrder": 3 } ] })");
  ASSERT_TRUE(g);
  auto* s = g->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->sprite());
  EXPECT_EQ(s->sprite()->path, "Sprites/red");
  EXPECT_FLOAT_EQ(s->color().a, 0.5f);
  EXPECT_TRUE(s->flipX());
  EXPECT_FALSE(s->flipY());
  EXPECT_EQ(s->sortingOrder(), 3);
}

TEST_F(RenderTemplateTest, LineRenderersNamingOneMaterialShareIt) {
  GameObject* g = Build(R"({ "name": "lines", "children": [
      { "name": "a", "components": [ { "type": "LineRenderer", "positions": [[0, 0, 0], [1, 0, 0]],
        "width": 0.2, "material": "Rope", "texture": "Sprites/red", "textureMode": "Tile" } ] },
      { "name": "b", "components": [ { "type": "LineRenderer", "positions": [[0, 1, 0], [1, 1, 0]],
        "startWidth": 0.1, "endWidth": 0.3, "material": "Rope" } ] } ] })");
  ASSERT_TRUE(g);
  auto* a = g->transform().Find("a")->gameObject().GetComponent<LineRenderer>();
  auto* b = g->transform().Find("b")->gameObject().GetComponent<LineRenderer>();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
  // Only line "a" names a texture; "b" sees it through the material they share.
  EXPECT_TRUE(b->sharedMaterial()->texture);
  EXPECT_EQ(a->textureMode(), LineTextureMode::Tile);
  EXPECT_EQ(a->positionCount(), 2);
  // A single "width" sets the end width too, while "b" gives its two ends separately.
  EXPECT_FLOAT_EQ(a->endWidth(), 0.2f);
  EXPECT_FLOAT_EQ(b->endWidth(), 0.3f);
  a->sharedMaterial()->textureOffset = {0.25f, 0};
  EXPECT_FLOAT_EQ(b->sharedMaterial()->textureOffset.x, 0.25f);
}

TEST_F(RenderTemplateTest, ParticleRangesAndSettings) {
  GameObject* g = Build(R"({ "name": "fx", "components": [ { "type": "ParticleSystem",
      "startSize": [0.4, 0.1], "startLifetime": 2, "emissionRate": 5, "looping": false,
      "startColor": [1, 0, 0] } ] })");
  ASSERT_TRUE(g);
  auto& s = g->GetComponent<ParticleSystem>()->settings;
  // The pair is written high to low and comes out ordered: [0.4, 0.1] gives min 0.1 and max 0.4. A
  // single number, like the lifetime of 2, fills both ends.
  EXPECT_FLOAT_EQ(s.startSize.min, 0.1f);
  EXPECT_FLOAT_EQ(s.startSize.max, 0.4f);
  EXPECT_FLOAT_EQ(s.startLifetime.min, 2);
  EXPECT_FLOAT_EQ(s.startLifetime.max, 2);
  EXPECT_FALSE(s.looping);
  // A colour of three numbers gets alpha 1.
  EXPECT_EQ(s.startColor, (Color{1, 0, 0, 1}));
}

// A template with one unusable value, and the field name that the log must mention.
struct BadField {
  const char* json;
  const char* field;
};

// Cases print as their names, so test names do not carry addresses.
void PrintTo(const BadField& c, std::ostream* os) { *os << c.field; }

class RenderTemplateBadFieldTest : public RenderTemplateTest,
                                   public ::testing::WithParamInterface<BadField> {};

// One bad field refuses the whole template: no object comes back, and the log names both the field
// and the template.
TEST_P(RenderTemplateBadFieldTest, RefusesTheTemplateNamingTheField) {
  LogCapture log;
  EXPECT_EQ(Build(GetParam().json), nullptr);
  EXPECT_TRUE(log.Contains(GetParam().field)) << log.Text();
  EXPECT_TRUE(log.Contains("test.json")) << log.Text();
}

// The cases cover a word for a colour, a fraction for a whole number, an unknown mode name, text
// among coordinates, three numbers for a range and a negative count.
INSTANTIATE_TEST_SUITE_P(
    Fields, RenderTemplateBadFieldTest,
    ::testing::Values(
        BadField{R"({ "name": "s", "components": [ { "type": "SpriteRenderer", "color": "red" } ] })",
                 "color"},
        BadField{R"({ "name": "s", "components": [ { "type": "SpriteRenderer", "sortingOrder": 1.5 } ] })",
                 "sortingOrder"},
        BadField{R"({ "name": "l", "components": [ { "type": "LineRenderer", "textureMode": "Wavy" } ] })",
                 "textureMode"},
        BadField{R"({ "name": "l", "components": [ { "type": "LineRenderer", "positions": [[0, "a"]] } ] })",
                 "positions"},
        BadField{R"({ "name": "p", "components": [ { "type": "ParticleSystem", "startSize": [1, 2, 3] } ] })",
                 "startSize"},
        BadField{R"({ "name": "p", "components": [ { "type": "ParticleSystem", "maxParticles": -4 } ] })",
                 "maxParticles"}));

// Unlike a malformed field, a missing asset does not refuse the template. The component stays with
// a null skeleton, and drawing a frame must cope with that.
TEST_F(RenderTemplateTest, MissingSkeletonStillBuildsAndDrawsNothing) {
  LogCapture log;
  GameObject* g = Build(R"({ "name": "k", "components": [ { "type": "SkeletonRenderer",
      "skeleton": "Skeletons/Nobody", "animation": "idle" } ] })");
  ASSERT_TRUE(g);
  EXPECT_TRUE(log.Contains("Skeletons/Nobody"));
  EXPECT_EQ(g->GetComponent<SkeletonRenderer>()->skeleton(), nullptr);
  Frame();
}

}  // namespace
}  // namespace engine
