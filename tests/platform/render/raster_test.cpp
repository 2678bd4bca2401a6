// The fill loops against a plain reference: a bilinear filter over premultiplied texels written out in
// floating point, and the same frame drawn on one thread and on several.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/render/draw.h"
#include "platform/render/raster.h"
#include "render_fixture.h"

namespace engine {
namespace {

// A picture with a transparent margin, a fully transparent row and column inside, soft alpha elsewhere,
// so the visible-extent shortcuts and the filter's edges are both exercised.
Image Patchy(int w, int h, uint32_t seed) {
  std::mt19937 random(seed);
  Image image = test::Solid(w, h, {0, 0, 0, 0});
  for (int y = 2; y < h - 1; ++y) {
    for (int x = 3; x < w - 2; ++x) {
      if (y == h / 2 || x == w / 3) continue;
      uint8_t* p = &image.rgba[(static_cast<size_t>(y) * w + x) * 4];
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(random() & 0xFF);
      p[3] = (x + y) % 5 == 0 ? 255 : static_cast<uint8_t>(random() & 0xFF);
    }
  }
  return image;
}

struct Premul {
  double r, g, b, a;
};

Premul Texel(const Image& image, int x, int y) {
  x = std::clamp(x, 0, image.width - 1);
  y = std::clamp(y, 0, image.height - 1);
  const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
  double a = p[3] / 255.0;
  return {p[0] / 255.0 * a, p[1] / 255.0 * a, p[2] / 255.0 * a, a};
}

// The colour a filtered draw of `image` should leave over opaque black at texel point (u, v).
test::Rgba Reference(const Image& image, double u, double v) {
  double su = u - 0.5, sv = v - 0.5;
  int x = static_cast<int>(std::floor(su)), y = static_cast<int>(std::floor(sv));
  double fx = su - x, fy = sv - y;
  Premul p[4] = {Texel(image, x, y), Texel(image, x + 1, y), Texel(image, x, y + 1),
                 Texel(image, x + 1, y + 1)};
  auto mix = [&](auto field) {
    double top = (p[0].*field) * (1 - fx) + (p[1].*field) * fx;
    double bottom = (p[2].*field) * (1 - fx) + (p[3].*field) * fx;
    return top * (1 - fy) + bottom * fy;
  };
  auto byte = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return {byte(mix(&Premul::r)), byte(mix(&Premul::g)), byte(mix(&Premul::b)), 255};
}

class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test compares two ways of drawing; a quad reused from the other's draw would make them
    // agree whatever the loops do. The test of the reuse turns it on itself.
    raster::ForgetUnchangedQuads();
    raster::SetReuseUnchangedQuads(false);
    target_ = OffscreenTarget::Create(kSize, kSize);
    ASSERT_NE(target_, nullptr);
    target_->context().Clear(Color::Black());
  }
  void TearDown() override {
    raster::SetThreadCount(defaultThreads_);
    raster::SetSkipHiddenPixels(true);
    raster::SetWideSpans(true);
    raster::SetAvx2Spans(true);
    raster::SetNarrowTurnedRows(true);
    raster::SetCopyRows(true);
    raster::SetReuseUnchangedQuads(true);
    raster::ForgetUnchangedQuads();
  }

  static constexpr int kSize = 160;
  std::unique_ptr<OffscreenTarget> target_;
  int defaultThreads_ = raster::ThreadCount();
};

