// The gallery drawn headless at 540 × 960 with the packaged resources, opened from the menu with the
// pictures of the first two levels saved: each picture shows in its frame, the third level's frame
// (played, no picture) stays empty. The menu with its gallery button and the gallery are saved under
// <build>/screens/ to be looked at.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>

#include "drawn_test_support.h"
#include "gameplay/GalleryPanel.h"
#include "gameplay/ManagerSlotGallery.h"
#include "gameplay/RegisterGameplayComponents.h"
#include "gameplay/SlotGallery.h"
#include "meta/MenuUIManager.h"
#include "platform/png/png.h"
#include "platform/png/png_writer.h"
#include "platform/render/capture.h"
#include "platform/render/render_components.h"
#include "platform/render/sdl_backend.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "scene_flow_test_support.h"

namespace makeover::testing {
namespace {


struct Rgb {
  int r, g, b;
};

Rgb At(const engine::Image& image, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + x) * 4;
  return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

double Share(const engine::Image& image, const std::function<bool(Rgb)>& test) {
  std::size_t n = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) n += test(At(image, x, y)) ? 1 : 0;
  return static_cast<double>(n) / (static_cast<double>(image.width) * image.height);
}

/// The first picture's colours: sea blues.
bool Sea(Rgb p) { return p.b > p.r + 50 && p.b > 150; }
/// The second picture's colours: sunset oranges.
bool Sunset(Rgb p) { return p.r > p.b + 50 && p.r > 180; }

/// A picture of the capture's size: a vertical gradient between two colours of one family, a lighter
/// disc, and darker diagonal bands.
engine::Image DrawnPicture(std::array<int, 3> top, std::array<int, 3> bottom) {
  constexpr int w = 914, h = 1371;
  engine::Image image{w, h, std::vector<uint8_t>(engine::Image::ByteSize(w, h))};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float t = static_cast<float>(y) / (h - 1);
      const float dx = x - w * 0.55f, dy = y - h * 0.4f;
      const bool disc = dx * dx + dy * dy < 200.0f * 200.0f;
      const bool band = ((x + y) / 90) % 4 == 0;
      uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      for (int c = 0; c < 3; ++c) {
        float v = top[c] + (bottom[c] - top[c]) * t;
        if (band) v *= 0.85f;
        if (disc) v = (v + 255) / 2;
        p[c] = static_cast<uint8_t>(v);
      }
      p[3] = 255;
    }
  return image;
}

/// The middle of a rectangle: its part from `lo` to `hi` (shares of its size) on both axes.
engine::Rect Middle(engine::Rect r, float lo, float hi) {
  return {std::floor(r.x + lo * r.w), std::floor(r.y + lo * r.h), std::floor((hi - lo) * r.w),
          std::floor((hi - lo) * r.h)};
}

class GalleryScreenshotTest : public DrawnPlayTest {
 protected:
  void SetUp() override {
    DrawnPlayTest::SetUp();
    if (IsSkipped()) return;
    UseSceneFlow();
  }

  /// The decodes run on threads of their own: frames with a moment between them until all are in.
  bool RunUntilGalleryLoaded(DataManager* data) {
    for (int frame = 0; frame < 20000 && data->GalleryLoading(); ++frame) {
      eng_->Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return !data->GalleryLoading();
  }
};

TEST_F(GalleryScreenshotTest, TheTwoSavedPicturesShowInTheirFramesAndThePlayedLevelWithoutOneStaysEmpty) {
  DataManager* data = DataManager::Spawn();
  DataParamManager::LoadInfoLevelFunc();
  if (DataParamManager::createLevel.info.size() < 4 || data->GetLevelData().infoLevel.size() < 4)
    GTEST_SKIP() << "the packaged catalogue has fewer than four levels";
  eng_->Step();  // the holder's first frame fills the record
  auto& levels = data->SaveData().unlockLevel;
  std::fill(levels.begin(), levels.end(), 0);
  levels[0] = levels[1] = 2;
  levels[2] = 1;
  for (auto [index, picture] : {std::pair{0, DrawnPicture({30, 110, 210}, {90, 200, 230})},
                                std::pair{1, DrawnPicture({250, 150, 50}, {230, 70, 60})}}) {
    std::optional<std::vector<uint8_t>> png = engine::EncodePng(picture);
    ASSERT_TRUE(png);
    ASSERT_TRUE(engine::WriteFileAtomically(DataManager::GalleryFile(index), *png));
  }
  data->CreatGalleryList();
  ASSERT_TRUE(RunUntilGalleryLoaded(data));

  // The menu as a returning player sees it, without the day's reward over it.
  DataParamManager::displayDailyReward = false;
  engine::SceneManager::LoadScene("Menu");
  ASSERT_TRUE(RunUntil([] { return engine::SceneManager::ActiveSceneName() == "Menu"; }, 10));
  eng_->StepFrames(2);
  MenuUIManager* menu = MenuUIManager::Instance;
  ASSERT_NE(menu, nullptr);
  ASSERT_FALSE(menu->lockGallery->activeSelf());
  ASSERT_TRUE(SaveFrame("menu_gallery_button"));
  TapUi(menu->btnGallery);
  auto* panel = dynamic_cast<GalleryPanel*>(menu->galleryPanel);
  ASSERT_NE(panel, nullptr);
  eng_->StepFrames(3);
  ASSERT_TRUE(panel->IsOpen());
  ASSERT_TRUE(SaveFrame("gallery"));

  const auto cells = panel->scroller->ActiveCellViews();
  ASSERT_FALSE(cells.empty());
  auto* row = cells.front().second->GetComponent<ManagerSlotGallery>();
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->slotGallery.size(), 3u);
  auto middleOf = [&](int slot) {
    const engine::Rect photo = ScreenRectOf(&row->slotGallery[static_cast<std::size_t>(slot)]->iconGallery->gameObject());
    EXPECT_GT(photo.w * photo.h, 100) << "slot " << slot;
    return engine::CaptureRect(Middle(photo, 0.3f, 0.7f));
  };
  std::optional<engine::Image> first = middleOf(0), second = middleOf(1), empty = middleOf(2);
  ASSERT_TRUE(first && second && empty);
  EXPECT_GT(Share(*first, Sea), 0.9);
  EXPECT_LT(Share(*first, Sunset), 0.02);
  EXPECT_GT(Share(*second, Sunset), 0.9);
  EXPECT_LT(Share(*second, Sea), 0.02);
  EXPECT_LT(Share(*empty, Sea), 0.02) << "a played level without a picture shows none";
  EXPECT_LT(Share(*empty, Sunset), 0.02);
}

}  // namespace
}  // namespace makeover::testing
