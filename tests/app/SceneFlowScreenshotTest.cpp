// The shared screens drawn headless at 540 × 960 with the packaged resources: the settings popup over
// the first level, and the start-up loading bar half full. Regions are checked by their colours, and
// each frame is also saved under <build>/screens/ to be looked at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "drawn_test_support.h"
#include "gameplay/OptionPanel.h"
#include "gameplay/RegisterGameplayComponents.h"
#include "meta/SettingPopUp.h"
#include "platform/png/png.h"
#include "platform/png/png_writer.h"
#include "platform/render/capture.h"
#include "platform/render/render_components.h"
#include "platform/render/sdl_backend.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "scene_flow_test_support.h"
#include "support/find_object.h"

namespace makeover::testing {
namespace {


struct Rgb {
  int r, g, b;
};

/// The pixel at (x, y) of an image (rows top to bottom).
Rgb At(const engine::Image& image, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + x) * 4;
  return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

/// Share of the pixels of `image` for which `test` holds.
double Share(const engine::Image& image, const std::function<bool(Rgb)>& test) {
  std::size_t n = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) n += test(At(image, x, y)) ? 1 : 0;
  return static_cast<double>(n) / (static_cast<double>(image.width) * image.height);
}

double MeanLuminance(const engine::Image& image) {
  double sum = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const Rgb p = At(image, x, y);
      sum += 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
    }
  return sum / (static_cast<double>(image.width) * image.height);
}

/// The card colour of the popups (ui_build::kCream, drawn as 255, 245, 237).
bool Cream(Rgb p) { return p.r >= 240 && std::abs(p.g - 245) <= 14 && std::abs(p.b - 237) <= 18; }
/// The loading bar's fill: a pink to coral gradient.
bool Pink(Rgb p) { return p.r >= 220 && p.g >= 110 && p.g <= 200 && p.b >= 90 && p.r - p.g >= 50; }

/// The loading bar's empty track: a dim mauve over the light backdrop.
bool Dark(Rgb p) { return std::max({p.r, p.g, p.b}) < 160; }

/// A screen rectangle shrunk to its part from `x0` to `x1` and `y0` to `y1` (shares of its size).
engine::Rect Part(engine::Rect r, float x0, float x1, float y0, float y1) {
  return {std::floor(r.x + x0 * r.w), std::floor(r.y + y0 * r.h), std::floor((x1 - x0) * r.w),
          std::floor((y1 - y0) * r.h)};
}

class SceneFlowScreenshotTest : public DrawnPlayTest {
 protected:
  void SetUp() override {
    DrawnPlayTest::SetUp();
    if (IsSkipped()) return;
    UseSceneFlow();
  }

  const std::string& Active() const { return engine::SceneManager::ActiveSceneName(); }
};

