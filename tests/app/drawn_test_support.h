#pragma once
// A play test drawn through the real renderer at the phone's 540 × 960, from the packaged assets:
// what the screenshot tests share. Each saves what it looked at under <build>/screens/ and checks
// that a part of the screen is drawn by what should draw it (hiding that for a frame changes it).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../gameplay/play_test_support.h"
#include "app/MenuScreens.h"
#include "gameplay/OptionPanel.h"
#include "gameplay/RegisterGameplayComponents.h"
#include "meta/DailyPanel.h"
#include "meta/SelectLevel.h"
#include "platform/png/png.h"
#include "platform/png/png_writer.h"
#include "platform/render/capture.h"
#include "platform/render/render_components.h"
#include "platform/render/sdl_backend.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "scene_flow_test_support.h"

namespace makeover::testing {

constexpr int kDrawnWidth = 540, kDrawnHeight = 960;

class DrawnPlayTest : public PlayTest {
 protected:
  static constexpr int kWidth = kDrawnWidth, kHeight = kDrawnHeight;

  void SetUp() override {
    PlayTest::SetUp();
    eng_.reset();
    engine::EngineConfig config;
    config.screenWidth = kWidth;
    config.screenHeight = kHeight;
    eng_.emplace(config);
    engine::Resources::SetRoot(MO_DEFAULT_ASSETS);
    engine::Resources::ClearCache();
    engine::AudioClips::ClearCache();
    // Earlier tests may have cached pictures (or their absence) from other resource roots.
    engine::Sprites::ClearCache();
    engine::BackendOptions options;
    options.width = kWidth;
    options.height = kHeight;
    auto backend = engine::CreateSdlBackend(options);
    if (!backend) GTEST_SKIP() << "no renderer";
    eng_->SetBackend(std::move(backend));
    engine::RegisterRenderComponents();
    engine::RegisterUiComponents();
    RegisterGameplayComponents();
    RegisterOptionPanel();
    engine::UiSystem::InstallOverlayPass();
  }

  void TearDown() override {
    if (sceneFlow_) {
      engine::Resources::UnregisterFactory(DailyPanel::kPath);
      engine::Resources::UnregisterFactory(SelectLevel::kPath);
    }
    // A picture still being written would land in the next test's folder.
    engine::PngWriter::Default().WaitIdle();
    engine::PngWriter::Default().DeliverCompleted();
    PlayTest::TearDown();
    engine::Sprites::ClearCache();
  }

  /// The game's scenes with the menu's screens, and the touches on its controls, for a test that goes
  /// from scene to scene.
  void UseSceneFlow() {
    eng_->AddAfterInputHook([] { engine::UiSystem::ProcessInput(); });
    RegisterGameScenes();
    RegisterMenuScreens();
    sceneFlow_ = true;
  }

  /// The last frame drawn, saved as <build>/screens/<name>.png.
  static std::optional<engine::Image> SaveFrame(const std::string& name) {
    std::optional<engine::Image> frame = engine::CaptureRect({0, 0, kWidth, kHeight});
    if (!frame) return frame;
    const std::filesystem::path folder = std::filesystem::path(MO_DEFAULT_ASSETS).parent_path() / "screens";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::optional<std::vector<uint8_t>> png = engine::EncodePng(*frame);
    if (!png || !engine::WriteFileAtomically(folder / (name + ".png"), *png)) return std::nullopt;
    return frame;
  }

  /// Share of the pixels of `region` that change clearly when `object` is hidden for a frame.
  double ChangedShare(engine::Rect region, engine::GameObject* object) {
    eng_->Step();
    std::optional<engine::Image> shown = engine::CaptureRect(region);
    object->SetActive(false);
    eng_->Step();
    std::optional<engine::Image> hidden = engine::CaptureRect(region);
    object->SetActive(true);
    eng_->Step();
    if (!shown || !hidden) return -1;
    return ChangedShare(*shown, *hidden);
  }

  /// Share of the pixels that differ clearly between two pictures of the same size.
  static double ChangedShare(const engine::Image& a, const engine::Image& b) {
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return -1;
    std::size_t changed = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
      int d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
      changed += d > 60 ? 1 : 0;
    }
    return static_cast<double>(changed) / static_cast<double>(a.rgba.size() / 4);
  }

  /// The screen box of a control, in whole pixels and clipped to the screen; empty when off screen.
  static engine::Rect ScreenRectOf(const engine::GameObject* object) {
    auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return {};
    const engine::Rect r = rect->ScreenRect();
    const float x0 = std::max(0.0f, std::floor(r.x)), y0 = std::max(0.0f, std::floor(r.y));
    const float x1 = std::min<float>(kWidth, std::floor(r.x + r.w));
    const float y1 = std::min<float>(kHeight, std::floor(r.y + r.h));
    return x1 > x0 && y1 > y0 ? engine::Rect{x0, y0, x1 - x0, y1 - y0} : engine::Rect{};
  }

 private:
  bool sceneFlow_ = false;
};

}  // namespace makeover::testing
