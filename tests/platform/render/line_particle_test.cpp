/*
 * Checks line strips and particle systems by what they leave on screen or in their particle list.
 * The line tests build a renderer through a fixture helper, draw a frame and probe single pixels.
 * The view puts 40 pixels to a world unit with the origin at pixel (100, 200) and y growing
 * upwards, so world (-2, 0) is pixel (20, 200). The particle tests mostly step the world in fixed
 * 1/60 s updates and count what is alive, so rates and lifetimes translate directly into frame
 * counts.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "render_fixture.h"

namespace engine {
namespace {
using test::Near;

// A texture red on the left half, green on the right.
std::shared_ptr<Texture> RedGreen() {
  constexpr int w = 8, h = 4;
  Image image = test::Solid(w, h, test::kRed);
  // Only red and green are rewritten, for columns 4 to 7; blue and alpha keep the values of the
  // solid fill.
  for (int y = 0; y < h; ++y)
    for (int x = w / 2; x < w; ++x) {
      image.rgba[(y * w + x) * 4] = 0;
      image.rgba[(y * w + x) * 4 + 1] = 255;
    }
  return Texture::FromImage(std::move(image));
}

class LineRendererTest : public test::WorldFixture {
 protected:
  void TearDown() override {
    // Shared materials are looked up by name and outlive a single line, so a texture or offset set
    // on one here would otherwise show up in a later test that asks for the same name.
    LineMaterial::ClearShared();
    WorldFixture::TearDown();
  }
  LineRenderer* Line(std::vector<Vec3> points, float width = 1) {
    auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
    line->SetPositions(std::move(points));
    line->SetWidth(width);
    return line;
  }
};

TEST_F(LineRendererTest, StripCoversItsWidthAlongThePoints) {
  auto* line = Line({{-2, 0, 0}, {2, 0, 0}});  // 160 × 40 pixels around the screen centre
  line->SetColor({1, 1, 0, 1});
  Frame();
  EXPECT_TRUE(Near(Pixel(30, 200), test::kYellow));
  // The strip spans x 20 to 180 and y 180 to 220, so this probe lies 2 pixels inside the upper
  // edge and the next ones 2 pixels outside an edge.
  EXPECT_TRUE(Near(Pixel(170, 218), test::kYellow));
  EXPECT_TRUE(Near(Pixel(100, 222), test::kBlack));
  EXPECT_TRUE(Near(Pixel(100, 178), test::kBlack));
  EXPECT_TRUE(Near(Pixel(18, 200), test::kBlack));
}

TEST_F(LineRendererTest, ScrolledOffsetMovesTheTexture) {
  auto* line = Line({{-2, 0, 0}, {2, 0, 0}});
  line->material().texture = RedGreen();
  Frame();
  EXPECT_TRUE(Near(Pixel(40, 200), test::kRed));
  EXPECT_TRUE(Near(Pixel(160, 200), test::kGreen));
  // Half a repeat: the right half of the texture now starts the line, and the left half comes round again.
  line->material().textureOffset = {0.5f, 0};
  Frame();
  EXPECT_TRUE(Near(Pixel(40, 200), test::kGreen));
  EXPECT_TRUE(Near(Pixel(160, 200), test::kRed));
  line->material().textureOffset = {0.25f, 0};
  Frame();
  // The texture coordinate is (x - 20) / 160 + 0.25: about 0.31 here (red), 0.56 at x = 70 (green)
  // and 1.125 at x = 160, which wraps to 0.125 (red again).
  EXPECT_TRUE(Near(Pixel(30, 200), test::kRed));
  EXPECT_TRUE(Near(Pixel(70, 200), test::kGreen));
  EXPECT_TRUE(Near(Pixel(160, 200), test::kRed));
}

TEST_F(LineRendererTest, TileModeRepeatsEveryUnit) {
  auto* line = Line({{-2, 0, 0}, {2, 0, 0}});
  line->material().texture = RedGreen();
  line->SetTextureMode(LineTextureMode::Tile);
  Frame();
  // Four repeats of 40 pixels: red then green in each.
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(Near(Pixel(20 + 40 * k + 10, 200), test::kRed)) << k;
    EXPECT_TRUE(Near(Pixel(20 + 40 * k + 30, 200), test::kGreen)) << k;
  }
}

TEST_F(LineRendererTest, VerticalAndBentLinesKeepTheirTexture) {
  // Straight up: the texture runs bottom to top.
  auto* line = Line({{0, -2, 0}, {0, 2, 0}});
  line->material().texture = RedGreen();
  Frame();
  EXPECT_TRUE(Near(Pixel(100, 140), test::kRed));
  EXPECT_TRUE(Near(Pixel(100, 260), test::kGreen));
  EXPECT_TRUE(Near(Pixel(125, 200), test::kBlack));
  // An L: right 2 units, then up 2; the bend stays covered.
  line->SetPositions({{-2, 0, 0}, {0, 0, 0}, {0, 2, 0}});
  Frame();
  EXPECT_TRUE(Near(Pixel(40, 200), test::kRed));
  // The corner is halfway along the 4-unit path, just where red meets green, so only its being
  // covered is checked, not its colour.
  EXPECT_FALSE(Near(Pixel(100, 200), test::kBlack, 10));  // the corner itself
  EXPECT_TRUE(Near(Pixel(100, 270), test::kGreen));
  EXPECT_TRUE(Near(Pixel(60, 260), test::kBlack));
}

TEST_F(LineRendererTest, LocalSpaceFollowsTheObject) {
  auto* line = Line({{0, 0, 0}, {1, 0, 0}}, 0.5f);
  line->SetUseWorldSpace(false);
  line->transform().SetPosition({-2, 2, 0});
  Frame();
  // Local points 0 to 1 shifted by -2 cover world x from -2 to -1, so the middle is -1.5. The
  // second probe is where the line would start if its points were still read as world positions.
  auto [x, y] = ScreenOf(-1.5f, 2);
  EXPECT_TRUE(Near(Pixel(x, y), test::kWhite));
  EXPECT_TRUE(Near(Pixel(100, 200), test::kBlack));
}

TEST_F(LineRendererTest, SharedMaterialScrollsEveryRendererUsingIt) {
  auto shared = LineMaterial::Shared("Rope");
  shared->texture = RedGreen();
  auto* top = Line({{-2, 2, 0}, {2, 2, 0}});
  auto* bottom = Line({{-2, -2, 0}, {2, -2, 0}});
  top->SetSharedMaterial(shared);
  bottom->SetSharedMaterial(LineMaterial::Shared("Rope"));
  shared->textureOffset = {0.5f, 0};
  Frame();
  EXPECT_TRUE(Near(Pixel(40, 280), test::kGreen));
  EXPECT_TRUE(Near(Pixel(40, 120), test::kGreen));
  // An own material stops following the shared one.
  bottom->material().textureOffset = {0, 0};
  EXPECT_EQ(top->sharedMaterial(), shared);
  EXPECT_NE(bottom->sharedMaterial(), shared);
  Frame();
  EXPECT_TRUE(Near(Pixel(40, 280), test::kGreen));
  EXPECT_TRUE(Near(Pixel(40, 120), test::kRed));
}

TEST_F(LineRendererTest, TooFewPointsDrawNothingAndBadIndicesAreReported) {
  auto* line = Line({{0, 0, 0}});
  Frame();
  EXPECT_TRUE(Near(Pixel(100, 200), test::kBlack));
  line->SetPositions({{0, 0, 0}, {0, 0, 0}});  // no length
  Frame();
  EXPECT_TRUE(Near(Pixel(100, 200), test::kBlack));
  LogCapture log;
  // An index past the end is logged and ignored; it doesn't grow the list, which stays at two
  // points.
  line->SetPosition(5, {1, 1, 0});
  EXPECT_TRUE(log.Contains("no point 5"));
  EXPECT_EQ(line->positionCount(), 2);
}

class ParticleSystemTest : public test::WorldFixture {
 protected:
  ParticleSystem* System(ParticleSettings settings) {
    GameObject* g = GameObject::Create("fx");
    auto* ps = g->AddComponent<ParticleSystem>();
    // Settings go in before Play, so the cycle runs with them from its first frame.
    ps->settings = settings;
    ps->Play();
    return ps;
  }
  /// Runs `frames` frames of 1/60 s through the world's Update.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      Time::BeginFrame(1.0f / 60);
      World::Get().CallUpdate();
    }
  }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateWhileShown) {
  ParticleSettings s;
  s.emissionRate = 30;
  s.startLifetime = 10;
  s.duration = 5;
  auto* ps = System(s);
  Run(60);
  // 60 frames are one second, so 30 particles, none old enough to die; the margin of one allows
  // for rounding in the summed frame times.
  EXPECT_NEAR(ps->particleCount(), 30, 1);
  ps->gameObject().SetActive(false);  // hidden: no emission, and its particles go
  Run(60);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->gameObject().SetActive(true);  // shown again: plays on its own (play on awake)
  Run(30);
  EXPECT_NEAR(ps->particleCount(), 15, 1);
}

TEST_F(ParticleSystemTest, StopClearAndBursts) {
  ParticleSettings s;
  s.emissionRate = 60;
  s.startLifetime = 0.5f;
  s.maxParticles = 20;
  auto* ps = System(s);
  Run(60);
  // Without the cap about 60 × 0.5 = 30 would be alive.
  EXPECT_EQ(ps->particleCount(), 20);  // capped
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  Run(40);  // every particle outlives its half second
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Emit(5);
  EXPECT_EQ(ps->particleCount(), 5);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  // The cap holds for bursts too, not just for steady emission.
  ps->Emit(50);
  EXPECT_EQ(ps->particleCount(), 20);
}

TEST_F(ParticleSystemTest, OneCycleWithoutLoopingEnds) {
  ParticleSettings s;
  s.looping = false;
  s.duration = 0.5f;
  s.emissionRate = 20;
  s.startLifetime = 0.25f;
  auto* ps = System(s);
  Run(30);
  EXPECT_FALSE(ps->isEmitting());
  // Taken while the last particles still live, so the zero count later proves that they died
  // rather than that none were ever emitted.
  int emitted = ps->particleCount();
  Run(30);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_GT(emitted, 0);
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
  ParticleSettings s;
  s.startSpeed = {1, 3};
  s.startSize = {0.1f, 0.4f};
  s.shapeRadius = 1;
  s.gravity = 2;
  auto run = [&] {
    // Reseeding at the start of each run makes both draw the same sequence of random numbers.
    Random::Seed(42);
    auto* ps = System(s);
    Run(30);
    // A copy, since the system that owns the list is destroyed next.
    auto particles = ps->particles();
    GameObject::Destroy(&ps->gameObject());
    // Destroy only queues the object; flushing the queue keeps the first system from updating
    // during the second run and taking random numbers from it.
    World::Get().DestroyPending();
    return particles;
  };
  auto a = run(), b = run();
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  bool differ = false;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_EQ(a[i].size, b[i].size);
    // Guards against a trivial pass: identical runs would prove little if every particle had the
    // same size.
    differ = differ || a[i].size != a[0].size;
  }
  EXPECT_TRUE(differ) << "sizes should vary within their range";
}

TEST_F(ParticleSystemTest, ParticlesDrawWithStartColourAndSize) {
  ParticleSettings s;
  // No steady emission and no speed, so the one particle emitted by hand stays exactly where it
  // started.
  s.emissionRate = 0;
  s.startSpeed = 0;
  s.startSize = 1;  // 40 pixels
  s.startLifetime = 100;
  s.startColor = {0, 0, 1, 1};
  auto* ps = System(s);
  ps->transform().SetPosition({1, 1, 0});
  ps->Emit(1);
  Frame();
  auto [x, y] = ScreenOf(1, 1);
  // 15 pixels out on both axes is inside the 40-pixel square but about 21 from its centre, so a
  // round particle of that size would miss it.
  EXPECT_TRUE(Near(Pixel(x + 15, y - 15), test::kBlue, 4));
  EXPECT_TRUE(Near(Pixel(x + 25, y), test::kBlack));
  // Emitted in world space, the particle stays when the object moves.
  ps->transform().SetPosition({-1, -1, 0});
  Frame();
  EXPECT_TRUE(Near(Pixel(x, y), test::kBlue, 4));
}

}  // namespace
}  // namespace engine