TEST_F(SceneFlowScreenshotTest, TheSettingsCardLiesInTheMiddleOverTheDimmedLevel) {
  DataManager::Spawn();
  DataParamManager::LoadInfoLevelFunc();
  if (DataParamManager::createLevel.info.empty() ||
      !engine::Resources::HasTemplate(
          LevelController::TemplatePath(DataParamManager::createLevel.info[0].prefab))) {
    GTEST_SKIP() << "no packaged first level";
  }
  DataParamManager::currentLevel = 0;
  engine::SceneManager::LoadScene("Play");
  ASSERT_TRUE(RunUntil([this] { return Active() == "Play"; }, 10));
  eng_->Step();
  hud = GamePlayUIManager::Instance;
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(RunUntilPlay());
  eng_->StepFrames(30);  // the tool is in and the camera stands
  std::optional<engine::Image> before = SaveFrame("settings_before");
  ASSERT_TRUE(before);

  TapUi(hud->btnSetting);
  SettingPopUp* popup = hud->settingPopUp.get();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->IsOpen());
  eng_->Step();
  std::optional<engine::Image> after = SaveFrame("settings_over_level");
  ASSERT_TRUE(after);

  // The card stands in the middle of the screen.
  const engine::Rect card = ScreenRectOf(FindUnder(&popup->gameObject(), "Card"));
  ASSERT_GT(card.w * card.h, 0);
  EXPECT_NEAR(card.x + card.w / 2, kWidth / 2.0f, 2);
  EXPECT_NEAR(card.y + card.h / 2, kHeight / 2.0f, 40);
  EXPECT_GT(card.w, kWidth * 0.7f);
  // Its middle, between the rows, is the card's cream; it was not before.
  const engine::Rect middle{card.x + card.w * 0.45f, card.y + card.h * 0.47f, 24, 24};
  std::optional<engine::Image> middleAfter = engine::CaptureRect(middle);
  ASSERT_TRUE(middleAfter);
  EXPECT_GT(Share(*middleAfter, Cream), 0.9);
  auto cropBefore = [&](engine::Rect r) {
    engine::Image crop{static_cast<int>(r.w), static_cast<int>(r.h), {}};
    for (int y = 0; y < crop.height; ++y)
      for (int x = 0; x < crop.width; ++x) {
        const Rgb p = At(*before, static_cast<int>(r.x) + x, kHeight - 1 - (static_cast<int>(r.y) + y));
        crop.rgba.insert(crop.rgba.end(), {uint8_t(p.r), uint8_t(p.g), uint8_t(p.b), 255});
      }
    return crop;
  };
  EXPECT_LT(Share(cropBefore(middle), Cream), 0.5);
  // Around the card the level is dimmed.
  const engine::Rect below{0, 0, kWidth, std::floor(card.y) - 4};
  ASSERT_GT(below.h, 20);
  std::optional<engine::Image> belowAfter = engine::CaptureRect(below);
  ASSERT_TRUE(belowAfter);
  EXPECT_LT(MeanLuminance(*belowAfter), 0.7 * MeanLuminance(cropBefore(below)));
}

TEST_F(SceneFlowScreenshotTest, TheLoadingBarHalfFullIsPinkOnTheLeftAndDarkOnTheRight) {
  engine::SceneManager::LoadScene("Loading");
  ASSERT_TRUE(RunUntil([this] { return Active() == "Loading"; }, 10));
  eng_->Step();
  LoadingPanel* panel = LoadingPanel::loadingPanel;
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->IsOpen());
  const engine::Rect label = ScreenRectOf(&panel->loadingText->gameObject());
  std::optional<engine::Image> labelAtStart = engine::CaptureRect(label);
  ASSERT_TRUE(labelAtStart);
  ASSERT_TRUE(RunUntil([&] { return panel->FillAmount() >= 0.5f; }, 200));
  eng_->Step();
  ASSERT_LT(panel->FillAmount(), 0.52f);
  ASSERT_TRUE(SaveFrame("loading_half"));

  const engine::Rect bar = ScreenRectOf(&panel->fillImage->gameObject());
  ASSERT_GT(bar.w * bar.h, 0);
  // Inside the rounded ends and the rim: the left half's middle rows are the fill, the right half's the track.
  std::optional<engine::Image> left = engine::CaptureRect(Part(bar, 0.08f, 0.46f, 0.3f, 0.6f));
  std::optional<engine::Image> right = engine::CaptureRect(Part(bar, 0.54f, 0.92f, 0.3f, 0.6f));
  ASSERT_TRUE(left && right);
  EXPECT_GT(Share(*left, Pink), 0.9);
  EXPECT_LT(Share(*left, Dark), 0.02);
  EXPECT_GT(Share(*right, Dark), 0.9) << "the empty part is the dark track";
  EXPECT_LT(Share(*right, Pink), 0.02);
  std::optional<engine::Image> labelAtHalf = engine::CaptureRect(label);
  ASSERT_TRUE(labelAtHalf);
  EXPECT_GT(ChangedShare(*labelAtStart, *labelAtHalf), 0.01) << panel->loadingText->text();
}

}  // namespace
}  // namespace makeover::testing