// Screen-aligned and quarter-turned quads take different loops; both must be the textbook filter.
TEST_F(RasterTest, FilteredQuadsMatchTheReference) {
  const Image image = Patchy(23, 17, 7);
  auto texture = Texture::FromImage(image);
  struct Case {
    const char* name;
    float degrees;
    bool flipX;
  };
  for (const Case& c :
       {Case{"upright", 0, false}, Case{"upright flipped", 0, true}, Case{"quarter turn", 90, false}}) {
    SCOPED_TRACE(c.name);
    target_->context().Clear(Color::Black());
    // 23 × 17 texels magnified to 115 × 85 pixels about (80, 80).
    QuadDraw quad;
    quad.texture = texture.get();
    quad.local = {-57, -42, 115, 85};  // whole pixels, so the upright snap changes nothing
    quad.toScreen = Affine2::TRS({80, 80}, c.degrees, {1, 1});
    quad.flipX = c.flipX;
    target_->context().DrawQuad(quad);
    const Affine2 toLocal = quad.toScreen.Inverse();
    int worst = 0;
    for (int py = 0; py < kSize; py += 3) {
      for (int px = 0; px < kSize; px += 3) {
        Vec2 local = toLocal.Apply({px + 0.5f, py + 0.5f});
        double fx = (local.x - quad.local.x) / quad.local.w, fy = (local.y - quad.local.y) / quad.local.h;
        // Pixels on the quad's border may fall either way; the inside and the outside may not.
        if (std::fabs(fx) < 0.02 || std::fabs(fx - 1) < 0.02 || std::fabs(fy) < 0.02 ||
            std::fabs(fy - 1) < 0.02)
          continue;
        test::Rgba expected = test::kBlack;
        if (fx > 0 && fx < 1 && fy > 0 && fy < 1) {
          if (c.flipX) fx = 1 - fx;
          expected = Reference(image, fx * image.width, (1 - fy) * image.height);
        }
        test::Rgba actual = test::ToRgba(target_->PixelAt(px, py));
        worst = std::max({worst, std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                          std::abs(actual.b - expected.b)});
        ASSERT_TRUE(test::Near(actual, expected, 3)) << "at " << px << "," << py;
      }
    }
    EXPECT_LE(worst, 3);
  }
}

TEST_F(RasterTest, ThreadsDrawTheSameFrameAsOne) {
  std::vector<std::shared_ptr<Texture>> textures;
  for (uint32_t seed = 1; seed <= 4; ++seed) textures.push_back(Texture::FromImage(Patchy(31, 29, seed)));
  auto drawScene = [&] {
    DrawContext& ctx = target_->context();
    ctx.Clear({0.2f, 0.3f, 0.4f, 1});
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < 40; ++i) {
      QuadDraw quad;
      quad.texture = i % 7 == 6 ? nullptr : textures[i % textures.size()].get();
      quad.local = {-60, -40, 120 * (0.5f + unit(random)), 80 * (0.5f + unit(random))};
      float degrees = i % 3 == 0 ? unit(random) * 360 : 0;
      quad.toScreen = Affine2::TRS({unit(random) * kSize, unit(random) * kSize}, degrees, {1, 1});
      quad.color = {1, i % 4 == 1 ? 0.5f : 1, 1, i % 2 ? 0.6f : 1};
      if (i % 5 == 2) ctx.PushClip({20, 30, 90, 70});
      ctx.DrawQuad(quad);
      if (i % 5 == 2) ctx.PopClip();
    }
    return target_->Read({0, 0, kSize, kSize});
  };
  raster::SetThreadCount(1);
  std::optional<Image> one = drawScene();
  raster::SetThreadCount(4);
  ASSERT_EQ(raster::ThreadCount(), 4);
  std::optional<Image> four = drawScene();
  ASSERT_TRUE(one && four);
  EXPECT_TRUE(one->rgba == four->rgba);
}

