/*
 * Covers 2D drawing by painting into small offscreen targets and reading single pixels back.
 * Points are chosen close to an expected edge, so a shape that is shifted, mirrored or clipped
 * wrongly changes the colour found there. The same DrawContext calls go through different routes,
 * upright copies, turned quads and triangle lists, which share textures and a stack of clips, so
 * several tests mix routes or check what one call leaves behind for the next. Screen points count
 * y from the bottom, while image rows and texture rows count from the top.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/core/log.h"
#include "platform/render/draw.h"
#include "render_fixture.h"

namespace engine {
namespace {
using test::At;
using test::Near;

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target_ = OffscreenTarget::Create(100, 100);
    // A failed assertion in SetUp keeps the test body from running, so the tests may use target_
    // without checking it.
    ASSERT_NE(target_, nullptr);
    // Gives untouched pixels a known colour; tests look for black to show that nothing was drawn
    // there.
    ctx().Clear(Color::Black());
  }
  DrawContext& ctx() { return target_->context(); }
  Color Px(int x, int y) const { return target_->PixelAt(x, y); }

  std::unique_ptr<OffscreenTarget> target_;
};

TEST_F(DrawTest, SolidRectUsesBottomLeftOrigin) {
  ctx().FillRect({10, 0, 20, 30}, {1, 0, 0, 1});
  EXPECT_TRUE(Near(Px(15, 5), test::kRed));
  // The rectangle covers y 0 to 29, so 29 is its last row and 31 lies just above it.
  EXPECT_TRUE(Near(Px(15, 29), test::kRed));
  EXPECT_TRUE(Near(Px(15, 31), test::kBlack));
  EXPECT_TRUE(Near(Px(5, 5), test::kBlack));
  // The same rectangle read back: image rows run top down, so the red block is at the bottom.
  auto image = target_->Read({0, 0, 100, 100});
  ASSERT_TRUE(image);
  // Image row 99 is screen y 0, inside the rectangle; row 10 is y 89, far above it.
  EXPECT_TRUE(Near(At(*image, 15, 99), test::kRed));
  EXPECT_TRUE(Near(At(*image, 15, 10), test::kBlack));
}

TEST_F(DrawTest, AlphaBlendsOverWhatIsThere) {
  ctx().Clear(Color::White());
  ctx().FillRect({0, 0, 50, 50}, {0, 0, 1, 0.5f});
  // Half blue over white leaves 255 * 0.5 = 127.5 in red and green, and the tolerance of 3 absorbs
  // rounding in the blend.
  EXPECT_TRUE(Near(Px(25, 25), {127, 127, 255, 255}, 3));
}

TEST_F(DrawTest, TexturedQuadShowsThePictureUprightAndFlipped) {
  auto texture = Texture::FromImage(test::Quadrants(8, 8));
  ASSERT_TRUE(texture);
  struct Case {
    bool flipX, flipY;
    test::Rgba topLeft, bottomRight;
  };
  // Unflipped, the picture has red and green on top, blue and yellow below. Flipping x brings
  // green to the top left, flipping y brings blue, and both bring yellow, so each combination
  // gives its own colour there.
  const Case cases[] = {{false, false, test::kRed, test::kYellow},
                        {true, false, test::kGreen, test::kBlue},
                        {false, true, test::kBlue, test::kGreen},
                        {true, true, test::kYellow, test::kRed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
    ctx().Clear(Color::Black());
    QuadDraw quad;
    quad.texture = texture.get();
    // The quad covers 20 to 60 both ways, so (25, 55) is near its upper left corner and (55, 25)
    // near its lower right.
    quad.local = {20, 20, 40, 40};
    quad.flipX = c.flipX;
    quad.flipY = c.flipY;
    ctx().DrawQuad(quad);
    EXPECT_TRUE(Near(Px(25, 55), c.topLeft));
    EXPECT_TRUE(Near(Px(55, 25), c.bottomRight));
    EXPECT_TRUE(Near(Px(10, 10), test::kBlack));
  }
}

TEST_F(DrawTest, SourceRectPicksPartOfTheTexture) {
  auto texture = Texture::FromImage(test::Quadrants(8, 8));
  QuadDraw quad;
  quad.texture = texture.get();
  quad.source = {4, 4, 4, 4};  // the bottom right quadrant (rows from the top)
  quad.local = {0, 0, 40, 40};
  ctx().DrawQuad(quad);
  // Four texels fill 40 pixels, 10 each. Points 2 pixels from the edge lie in the outer half of a
  // texel, where smoothing would mix in the next quadrant if sampling left the source rectangle.
  for (auto [x, y] : {std::pair{2, 2}, {37, 37}, {20, 20}}) EXPECT_TRUE(Near(Px(x, y), test::kYellow));
}

TEST_F(DrawTest, TintMultipliesTheTexture) {
  auto texture = Texture::FromImage(test::Solid(4, 4, test::kWhite));
  QuadDraw quad;
  quad.texture = texture.get();
  quad.local = {0, 0, 50, 50};
  quad.color = {1, 0.5f, 0, 1};
  ctx().DrawQuad(quad);
  EXPECT_TRUE(Near(Px(25, 25), {255, 127, 0, 255}, 3));
}

// Turned quads are filled by our own loop when the frame is a surface, and by SDL's triangles when it is
// not: both must put the picture in the same place.
class TurnedQuadTest : public DrawTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Returns the context for the path under test: the target's own for the fill loop, or a second
  // one on the same renderer, made without the surface, for SDL's triangles. Later calls in a test
  // return the same object, so a PushClip and its PopClip meet on one clip stack.
  DrawContext& Context() {
    if (GetParam()) return ctx();
    ctx().Flush();  // the fixture's clear lands before SDL's triangles
    if (!triangles_) triangles_.emplace(ctx().renderer(), ctx().rendererId(), ctx().width(), ctx().height());
    return *triangles_;
  }
  // Made on first use. Members of the derived fixture are destroyed before those of DrawTest, so
  // this context goes before target_, whose renderer it uses.
  std::optional<DrawContext> triangles_;
};

// Bool() supplies false and true, so each TEST_P of this fixture runs once per path.
INSTANTIATE_TEST_SUITE_P(Paths, TurnedQuadTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FillLoop" : "Triangles"; });

TEST_P(TurnedQuadTest, CornersLandWhereTheAffineSays) {
  auto texture = Texture::FromImage(test::Quadrants(8, 8));
  // Where each quadrant of the picture lands, by turn (anticlockwise): screen points around the centre.
  const std::pair<int, int> bottomLeft{35, 35}, topLeft{35, 65}, topRight{65, 65}, bottomRight{65, 35};
  struct Case {
    float degrees;
    std::pair<int, int> red, green, blue, yellow;
  };
  // A 90 degree anticlockwise turn takes an offset (x, y) to (-y, x). Red starts at (-15, 15) from
  // the centre and lands at (-15, -15), the bottom left. The rows for 270 and -90 are equal
  // because they are the same turn.
  const Case cases[] = {{0, topLeft, topRight, bottomLeft, bottomRight},
                        {90, bottomLeft, topLeft, bottomRight, topRight},
                        {180, bottomRight, bottomLeft, topRight, topLeft},
                        {270, topRight, bottomRight, topLeft, bottomLeft},
                        {-90, topRight, bottomRight, topLeft, bottomLeft}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << " degrees");
    Context().Clear(Color::Black());
    QuadDraw quad;
    quad.texture = texture.get();
    // The rectangle is centred on its own origin, so the turn is about the quad's middle; the
    // translation then puts that middle at (50, 50).
    quad.local = {-20, -20, 40, 40};
    quad.toScreen = Affine2::TRS({50, 50}, c.degrees, {1, 1});
    Context().DrawQuad(quad);
    EXPECT_TRUE(Near(Px(c.red.first, c.red.second), test::kRed));
    EXPECT_TRUE(Near(Px(c.green.first, c.green.second), test::kGreen));
    EXPECT_TRUE(Near(Px(c.blue.first, c.blue.second), test::kBlue));
    EXPECT_TRUE(Near(Px(c.yellow.first, c.yellow.second), test::kYellow));
    // This point is 25 above the centre and the quad reaches 20 at each of these turns, so it must
    // stay black.
    EXPECT_TRUE(Near(Px(50, 75), test::kBlack));
  }
}

TEST_P(TurnedQuadTest, ClipFillAndSourceRectHold) {
  // A 16 × 8 atlas: the left half red, the right half green. The quad shows only the left half, so no
  // green may bleed in along its edges.
  Image atlas = test::Solid(16, 8, test::kRed);
  for (int y = 0; y < 8; ++y)
    for (int x = 8; x < 16; ++x) atlas.rgba[(y * 16 + x) * 4] = 0, atlas.rgba[(y * 16 + x) * 4 + 1] = 255;
  auto texture = Texture::FromImage(std::move(atlas));
  QuadDraw quad;
  quad.texture = texture.get();
  quad.source = {0, 0, 8, 8};
  quad.local = {-30, -30, 60, 60};
  quad.toScreen = Affine2::TRS({50, 50}, 30, {1, 1});
  Context().PushClip({0, 0, 50, 100});  // the left half of the frame only
  Context().DrawQuad(quad);
  Context().PopClip();
  int red = 0, green = 0, right = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      test::Rgba p = test::ToRgba(Px(x, y));
      // The left half of the atlas has no green at all, so strong green in the frame can only come
      // from texels outside the source rectangle.
      if (p.g > 128) ++green;
      if (p.r > 128) ++red;
      if (x >= 50 && p.r > 0) ++right;
    }
  EXPECT_EQ(green, 0);
  EXPECT_EQ(right, 0);
  // The clip edge runs through the quad's centre, and a line through the centre halves a square at
  // any angle: 60 * 60 / 2 = 1800. The bounds leave 300 pixels either way for the edges.
  EXPECT_GT(red, 1500);  // about half of the 60 × 60 quad
  EXPECT_LT(red, 2100);
}

TEST_P(TurnedQuadTest, SolidTurnedQuadWithAlpha) {
  Context().Clear(Color::White());
  Context().FillQuad({-20, -20, 40, 40}, Affine2::TRS({50, 50}, 45, {1, 1}), {1, 0, 0, 0.5f});
  // The centre lies on both diagonals of the quad. If two triangles both painted their shared
  // edge, red would be blended twice and green would fall to about 64 instead of 127.
  EXPECT_TRUE(Near(Px(50, 50), {255, 127, 127, 255}, 3));
  EXPECT_TRUE(Near(Px(50, 76), {255, 127, 127, 255}, 3));
  EXPECT_TRUE(Near(Px(33, 33), test::kWhite));
}

TEST_F(DrawTest, TintHoldsOnCopiesAndTriangles) {
  // The same texture through the copy path (upright) and the triangle path (turned): a tint set for
  // one must not stay on the texture for the other.
  auto texture = Texture::FromImage(test::Solid(4, 4, test::kWhite));
  QuadDraw quad;
  quad.texture = texture.get();
  quad.local = {0, 0, 40, 40};
  quad.color = {1, 0, 0, 1};
  ctx().DrawQuad(quad);
  quad.color = Color::White();
  quad.local = {-10, -10, 20, 20};
  quad.toScreen = Affine2::TRS({70, 70}, 30, {1, 1});
  ctx().DrawQuad(quad);
  EXPECT_TRUE(Near(Px(20, 20), test::kRed));
  EXPECT_TRUE(Near(Px(70, 70), test::kWhite));
  quad.color = {0, 0, 1, 1};
  // With a turn of 0 the quad is upright again, so this draw checks the way back from triangles to
  // copies, with a third tint.
  quad.toScreen = Affine2::TRS({70, 20}, 0, {1, 1});
  ctx().DrawQuad(quad);
  EXPECT_TRUE(Near(Px(70, 20), test::kBlue));
}

TEST_F(DrawTest, FortyFiveDegreesLeavesTheBoxCornersEmpty) {
  auto texture = Texture::FromImage(test::Solid(4, 4, test::kWhite));
  QuadDraw quad;
  quad.texture = texture.get();
  quad.local = {-20, -20, 40, 40};
  quad.toScreen = Affine2::TRS({50, 50}, 45, {1, 1});
  ctx().DrawQuad(quad);
  // The diamond reaches 28 px from the centre along the axes, but not into the corners of the
  // unturned square.
  EXPECT_TRUE(Near(Px(50, 76), test::kWhite));
  EXPECT_TRUE(Near(Px(76, 50), test::kWhite));
  EXPECT_TRUE(Near(Px(24, 50), test::kWhite));
  // Both points are inside the unturned square, which spans 30 to 70, but their offsets add up to
  // 17 + 17 = 34, more than the 28 at which the diamond ends.
  EXPECT_TRUE(Near(Px(33, 33), test::kBlack));
  EXPECT_TRUE(Near(Px(67, 67), test::kBlack));
}

// One fill setting with sample points for both sides of its edge. In a quad of 100 pixels the
// fraction reads directly as pixels: 0.3 from the left ends at x 30, so x 28 is shown and x 32
// hidden.
struct FillCase {
  const char* name;
  Fill fill;
  std::vector<std::pair<int, int>> shown, hidden;  // points in a 0..100 quad
};

// Cases print as their names, so test names do not carry addresses.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillTest : public DrawTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, ShowsOnlyTheFilledPart) {
  QuadDraw quad;
  quad.local = {0, 0, 100, 100};
  // No texture is set, so the quad is plain white and a black sample means that the fill left it
  // out.
  quad.color = Color::White();
  quad.fill = GetParam().fill;
  ctx().DrawQuad(quad);
  for (auto [x, y] : GetParam().shown) EXPECT_TRUE(Near(Px(x, y), test::kWhite)) << x << "," << y;
  for (auto [x, y] : GetParam().hidden) EXPECT_TRUE(Near(Px(x, y), test::kBlack)) << x << "," << y;
}

// Radial fractions are parts of 360 degrees. 0.375 is 135 degrees: from the bottom, 90 reach the
// right side and 45 more go up. 0.95 clockwise from the right leaves a gap of 18 degrees just
// above the right axis, where (95, 53) lies at about 4 degrees. A fraction of 0 must draw nothing,
// not even a thin line at the edge.
INSTANTIATE_TEST_SUITE_P(
    Methods, FillTest,
    ::testing::Values(FillCase{"HorizontalLeft",
                               {FillMethod::Horizontal, 0.3f, FillOrigin::Left},
                               {{5, 50}, {28, 90}},
                               {{32, 50}, {90, 10}}},
                      FillCase{"HorizontalRight",
                               {FillMethod::Horizontal, 0.3f, FillOrigin::Right},
                               {{95, 50}, {72, 10}},
                               {{68, 50}, {5, 5}}},
                      FillCase{"VerticalBottom",
                               {FillMethod::Vertical, 0.5f, FillOrigin::Bottom},
                               {{50, 5}, {10, 48}},
                               {{50, 52}, {90, 95}}},
                      FillCase{"VerticalTop",
                               {FillMethod::Vertical, 0.25f, FillOrigin::Top},
                               {{50, 95}, {5, 77}},
                               {{50, 73}, {50, 5}}},
                      // A quarter clockwise from the top: the top right quadrant.
                      FillCase{"RadialQuarterFromTop",
                               {FillMethod::Radial360, 0.25f, FillOrigin::RadialTop, true},
                               {{75, 75}, {55, 95}, {95, 55}},
                               {{25, 75}, {25, 25}, {75, 25}}},
                      // Three eighths anticlockwise from the bottom: the bottom right quadrant and the lower
                      // half of the top right.
                      FillCase{"RadialAnticlockwiseFromBottom",
                               {FillMethod::Radial360, 0.375f, FillOrigin::RadialBottom, false},
                               {{75, 25}, {95, 60}},
                               {{25, 25}, {25, 75}, {60, 95}}},
                      FillCase{"RadialAlmostFull",
                               {FillMethod::Radial360, 0.95f, FillOrigin::RadialRight, true},
                               {{25, 25}, {25, 75}, {75, 75}, {95, 40}},
                               {{95, 53}}},
                      FillCase{
                          "Empty", {FillMethod::Horizontal, 0, FillOrigin::Left}, {}, {{1, 1}, {50, 50}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawTest, ClipsNestAndPop) {
  ctx().PushClip({10, 10, 50, 50});
  ctx().PushClip({40, 40, 50, 50});  // the intersection is 40..60
  ASSERT_TRUE(ctx().clip());
  // The first clip spans 10 to 60 and the second 40 to 90. Pushing stores their overlap, so an
  // inner clip can narrow the outer one but not widen it.
  EXPECT_EQ(*ctx().clip(), (Rect{40, 40, 20, 20}));
  ctx().FillRect({0, 0, 100, 100}, Color::White());
  EXPECT_TRUE(Near(Px(50, 50), test::kWhite));
  EXPECT_TRUE(Near(Px(30, 30), test::kBlack));
  EXPECT_TRUE(Near(Px(65, 65), test::kBlack));
  // Popping brings back the outer clip, not the whole frame: (30, 30) can be painted again while
  // (5, 5) is still shut out.
  ctx().PopClip();
  ctx().FillRect({0, 0, 100, 100}, {1, 0, 0, 1});
  EXPECT_TRUE(Near(Px(30, 30), test::kRed));
  EXPECT_TRUE(Near(Px(5, 5), test::kBlack));
  ctx().PopClip();
  // An empty optional means no clipping at all, unlike a clip with no area.
  EXPECT_FALSE(ctx().clip());
  ctx().FillRect({0, 0, 10, 10}, {0, 0, 1, 1});
  EXPECT_TRUE(Near(Px(5, 5), test::kBlue));
}

TEST_F(DrawTest, DisjointClipsDrawNothing) {
  ctx().PushClip({0, 0, 10, 10});
  ctx().PushClip({50, 50, 10, 10});
  // The two clips do not overlap. If their empty intersection were taken for "no clip", this would
  // paint the whole frame white.
  ctx().FillRect({0, 0, 100, 100}, Color::White());
  ctx().PopClip();
  ctx().PopClip();
  for (auto [x, y] : {std::pair{5, 5}, {55, 55}}) EXPECT_TRUE(Near(Px(x, y), test::kBlack));
}

TEST_F(DrawTest, UnbalancedPopIsReportedNotFatal) {
  LogCapture log;
  // Nothing was pushed, so the stack is empty; the call must log and return without touching it.
  ctx().PopClip();
  EXPECT_TRUE(log.Contains("PopClip"));
}

TEST_F(DrawTest, SlicedSpriteKeepsItsCorners) {
  // A 12×12 picture: a 4-pixel red frame around a green middle.
  Image image = test::Solid(12, 12, test::kRed);
  for (int y = 4; y < 8; ++y)
    for (int x = 4; x < 8; ++x) {
      // Each pixel is four bytes, so p points at the red byte of texel (x, y) and p[1] is its
      // green.
      uint8_t* p = &image.rgba[(y * 12 + x) * 4];
      p[0] = 0;
      p[1] = 255;
    }
  auto sprite = Sprite::Whole(Texture::FromImage(std::move(image)));
  // Smoothing would mix red and green where the slices meet, and the samples close to those
  // borders would match neither colour.
  sprite->texture->SetSmooth(false);
  sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 4;
  // With 4 pixel borders kept, the 80 × 40 rectangle has a 72 × 32 middle. Plain stretching would
  // make the bottom edge 4 * 40 / 12, about 13 pixels thick, and (40, 6) would be red.
  ctx().DrawSpriteInRect(*sprite, {0, 0, 80, 40}, {}, Color::White(), {}, true, 1);
  EXPECT_TRUE(Near(Px(2, 2), test::kRed));
  EXPECT_TRUE(Near(Px(40, 2), test::kRed));    // bottom edge stays 4 px thick
  EXPECT_TRUE(Near(Px(40, 6), test::kGreen));  // the middle stretches
  EXPECT_TRUE(Near(Px(77, 38), test::kRed));
  EXPECT_TRUE(Near(Px(70, 20), test::kGreen));
}

TEST_F(DrawTest, ChangedRowsAreUploadedAloneBeforeTheNextDraw) {
  auto texture = Texture::Blank(10, 10);
  ASSERT_TRUE(texture);
  texture->SetSmooth(false);
  QuadDraw quad;
  quad.texture = texture.get();
  quad.local = {0, 0, 100, 100};
  ctx().DrawQuad(quad);
  EXPECT_EQ(texture->lastUploadRows(), 10);  // the first draw uploads everything
  EXPECT_TRUE(Near(Px(50, 50), test::kBlack));

  // Paint row 2 (from the top) opaque white: screen rows 70..79.
  Image& px = texture->mutablePixels();
  // A row is 10 texels of 4 bytes, so row 2 is bytes 80 to 119.
  std::fill(px.rgba.begin() + 2 * 10 * 4, px.rgba.begin() + 3 * 10 * 4, uint8_t{255});
  // Takes the first changed row and the number of rows. The texture then has one row to send, not
  // ten.
  texture->MarkDirty(2, 1);
  ctx().DrawQuad(quad);
  EXPECT_EQ(texture->lastUploadRows(), 1);
  EXPECT_TRUE(Near(Px(50, 75), test::kWhite));
  // Screen rows 60 to 69 show texture row 3, which was not painted, so a row written one place too
  // low would be seen here.
  EXPECT_TRUE(Near(Px(50, 65), test::kBlack));

  ctx().DrawQuad(quad);
  // The draw before used up the dirty mark, so an unchanged texture costs no upload.
  EXPECT_EQ(texture->lastUploadRows(), 0);
}

TEST_F(DrawTest, TextureOutlivesItsRenderer) {
  auto texture = Texture::FromImage(test::Solid(2, 2, test::kGreen));
  QuadDraw quad;
  quad.texture = texture.get();
  quad.local = {0, 0, 10, 10};
  ctx().DrawQuad(quad);
  // The old renderer is destroyed before the new one is made, so the new one could even get the
  // same address. A copy recognised by that pointer alone would wrongly pass for a current one.
  target_.reset();  // the renderer and its copy go
  target_ = OffscreenTarget::Create(20, 20);
  ctx().Clear(Color::Black());
  ctx().DrawQuad(quad);
  EXPECT_TRUE(Near(Px(5, 5), test::kGreen));
  // The texels our fill loops read belong to the texture, not the renderer: nothing is copied again.
  EXPECT_EQ(texture->lastUploadRows(), 0);
  // A triangle list still takes the new renderer's own copy of the whole picture.
  const Vertex corners[] = {
      {{0, 0}, Color::White(), {0, 1}}, {{10, 0}, Color::White(), {1, 1}}, {{0, 10}, Color::White(), {0, 0}}};
  // The texture has two rows, so 2 means all of it. The second coordinate of each uv pair runs
  // from the top: screen corner (0, 0) takes (0, 1), the picture's bottom left.
  ctx().DrawGeometry(texture.get(), corners);
  EXPECT_EQ(texture->lastUploadRows(), 2);
}

TEST(TextureTest, RefusesBadPictures) {
  LogCapture log;
  // Ten bytes cannot hold 4 × 4 texels of 4 bytes, which take 64. Like the refusals below, it
  // gives null and a log line, not an exception.
  EXPECT_EQ(Texture::FromImage(Image{4, 4, std::vector<uint8_t>(10)}), nullptr);
  EXPECT_EQ(Texture::FromImage(Image{}), nullptr);
  EXPECT_EQ(Texture::Blank(0, 5), nullptr);
  EXPECT_EQ(Texture::FromSurface(nullptr), nullptr);
  EXPECT_GE(log.Lines(), 4);
}

TEST(OverlayPassesTest, DrawInOrderAndCanBeRemoved) {
  // The passes are kept in shared static state, so leftovers from another test would add to the
  // trace.
  OverlayPasses::Clear();
  std::string trace;
  auto target = OffscreenTarget::Create(4, 4);
  int late = OverlayPasses::Add(10, [&](DrawContext&) { trace += "late "; });
  OverlayPasses::Add(-5, [&](DrawContext&) { trace += "early "; });
  // Lower orders draw first and equal orders keep the sequence in which they were added, so this
  // pass follows "late". Remove takes the number Add returned, which leaves the other pass of
  // order 10 in place.
  OverlayPasses::Add(10, [&](DrawContext&) { trace += "late2 "; });
  OverlayPasses::DrawAll(target->context());
  EXPECT_EQ(trace, "early late late2 ");
  trace.clear();
  OverlayPasses::Remove(late);
  OverlayPasses::DrawAll(target->context());
  EXPECT_EQ(trace, "early late2 ");
  // The passes hold references to the local trace; left registered, they would write to a dead
  // string the next time passes are drawn.
  OverlayPasses::Clear();
}

TEST(OffscreenTargetTest, ReadRefusesRectanglesOutsideTheFrame) {
  auto target = OffscreenTarget::Create(10, 10);
  LogCapture log;
  // Refused because 5 + 10 = 15 passes the right edge at 10. The next two have no width and a
  // negative x.
  EXPECT_FALSE(target->Read({5, 5, 10, 2}));
  EXPECT_FALSE(target->Read({0, 0, 0, 3}));
  EXPECT_FALSE(target->Read({-1, 0, 3, 3}));
  // One line per refusal, no more.
  EXPECT_EQ(log.Lines(), 3);
  // Ends at x 6 and y 8, inside the frame. Width and height differ, so swapping them would be
  // noticed.
  auto ok = target->Read({2, 3, 4, 5});
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->width, 4);
  EXPECT_EQ(ok->height, 5);
  EXPECT_TRUE(ok->Valid());
}

}  // namespace
}  // namespace engine
