/*
 * Drives the SDL backend through three areas: reading drawn frames back as images or PNG files,
 * turning SDL events into input per poll, and opening a window whose place is remembered. Capture
 * tests draw a known scene first and then compare single pixels. Event tests push into SDL's own
 * queue and look at what Poll returns. Window tests open backends one after another on the same
 * state file, as successive runs of a program would. Capture rectangles and pointer positions
 * count y from the bottom, while image rows and SDL's mouse count from the top.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/png/png.h"
#include "platform/render/capture.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/window_placement.h"
#include "render_fixture.h"

namespace engine {
namespace {
using test::At;
using test::Near;

class CaptureTest : public test::WorldFixture {
 protected:
  // A red unit square at the centre and a green one at (1, 2).
  void DrawScene() {
    // The frame is 200 × 400 at 40 pixels per world unit, with the origin at (100, 200). The red
    // square therefore covers x 80 to 120 and y 180 to 220, and the green one x 120 to 160 and y
    // 260 to 300.
    auto* a = GameObject::Create("a")->AddComponent<SpriteRenderer>();
    a->SetSprite(SolidSprite(40, test::kRed));
    auto* b = GameObject::Create("b")->AddComponent<SpriteRenderer>();
    b->SetSprite(SolidSprite(40, test::kGreen));
    b->transform().SetPosition({1, 2, 0});
    camera_->SetBackgroundColor({0, 0, 1, 1});
    // Captures read a drawn frame, so the scene has to be rendered before a test asks for pixels.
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
  // Column 38, row 61 is screen (80 + 38, 180 + 99 - 61) = (118, 218), just inside the red
  // square's top right corner. A picture read upside down would show blue here.
  EXPECT_TRUE(Near(At(*image, 38, 61), test::kRed));
  EXPECT_TRUE(Near(At(*image, 50, 50), test::kBlue));
  EXPECT_TRUE(Near(At(*image, 55, 5), test::kGreen));
  // The last column of the first row is screen (139, 279), still inside the green square; this
  // catches a capture that is off by one at its edge.
  EXPECT_TRUE(Near(At(*image, 59, 0), test::kGreen));
  EXPECT_EQ(At(*image, 10, 10).a, 255);
}

TEST_F(CaptureTest, RectanglesOutsideTheFrameAreRefused) {
  DrawScene();
  LogCapture log;
  // 150 + 60 = 210 passes the right edge at 200. The rectangle is refused whole, not cut down to
  // the part that fits.
  EXPECT_FALSE(CaptureRect({150, 0, 60, 10}));
  EXPECT_FALSE(CaptureRect({0, 0, 0, 10}));
  EXPECT_TRUE(log.Contains("leaves the 200x400 frame"));
}

TEST_F(CaptureTest, NoFrameAfterTheBackendGoes) {
  DrawScene();
  // CaptureRect takes no backend argument and looks for the current one itself, so once that is
  // destroyed it must report failure instead of reading through a stale pointer.
  backend_.reset();
  LogCapture log;
  EXPECT_FALSE(CaptureRect({0, 0, 10, 10}));
  EXPECT_TRUE(log.Contains("no drawn frame"));
}

TEST_F(CaptureTest, HandOffToTheWriterWritesTheSamePixels) {
  DrawScene();
  test::TempFolder out;
  PngWriter writer;
  // Optional, so that a callback that never ran can be told from one that reported failure.
  std::optional<bool> written;
  // True here means that the pixels were taken and the job was queued; whether the file was
  // written is known only when the callback runs. The "pictures" folder does not exist yet and is
  // made by the writer.
  ASSERT_TRUE(CaptureToPng(
      {80, 180, 60, 100}, out.Path() / "pictures/p.png", [&](bool ok) { written = ok; }, writer));
  writer.WaitIdle();
  writer.DeliverCompleted();
  ASSERT_TRUE(written);
  EXPECT_TRUE(*written);
  auto decoded = DecodePngFile(out.Path() / "pictures/p.png");
  // Nothing was drawn in between, so a second capture of the same rectangle gives the reference
  // pixels.
  auto direct = CaptureRect({80, 180, 60, 100});
  ASSERT_TRUE(decoded && direct);
  EXPECT_EQ(decoded->rgba, direct->rgba);
}

TEST_F(CaptureTest, FailedCaptureQueuesNothing) {
  DrawScene();
  PngWriter writer;
  bool called = false;
  LogCapture log;
  // The rectangle is 500 wide in a frame of 200, so the capture fails before the writer is
  // involved. Waiting and delivering afterwards would bring out a job queued by mistake.
  EXPECT_FALSE(CaptureToPng(
      {0, 0, 500, 10}, "/nowhere/p.png", [&](bool) { called = true; }, writer));
  writer.WaitIdle();
  writer.DeliverCompleted();
  EXPECT_FALSE(called);
}

TEST_F(CaptureTest, ScreenshotDecodesToTheFrame) {
  DrawScene();
  // The screenshot is taken after Present, so the frame's pixels must still be readable once they
  // have been shown.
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
  // The green square's centre at y 280 is image row 400 - 1 - 280 = 119.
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
  // The temporary stream closes at the end of the statement, leaving a plain file. No path below a
  // plain file can be created, so the save has to fail.
  std::ofstream(blocker) << "x";
  LogCapture log;
  EXPECT_FALSE(SaveScreenshot(blocker / "shot.png"));
  EXPECT_GE(log.Lines(), 1);
}

class BackendEventsTest : public test::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // SDL's queue belongs to the whole process and may hold events from starting up or from an
    // earlier test; they would mix with the ones pushed here.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative
  // number on error. A failed assertion here leaves Push but not the calling test.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union: motion and button events keep their coordinates in different members,
    // so the one matching the type must be filled.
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
  // SDL's y of 20 from the top becomes 400 - 20 = 380 from the bottom.
  EXPECT_EQ(e.pointer->position, (Vec2{10, kHeight - 20}));
  Push(Mouse(SDL_MOUSEMOTION, 30, 40));
  e = backend_->Poll();
  ASSERT_TRUE(e.pointer);
  // The motion event pushed here says nothing of a held button, so the backend has to remember the
  // press from the earlier poll.
  EXPECT_TRUE(e.pointer->down);
  EXPECT_EQ(e.pointer->position, (Vec2{30, kHeight - 40}));
  EXPECT_FALSE(backend_->Poll().pointer);  // nothing new
}

TEST_F(BackendEventsTest, QuickClickReachesTheGameAsTwoFrames) {
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 50, 50));
  Push(Mouse(SDL_MOUSEBUTTONUP, 50, 50));
  // Both events are waiting before the first Poll, which must stop short of the release. Taking
  // both at once would leave only the final "up" and the click would be lost.
  BackendEvents first = backend_->Poll(), second = backend_->Poll();
  ASSERT_TRUE(first.pointer && second.pointer);
  EXPECT_TRUE(first.pointer->down);
  EXPECT_FALSE(second.pointer->down);
}

TEST_F(BackendEventsTest, FingerIsTouchZeroInPixels) {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 7;
  // SDL gives finger positions as fractions of the window from the top left: 0.5 * 200 = 100
  // across, and 0.25 * 400 = 100 down, which is 300 from the bottom.
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  Push(e);
  SDL_Event other = e;  // a second finger is not touch 0
  other.tfinger.fingerId = 8;
  other.type = SDL_FINGERMOTION;
  // If this finger were followed too, the polled x would be 180 instead of 100.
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
  // Focus and pause are separate optional fields, so two window events in one poll must both come
  // through.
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

TEST_F(BackendEventsTest, WheelNotchesAreSummedPerPoll) {
  auto wheel = [](float x, float y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = which;
    // The whole-number field cuts 0.5 to 0, so the touchpad case passes only if the backend reads
    // the precise fields.
    e.wheel.x = static_cast<Sint32>(x);
    e.wheel.y = static_cast<Sint32>(y);
    e.wheel.preciseX = x;
    e.wheel.preciseY = y;
    return e;
  };
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    Vec2 wheel;
  };
  // SDL_TOUCH_MOUSEID is SDL's mark for mouse events it makes from touches; the last case expects
  // its three notches to be dropped.
  const Case cases[] = {
      {"one notch toward the user", {wheel(0, -1)}, {0, -1}},
      {"two notches in one poll", {wheel(0, 1), wheel(0, 1)}, {0, 2}},
      {"a touchpad's half notch to the right", {wheel(0.5f, 0)}, {0.5f, 0}},
      {"made up from a touch screen", {wheel(0, 3, SDL_TOUCH_MOUSEID)}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const SDL_Event& e : c.events) Push(e);
    BackendEvents polled = backend_->Poll();
    EXPECT_EQ(polled.wheel, c.wheel);
    EXPECT_FALSE(polled.pointer) << "the wheel moves no pointer";
    EXPECT_EQ(backend_->Poll().wheel, (Vec2{0, 0})) << "each poll has its own";
  }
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

// The dummy driver has windows with a frame buffer, enough to run the window path, on one display of
// 1024 × 768 whose window manager tells no frame: the window fits 9:16 into 1024 × 768 less the frame
// allowed for.
class WindowBackendTest : public ::testing::Test {
 protected:
  // Width is 720 * 9 / 16 = 405, and x is (1024 - 405) / 2 = 309.5, cut to 309. The 48 rows left
  // of 768 are split into 40 above the window and 8 below.
  static constexpr WindowRect kFit{309, 40, 405, 720};

  void SetUp() override {
    // The last argument 0 keeps a driver already set in the environment. The display may then be a
    // real one, which is why tests with fixed sizes ask OnTheDummyDisplay first.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    World::Get().DestroyAll();
  }
  void TearDown() override { World::Get().DestroyAll(); }

  // Each call uses the same state file, so closing one backend and opening another acts like a
  // restart. Only a given size sets sizeGiven; without it the backend picks the place itself.
  std::unique_ptr<SdlBackend> Open(std::optional<WindowSize> size = {}) {
    BackendOptions options;
    options.headless = false;
    options.windowStateFile = StateFile();
    if (size) {
      options.sizeGiven = true;
      options.windowWidth = size->w;
      options.windowHeight = size->h;
    }
    auto backend = CreateSdlBackend(options);
    EXPECT_NE(backend, nullptr);
    return backend;
  }
  // Call it only after a backend has opened: SDL returns null before video is initialised, and a
  // std::string cannot be built from null.
  static bool OnTheDummyDisplay() { return std::string(SDL_GetCurrentVideoDriver()) == "dummy"; }
  static WindowRect Placement(const SdlBackend& backend) {
    WindowRect r;
    SDL_GetWindowPosition(backend.window(), &r.x, &r.y);
    SDL_GetWindowSize(backend.window(), &r.w, &r.h);
    return r;
  }
  std::filesystem::path StateFile() const { return folder_ / "window.json"; }

  // As a fixture member the folder outlives the backends held in test bodies, which write their
  // state file into it when they close.
  test::TempFolder folder_;
};

TEST_F(WindowBackendTest, DrawsAndShowsTheSameFrameAsHeadless) {
  auto backend = Open();
  ASSERT_NE(backend, nullptr);
  if (!OnTheDummyDisplay()) GTEST_SKIP() << "the sizes are the dummy display's";
  EXPECT_FALSE(backend->headless());
  EXPECT_EQ(Placement(*backend), kFit) << "the largest 9:16 window, centred";
  EXPECT_EQ(backend->width(), 405);
  EXPECT_EQ(backend->height(), 720);
  EXPECT_EQ(Screen::height(), 720);
  GameObject* cam = GameObject::Create("cam");
  cam->AddComponent<Camera>()->SetBackgroundColor({0, 1, 0, 1});
  backend->Draw();
  backend->Present();
  // (202, 360) is the middle of the 405 × 720 frame; one pixel is enough because the camera clears
  // everything to green.
  auto pixel = backend->CaptureRect({202, 360, 1, 1});
  ASSERT_TRUE(pixel);
  EXPECT_TRUE(test::Near(test::At(*pixel, 0, 0), test::kGreen));
}

TEST_F(WindowBackendTest, RemembersItsPlaceAndSizeForTheNextStart) {
  {
    auto first = Open();
    ASSERT_NE(first, nullptr);
    if (!OnTheDummyDisplay()) GTEST_SKIP() << "the sizes are the dummy display's";
    SDL_SetWindowPosition(first->window(), 100, 50);
    SDL_SetWindowSize(first->window(), 360, 640);
    // The backend takes in the new place and size while polling; without this call its frame would
    // not have followed the window yet.
    first->Poll();
    EXPECT_EQ(first->width(), 360) << "the frame follows the window";
  }  // closing writes the place down
  EXPECT_EQ(ReadWindowState(StateFile()), (WindowRect{100, 50, 360, 640}));
  {
    auto second = Open();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Placement(*second), (WindowRect{100, 50, 360, 640}));
    EXPECT_EQ(second->height(), 640);
  }
  {
    // A size asked for wins, at the remembered place, and leaves the memory as it was.
    auto asked = Open(WindowSize{300, 500});
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(Placement(*asked), (WindowRect{100, 50, 300, 500}));
    // Moves the window during the run with the asked size, so the final check shows that this
    // run's place is not saved either.
    SDL_SetWindowPosition(asked->window(), 200, 60);
    asked->Poll();
  }
  EXPECT_EQ(ReadWindowState(StateFile()), (WindowRect{100, 50, 360, 640}));
}

TEST_F(WindowBackendTest, DamagedMemoryIsReportedAndReplacedAtClose) {
  // The text stops in the middle of an object, so it cannot be parsed, and it must be in place
  // before the backend opens.
  std::ofstream(StateFile()) << "{\"x\": 100, \"y\":";
  {
    LogCapture log;
    auto backend = Open();
    ASSERT_NE(backend, nullptr);
    if (!OnTheDummyDisplay()) GTEST_SKIP() << "the sizes are the dummy display's";
    EXPECT_TRUE(log.Contains("ignoring the saved place")) << log.Text();
    EXPECT_EQ(Placement(*backend), kFit);
  }
  EXPECT_EQ(ReadWindowState(StateFile()), kFit);
}

}  // namespace
}  // namespace engine