// Opaque quads over others: skipping what they hide must not change a byte. The pictures have opaque
// middles, soft and transparent edges and holes, and some quads are scaled, flipped, tinted or clipped.
TEST_F(RasterTest, SkippingHiddenPixelsLeavesTheSameFrame) {
  auto picture = [](int w, int h, uint32_t seed) {
    Image image = Patchy(w, h, seed);
    for (int y = h / 4; y < 3 * h / 4; ++y)
      for (int x = w / 5; x < 4 * w / 5; ++x) image.rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] = 255;
    return Texture::FromImage(std::move(image));
  };
  std::vector<std::shared_ptr<Texture>> textures{picture(40, 30, 3), picture(17, 25, 4), picture(64, 64, 5)};
  textures[1]->SetSmooth(false);
  auto drawScene = [&] {
    DrawContext& ctx = target_->context();
    ctx.Clear({0.1f, 0.1f, 0.1f, 1});
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < 60; ++i) {
      if (i == 30) ctx.Clear({0.5f, 0.2f, 0.1f, 0.5f});  // a clear in the middle hides all before it
      QuadDraw quad;
      quad.texture = i % 9 == 8 ? nullptr : textures[i % textures.size()].get();
      quad.local = {-50, -40, 100 * (0.3f + unit(random)), 80 * (0.3f + unit(random))};
      const float degrees = i % 4 == 3 ? unit(random) * 360 : 0;
      quad.toScreen = Affine2::TRS({unit(random) * kSize, unit(random) * kSize}, degrees, {1, 1});
      quad.color = {1, i % 5 == 1 ? 0.4f : 1, 1, i % 3 == 2 ? 0.7f : 1};
      quad.flipX = i % 7 == 3;
      if (i % 6 == 4) ctx.PushClip({30, 20, 80, 90});
      ctx.DrawQuad(quad);
      if (i % 6 == 4) ctx.PopClip();
    }
    return target_->Read({0, 0, kSize, kSize});
  };
  for (int threads : {1, 3}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    raster::SetThreadCount(threads);
    raster::SetSkipHiddenPixels(false);
    std::optional<Image> everything = drawScene();
    raster::SetSkipHiddenPixels(true);
    std::optional<Image> skipping = drawScene();
    ASSERT_TRUE(everything && skipping);
    EXPECT_TRUE(everything->rgba == skipping->rgba);
  }
}

// Quads filled four pixels at a time must match the pixel-by-pixel loops to the bit: upright, slightly
// and much turned, scaled up and down, flipped, over the source's clamped edges, spans of every length.
TEST_F(RasterTest, WideSpansLeaveTheSameFrame) {
  // Drawn art as well as noise: flat blocks of colour, one half clear, on a transparent ground.
  Image blocks = test::Solid(48, 40, {0, 0, 0, 0});
  for (int y = 4; y < 36; ++y) {
    for (int x = 3; x < 45; ++x) {
      uint8_t* p = &blocks.rgba[(static_cast<size_t>(y) * blocks.width + x) * 4];
      const int block = x / 9 + y / 11;
      p[0] = static_cast<uint8_t>(40 * block);
      p[1] = static_cast<uint8_t>(200 - 30 * block);
      p[2] = 90;
      p[3] = block % 3 == 2 ? 128 : 255;
    }
  }
  std::vector<std::shared_ptr<Texture>> textures{Texture::FromImage(Patchy(37, 23, 7)),
                                                 Texture::FromImage(Patchy(64, 80, 8)),
                                                 Texture::FromImage(std::move(blocks))};
  auto drawScene = [&] {
    DrawContext& ctx = target_->context();
    ctx.Clear({0.3f, 0.1f, 0.2f, 0.6f});
    std::mt19937 random(21);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < 50; ++i) {
      QuadDraw quad;
      quad.texture = textures[(i / 3) % textures.size()].get();
      const float size = i % 5 == 0 ? 0.3f : 0.6f + 2 * unit(random);
      quad.local = {-40, -30, 80 * size, 60 * size};
      const float turn = unit(random);
      const float degrees = i % 3 == 0 ? turn * 4 - 2 : i % 3 == 1 ? 0 : turn * 360;
      quad.toScreen = Affine2::TRS({unit(random) * kSize, unit(random) * kSize}, degrees, {1, 1});
      // Some half clear, some coloured: the loops for each kind of tint.
      quad.color = {i % 5 == 1 ? 0.6f : 1, 1, i % 5 == 1 ? 0.3f : 1, i % 7 == 3 ? 0.5f : 1};
      quad.flipX = i % 4 == 1;
      quad.flipY = i % 6 == 2;
      ctx.DrawQuad(quad);
    }
    return target_->Read({0, 0, kSize, kSize});
  };
  raster::SetWideSpans(false);
  std::optional<Image> narrow = drawScene();
  raster::SetWideSpans(true);
  std::optional<Image> wide = drawScene();
  ASSERT_TRUE(narrow && wide);
  EXPECT_TRUE(narrow->rgba == wide->rgba);
}

