#include <SDL.h>
#include <gtest/gtest.h>
#include <fstream>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/png/png.h"
#include "platform/render/capture.h"
#include "platform/render/sprite_renderer.h"
#include "render_fixture.h"

namespace engine {
namespace {
using test::At;
using test::Near;

class CaptureTest : public test::WorldFixture {
 protected:
  // A red unit square at the centre and a green one at (1, 2).
  void DrawScene() {
    auto* a = GameObject::Create("a")->AddComponent<SpriteRenderer>();
    a->SetSprite(SolidSprite(40, test::kRed));
    auto* b = GameObject::Create("b")->AddComponent<SpriteRenderer>();
    b->SetSprite(SolidSprite(40, test::kGreen));
    b->transform().SetPosition({1, 2, 0});
    camera_->SetBackgroundColor({0, 0, 1, 1});
    Frame();
  }
};

TEST_F(CaptureTest, RectangleHasItsSizeAndTheFrameColours) {
  DrawScene();
  // From the red square's bottom left corner (80, 180) to the green square's centre (140, 280).
  auto image = CaptureRect({80, 180, 60, 100});
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 60);
  EXPECT_EQ(image->height, 100);
  ASSERT_TRUE(image->Valid());
  // Rows run top down: the last row is the bottom of the rectangle.
  EXPECT_TRUE(Near(At(*image, 1, 98), test::kRed));
  EXPECT_TRUE(Near(At(*image, 38, 61), test::kRed));
  EXPECT_TRUE(Near(At(*image, 50, 50), test::kBlue));
  EXPECT_TRUE(Near(At(*image, 55, 5), test::kGreen));
  EXPECT_TRUE(Near(At(*image, 59, 0), test::kGreen));
  EXPECT_EQ(At(*image, 10, 10).a, 255);
}

TEST_F(CaptureTest, RectanglesOutsideTheFrameAreRefused) {
  DrawScene();
  LogCapture log;
  EXPECT_FALSE(CaptureRect({150, 0, 60, 10}));
  EXPECT_FALSE(CaptureRect({0, 0, 0, 10}));
  EXPECT_TRUE(log.Contains("leaves the 200x400 frame"));
}

TEST_F(CaptureTest, NoFrameAfterTheBackendGoes) {
  DrawScene();
  backend_.reset();
  LogCapture log;
  EXPECT_FALSE(CaptureRect({0, 0, 10, 10}));
  EXPECT_TRUE(log.Contains("no drawn frame"));
}

TEST_F(CaptureTest, HandOffToTheWriterWritesTheSamePixels) {
  DrawScene();
  test::TempFolder out;
  PngWriter writer;
  std::optional<bool> written;
  ASSERT_TRUE(CaptureToPng(
      {80, 180, 60, 100}, out.Path() / "pictures/p.png", [&](bool ok) { written = ok; }, writer));
  writer.WaitIdle();
  writer.DeliverCompleted();
  ASSERT_TRUE(written);
  EXPECT_TRUE(*written);
  auto decoded = DecodePngFile(out.Path() / "pictures/p.png");
  auto direct = CaptureRect({80, 180, 60, 100});
  ASSERT_TRUE(decoded && direct);
  EXPECT_EQ(decoded->rgba, direct->rgba);
}

TEST_F(CaptureTest, FailedCaptureQueuesNothing) {
  DrawScene();
  PngWriter writer;
  bool called = false;
  LogCapture log;
  EXPECT_FALSE(CaptureToPng(
      {0, 0, 500, 10}, "/nowhere/p.png", [&](bool) { called = true; }, writer));
  writer.WaitIdle();
  writer.DeliverCompleted();
  EXPECT_FALSE(called);
}

TEST_F(CaptureTest, ScreenshotDecodesToTheFrame) {
  DrawScene();
  backend_->Present();
  test::TempFolder out;
  std::filesystem::path file = out.Path() / "shot.png";
  ASSERT_TRUE(backend_->SaveScreenshot(file));
  auto image = DecodePngFile(file);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, kWidth);
  EXPECT_EQ(image->height, kHeight);
  // Screen (100, 200) is image row 400 - 1 - 200.
  EXPECT_TRUE(Near(At(*image, 100, kHeight - 1 - 200), test::kRed));
  EXPECT_TRUE(Near(At(*image, 140, kHeight - 1 - 280), test::kGreen));
  EXPECT_TRUE(Near(At(*image, 5, 5), test::kBlue));
  auto frame = CaptureFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->rgba, image->rgba);
}

