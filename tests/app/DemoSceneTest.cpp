#include <gtest/gtest.h>

#include <cstdlib>

#include "app/DemoScene.h"
#include "platform/core/input.h"
#include "platform/core/scene_manager.h"
#include "platform/loop/engine.h"
#include "platform/render/capture.h"
#include "platform/render/render_components.h"
#include "platform/render/sdl_backend.h"
#include "platform/resources/resources.h"
#include "platform/ui/ui_system.h"

namespace makeover {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(const engine::Image& frame, int x, int yFromBottom) {
  int row = frame.height - 1 - yFromBottom;
  const uint8_t* p = &frame.rgba[(static_cast<std::size_t>(row) * frame.width + x) * 4];
  return {p[0], p[1], p[2]};
}

// The foil is a grey sheen: its channels stay within a few steps of one another.
bool IsFoil(Rgb c) { return std::abs(c.r - c.g) < 8 && c.b >= c.g && c.b - c.g < 20 && c.r > 120; }

TEST(DemoSceneTest, TheBrushUncoversThePrizeWhereItPassed) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  engine::Engine eng;
  engine::Resources::SetRoot(MO_DEFAULT_ASSETS);
  auto backend = engine::CreateSdlBackend({});
  ASSERT_NE(backend, nullptr);
  engine::SdlBackend* drawing = backend.get();
  eng.SetBackend(std::move(backend));
  engine::RegisterRenderComponents();
  engine::UiSystem::InstallOverlayPass();
  engine::UiSystem::InstallHitTest();
  eng.AddAfterInputHook([] { engine::UiSystem::ProcessInput(); });
  engine::SceneManager::Register("Demo", [] { BuildDemoScene(); });
  engine::SceneManager::LoadScene("Demo");
  eng.StepFrames(5);

  // The card spans screen x 80..540 and y 470..790 at 1080 × 1920; drag across its middle row.
  engine::ScriptedInput::Drag({110, 630}, {510, 630}, 12);
  eng.StepFrames(20);

  auto frame = engine::CaptureFrame();
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->width, drawing->width());
  Rgb badge = PixelAt(*frame, 300, 630);      // the prize's yellow badge under the brush's path
  Rgb gradient = PixelAt(*frame, 150, 630);   // the prize's teal ground
  Rgb untouched = PixelAt(*frame, 300, 510);  // well below the path: still foil
  EXPECT_GT(badge.r, 230);
  EXPECT_GT(badge.g, 190);
  EXPECT_LT(badge.b, 110);
  EXPECT_LT(gradient.r, 90);
  EXPECT_GT(gradient.g, 150);
  EXPECT_TRUE(IsFoil(untouched)) << untouched.r << "," << untouched.g << "," << untouched.b;
  EXPECT_FALSE(IsFoil(badge));
}

}  // namespace
}  // namespace makeover