// Pictures drawn at one texel a pixel take the nearest texel; four pixels at a time they must match
// the pixel-by-pixel loop to the bit too: tinted, half clear, flipped, and cut by the screen's edges.
TEST_F(RasterTest, OneToOneWideSpansLeaveTheSameFrame) {
  std::vector<std::shared_ptr<Texture>> textures{Texture::FromImage(Patchy(37, 23, 7)),
                                                 Texture::FromImage(Patchy(64, 80, 8)),
                                                 Texture::FromImage(Patchy(5, 3, 9))};
  auto drawScene = [&] {
    DrawContext& ctx = target_->context();
    ctx.Clear({0.3f, 0.1f, 0.2f, 0.6f});
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < 40; ++i) {
      QuadDraw quad;
      quad.texture = textures[i % textures.size()].get();
      const float w = static_cast<float>(quad.texture->width()), h = static_cast<float>(quad.texture->height());
      quad.local = {-w / 2, -h / 2, w, h};
      // Whole pixels, a few half way over the screen's edges.
      const float x = std::round(unit(random) * (kSize + 40) - 20), y = std::round(unit(random) * (kSize + 40) - 20);
      quad.toScreen = Affine2::TRS({x + (quad.texture->width() % 2 ? 0.5f : 0), y + (quad.texture->height() % 2 ? 0.5f : 0)},
                                   0, {1, 1});
      quad.color = {i % 5 == 1 ? 0.6f : 1, 1, i % 5 == 1 ? 0.3f : 1, i % 7 == 3 ? 0.5f : 1};
      quad.flipX = i % 4 == 1;
      quad.flipY = i % 6 == 2;
      ctx.DrawQuad(quad);
    }
    return target_->Read({0, 0, kSize, kSize});
  };
  raster::SetWideSpans(false);
  std::optional<Image> narrow = drawScene();
  raster::SetWideSpans(true);
  std::optional<Image> wide = drawScene();
  ASSERT_TRUE(narrow && wide);
  EXPECT_TRUE(narrow->rgba == wide->rgba);
  // The pictures were drawn: the frame is not the clear colour alone.
  const std::vector<uint8_t> first(wide->rgba.begin(), wide->rgba.begin() + 4);
  bool varied = false;
  for (std::size_t i = 0; i + 4 <= wide->rgba.size() && !varied; i += 4)
    varied = !std::equal(first.begin(), first.end(), wide->rgba.begin() + static_cast<long>(i));
  EXPECT_TRUE(varied);
}

// Slightly turned parts with wide transparent margins (a head while the character sways), steeper turns,
// parts of a sheet (so the clamp at the source's edge is inside the picture), pictures narrower than
// eight texels, every kind of tint, partly off the frame.
Image Oval(int w, int h, uint32_t seed) {
  std::mt19937 random(seed);
  Image image = test::Solid(w, h, {0, 0, 0, 0});
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
      const double r = dx * dx / 0.16 + dy * dy / 0.1;
      if (r > 1) continue;
      uint8_t* p = &image.rgba[(static_cast<size_t>(y) * w + x) * 4];
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(random() & 0xFF);
      p[3] = r < 0.7 ? 255 : static_cast<uint8_t>(random() & 0xFF);
    }
  }
  return image;
}