TEST_F(CaptureTest, ScreenshotIntoAnUnwritablePlaceFails) {
  DrawScene();
  test::TempFolder out;
  std::filesystem::path blocker = out.Path() / "file";
  std::ofstream(blocker) << "x";
  LogCapture log;
  EXPECT_FALSE(SaveScreenshot(blocker / "shot.png"));
  EXPECT_GE(log.Lines(), 1);
}

class BackendEventsTest : public test::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  static SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
  }
};

TEST_F(BackendEventsTest, MouseIsTouchZeroFromTheBottomLeft) {
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  BackendEvents e = backend_->Poll();
  ASSERT_TRUE(e.pointer);
  EXPECT_TRUE(e.pointer->down);
  EXPECT_EQ(e.pointer->position, (Vec2{10, kHeight - 20}));
  Push(Mouse(SDL_MOUSEMOTION, 30, 40));
  e = backend_->Poll();
  ASSERT_TRUE(e.pointer);
  EXPECT_TRUE(e.pointer->down);
  EXPECT_EQ(e.pointer->position, (Vec2{30, kHeight - 40}));
  EXPECT_FALSE(backend_->Poll().pointer);  // nothing new
}

TEST_F(BackendEventsTest, QuickClickReachesTheGameAsTwoFrames) {
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 50, 50));
  Push(Mouse(SDL_MOUSEBUTTONUP, 50, 50));
  BackendEvents first = backend_->Poll(), second = backend_->Poll();
  ASSERT_TRUE(first.pointer && second.pointer);
  EXPECT_TRUE(first.pointer->down);
  EXPECT_FALSE(second.pointer->down);
}

TEST_F(BackendEventsTest, FingerIsTouchZeroInPixels) {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 7;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  Push(e);
  SDL_Event other = e;  // a second finger is not touch 0
  other.tfinger.fingerId = 8;
  other.type = SDL_FINGERMOTION;
  other.tfinger.x = 0.9f;
  Push(other);
  BackendEvents polled = backend_->Poll();
  ASSERT_TRUE(polled.pointer);
  EXPECT_TRUE(polled.pointer->down);
  EXPECT_FLOAT_EQ(polled.pointer->position.x, 100);
  EXPECT_FLOAT_EQ(polled.pointer->position.y, 300);
  e.type = SDL_FINGERUP;
  Push(e);
  polled = backend_->Poll();
  ASSERT_TRUE(polled.pointer);
  EXPECT_FALSE(polled.pointer->down);
}

TEST_F(BackendEventsTest, FocusPauseAndQuit) {
  Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  BackendEvents e = backend_->Poll();
  ASSERT_TRUE(e.focus);
  EXPECT_FALSE(*e.focus);
  Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  Push(Window(SDL_WINDOWEVENT_MINIMIZED));
  e = backend_->Poll();
  ASSERT_TRUE(e.focus && e.pause);
  EXPECT_TRUE(*e.focus);
  EXPECT_TRUE(*e.pause);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_TRUE(backend_->Poll().quit);
}

TEST(BackendTest, RefusesAnEmptyHeadlessSize) {
  LogCapture log;
  BackendOptions options;
  options.width = 0;
  EXPECT_EQ(CreateSdlBackend(options), nullptr);
  EXPECT_TRUE(log.Contains("not drawable"));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(WindowBackendTest, DrawsAndShowsTheSameFrameAsHeadless) {
  // The dummy driver has windows with a frame buffer, enough to run the window path.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  World::Get().DestroyAll();
  BackendOptions options;
  options.headless = false;
  auto backend = CreateSdlBackend(options);
  ASSERT_NE(backend, nullptr);
  EXPECT_FALSE(backend->headless());
  EXPECT_EQ(backend->width(), 540);
  EXPECT_EQ(backend->height(), 960);
  EXPECT_EQ(Screen::height(), 960);
  GameObject* cam = GameObject::Create("cam");
  cam->AddComponent<Camera>()->SetBackgroundColor({0, 1, 0, 1});
  backend->Draw();
  backend->Present();
  auto pixel = backend->CaptureRect({270, 480, 1, 1});
  ASSERT_TRUE(pixel);
  EXPECT_TRUE(test::Near(test::At(*pixel, 0, 0), test::kGreen));
  World::Get().DestroyAll();
}

}  // namespace
}  // namespace engine