std::optional<Image> DrawTurnedParts(OffscreenTarget& target, const std::vector<std::shared_ptr<Texture>>& textures,
                                     int frame = 0) {
  DrawContext& ctx = target.context();
  ctx.Clear({0.4f, 0.3f, 0.2f, 1});
  std::mt19937 random(31);
  std::uniform_real_distribution<float> unit(0, 1);
  const float size = static_cast<float>(target.width());
  for (int i = 0; i < 48; ++i) {
    QuadDraw quad;
    const Texture* texture = textures[i % textures.size()].get();
    quad.texture = texture;
    if (i % 6 == 5 || i % 16 == 15) {  // a part of the sheet, not touching its edges
      quad.source = {3, 2, static_cast<float>(texture->width() - 7), static_cast<float>(texture->height() - 5)};
    }
    const float scale = 0.4f + 2.2f * unit(random);
    quad.local = {-45 * scale, -35 * scale, 90 * scale, 70 * scale};
    const float turn = unit(random) - 0.5f;
    const float sway = std::sin(0.7f * frame + static_cast<float>(i));
    const float degrees = i % 4 == 3 ? 360 * turn : i % 4 == 2 ? 8 * turn : 0.6f * turn + 0.3f * sway;
    quad.toScreen = Affine2::TRS({(unit(random) * 1.2f - 0.1f) * size, (unit(random) * 1.2f - 0.1f) * size},
                                 degrees, {1, 1});
    quad.color = {i % 5 == 1 ? 0.6f : 1, 1, i % 5 == 1 ? 0.3f : 1, i % 7 == 3 ? 0.5f : 1};
    quad.flipX = i % 4 == 1;
    quad.flipY = i % 6 == 2;
    if (i % 8 == 7) {  // one texel a pixel, upright, untinted (a part of the sheet every other time)
      const float w = quad.source.w > 0 ? quad.source.w : static_cast<float>(texture->width());
      const float h = quad.source.h > 0 ? quad.source.h : static_cast<float>(texture->height());
      quad.local = {-std::floor(w / 2), -std::floor(h / 2), w, h};
      quad.toScreen = Affine2::TRS({std::floor(quad.toScreen.tx), std::floor(quad.toScreen.ty)}, 0, {1, 1});
      quad.color = Color::White();
      quad.flipX = quad.flipY = false;
    }
    ctx.DrawQuad(quad);
  }
  return target.Read({0, 0, size, size});
}

// Each way of drawing quads faster against the loops it stands in for, to the bit.
TEST_F(RasterTest, FasterLoopsLeaveTheSameFrame) {
  std::vector<std::shared_ptr<Texture>> textures{
      Texture::FromImage(Oval(96, 120, 1)), Texture::FromImage(Patchy(37, 23, 2)),
      Texture::FromImage(Oval(60, 40, 3)), Texture::FromImage(Patchy(6, 30, 4))};
  struct Case {
    const char* name;
    bool (*set)(bool);  // returns false when the way is not available here
  };
  const Case cases[] = {
      {"eight pixels at a time", [](bool on) { return raster::SetAvx2Spans(on); }},
      {"rows narrowed to their visible texels",
       [](bool on) {
         raster::SetNarrowTurnedRows(on);
         return true;
       }},
      {"copies blending rows of texels",
       [](bool on) {
         raster::SetCopyRows(on);
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.set(true)) {
      std::printf("[ NOTE     ] %s: not on this processor\n", c.name);
      continue;
    }
    for (int threads : {1, 3}) {
      SCOPED_TRACE(testing::Message() << threads << " threads");
      raster::SetThreadCount(threads);
      c.set(false);
      std::optional<Image> before = DrawTurnedParts(*target_, textures);
      c.set(true);
      std::optional<Image> after = DrawTurnedParts(*target_, textures);
      ASSERT_TRUE(before && after);
      EXPECT_TRUE(before->rgba == after->rgba);
    }
  }
}

// Quads drawn again unchanged blend what they drew before; frame after frame that must be what drawing
// them anew gives: while some stand still, others sway, a picture's pixels change under a quad that
// stays put, a tint and a clip change, and a quad is drawn twice in a frame.
TEST_F(RasterTest, ReusedQuadsLeaveTheSameFrames) {
  std::vector<std::shared_ptr<Texture>> textures{Texture::FromImage(Oval(96, 120, 5)),
                                                 Texture::FromImage(Patchy(64, 48, 6))};
  std::shared_ptr<Texture> painted = Texture::FromImage(Oval(50, 50, 7));
  auto drawFrame = [&](int frame) {
    // The painted picture changes every other frame, by its rows 10–19.
    Image& pixels = painted->mutablePixels();
    for (int y = 10; y < 20; ++y) {
      for (int x = 0; x < pixels.width; ++x) {
        uint8_t* p = &pixels.rgba[(static_cast<size_t>(y) * pixels.width + x) * 4];
        p[0] = static_cast<uint8_t>(40 * (frame / 2) + x);
        p[3] = 255;
      }
    }
    painted->MarkDirty(10, 10);
    std::optional<Image> parts = DrawTurnedParts(*target_, textures, frame);  // some sway, most stand
    DrawContext& ctx = target_->context();
    QuadDraw still;
    still.texture = painted.get();
    still.local = {-60, -50, 120, 100};
    still.toScreen = Affine2::TRS({70, 90}, 0, {1, 1});
    still.color = {1, 1, 1, frame >= 4 ? 0.8f : 1};  // the tint changes once
    if (frame == 5) ctx.PushClip({10, 10, 100, 120});
    ctx.DrawQuad(still);
    if (frame == 5) ctx.PopClip();
    QuadDraw twice;
    twice.texture = textures[1].get();
    twice.local = {-50, -40, 100, 80};
    twice.toScreen = Affine2::TRS({100, 60}, 2, {1, 1});
    twice.color = {1, 1, 1, 0.6f};
    ctx.DrawQuad(twice);
    if (frame > 0) ctx.DrawQuad(twice);  // twice from the frame that remembers it
    return target_->Read({0, 0, kSize, kSize});
  };
  for (int threads : {1, 3}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    raster::SetThreadCount(threads);
    raster::ForgetUnchangedQuads();
    const uint64_t reusedBefore = raster::ReuseStats().reused;
    for (int frame = 0; frame < 8; ++frame) {
      SCOPED_TRACE(testing::Message() << "frame " << frame);
      raster::SetReuseUnchangedQuads(false);
      std::optional<Image> anew = drawFrame(frame);
      raster::SetReuseUnchangedQuads(true);
      std::optional<Image> reused = drawFrame(frame);
      ASSERT_TRUE(anew && reused);
      EXPECT_TRUE(anew->rgba == reused->rgba);
    }
    // The comparison means something only if quads were in fact reused: the still ones, from the
    // third frame on.
    EXPECT_GT(raster::ReuseStats().reused - reusedBefore, 5 * 20u);
    EXPECT_GT(raster::ReuseStats().remembered, 0u);
  }
}

TEST(RasterExtentTest, RowsKnowWhereTheirVisibleTexelsAre) {
  const uint32_t row[] = {0, 0, 0x01000000u, 0, 0xFF102030u, 0, 0};
  int32_t begin = -1, end = -1;
  raster::RowExtent(row, 7, begin, end);
  EXPECT_EQ(begin, 2);
  EXPECT_EQ(end, 5);
  const uint32_t empty[] = {0, 0, 0};
  raster::RowExtent(empty, 3, begin, end);
  EXPECT_GE(begin, end);
  // The longest run of opaque texels: the later, longer one wins over the first.
  const uint32_t runs[] = {0xFF000000u, 0x80000000u, 0xFF010203u, 0xFFFFFFFFu, 0xFF000000u, 0x7F000000u};
  raster::RowOpaqueRun(runs, 6, begin, end);
  EXPECT_EQ(begin, 2);
  EXPECT_EQ(end, 5);
  raster::RowOpaqueRun(empty, 3, begin, end);
  EXPECT_GE(begin, end);
}

TEST(RasterPremultiplyTest, ScalesColourByAlpha) {
  const uint8_t rgba[] = {255, 128, 0, 255, 255, 255, 255, 0, 200, 100, 50, 128};
  uint32_t argb[3];
  raster::Premultiply(rgba, argb, 3);
  EXPECT_EQ(argb[0], 0xFFFF8000u);
  EXPECT_EQ(argb[1], 0u);  // transparent is all zero, whatever its colour
  EXPECT_EQ(argb[2], (128u << 24) | (100u << 16) | (50u << 8) | 25u);
}

}  // namespace
}  // namespace engine
