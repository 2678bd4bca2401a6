#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "option_panel_test_support.h"
#include "platform/png/png.h"
#include "platform/render/capture.h"
#include "platform/render/render_components.h"
#include "platform/render/sdl_backend.h"

namespace makeover::testing {
namespace {

using T = TYPERESOURCE;

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(const engine::Image& frame, int x, int yFromBottom) {
  const int row = frame.height - 1 - yFromBottom;
  const uint8_t* p = &frame.rgba[(static_cast<std::size_t>(row) * frame.width + x) * 4];
  return {p[0], p[1], p[2]};
}

/// With MO_SHOT_DIR set, keeps the frame and its bottom (the sheet at full size) as PNG files there.
void SaveShot(const engine::Image& frame, const std::string& name) {
  const char* dir = std::getenv("MO_SHOT_DIR");
  if (!dir) return;
  auto save = [dir](const engine::Image& image, const std::string& file) {
    if (auto png = engine::EncodePng(image)) {
      std::ofstream out(std::string(dir) + "/" + file, std::ios::binary);
      out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
  };
  save(frame, name + ".png");
  engine::Image sheet = frame;
  const int rows = std::min(340, frame.height);
  sheet.height = rows;
  sheet.rgba.assign(frame.rgba.end() - static_cast<std::ptrdiff_t>(rows) * frame.width * 4, frame.rgba.end());
  save(sheet, name + "_sheet.png");
}

bool Orange(Rgb c) { return c.r > 230 && c.g > 130 && c.g < 190 && c.b < 130; }

class OptionPanelShot : public OptionPanelTest {
 protected:
  void SetUp() override {
    OptionPanelTest::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::BackendOptions options;
    options.width = 960;
    options.height = 1920;
    auto backend = engine::CreateSdlBackend(options);
    if (!backend) GTEST_SKIP() << "no renderer";
    eng_->SetBackend(std::move(backend));
    engine::RegisterRenderComponents();
    engine::UiSystem::InstallOverlayPass();
    // The packaged sprites beside the test character.
    std::filesystem::copy(std::filesystem::path(MO_DEFAULT_ASSETS) / "Sprites", dir_ / "assets" / "Sprites",
                          std::filesystem::copy_options::recursive);
    engine::Sprites::ClearCache();
  }
  void TearDown() override {
    engine::Sprites::ClearCache();
    OptionPanelTest::TearDown();
  }
};

// The nail looks of the packaged table, in the states a player meets in the second level.
std::vector<OptionData::Info> NailLooks() {
  auto nail = [](const char* name, T type, float price, int level) {
    OptionData::Info look = Look(name, type, price, level);
    look.sprite = std::string("Sprites/Options/Nail/") + name;
    return look;
  };
  return {nail("Nail_Nude", T::NONE, 0, 0),      nail("Nail_Coral", T::NONE, 0, 1),
          nail("Nail_Glitter", T::VIDEO, 0, 2),  nail("Nail_French", T::CASH, 150, 2),
          nail("Nail_Ombre", T::CASH, 300, 3),   nail("Nail_Pearl", T::STAR, 5, 2),
          nail("Nail_Galaxy", T::IAP, 2.99f, 2), nail("Nail_Nude", T::VIDEO, 0, 4),
          nail("Nail_Coral", T::CASH, 80, 2)};
}

TEST_F(OptionPanelShot, TheOpenPanelIsABottomSheetOfFramedLooksWithPriceBadges) {
  StartWithLooks(NailLooks());
  SetRecord({2, 1, 0, 0}, 200, {2, 2, 0, 0, 0, 0, 0, 0, 0});
  gm->ChangeSkinForSelectOption(1);  // the coral look is worn
  DataParamManager::displayBouderSelectOption.Raise();
  cam->SetBackgroundColor({0.78f, 0.86f, 0.95f, 1});
  eng_->StepFrames(3);

  auto frame = engine::CaptureFrame();
  ASSERT_TRUE(frame);
  SaveShot(*frame, "option_panel");
  ASSERT_EQ(frame->width, 960);
  // Above the sheet: the scene's blue-grey background.
  const Rgb sky = PixelAt(*frame, 480, 600);
  EXPECT_LT(sky.r, 215);
  EXPECT_GT(sky.b, 225);
  // The sheet itself: near white with a pink cast, across the whole width.
  for (int x : {30, 480, 930}) {
    const Rgb sheet = PixelAt(*frame, x, 8);
    EXPECT_GT(sheet.r, 235) << x;
    EXPECT_GT(sheet.b, 230) << x;
  }
  // The slots are laid out in canvas units; find the worn slot's green caption pill.
  SlotSelectOption* worn = SlotAt(1);
  ASSERT_NE(worn, nullptr);
  const engine::Rect pill = worn->unlockBanner->GetComponent<engine::RectTransform>()->ScreenRect();
  const Rgb green =
      PixelAt(*frame, static_cast<int>(pill.x + pill.w * 0.2f), static_cast<int>(pill.y + pill.h / 2));
  EXPECT_GT(green.g, green.r + 40);
  EXPECT_GT(green.g, green.b + 20);
  SlotSelectOption* locked = SlotAt(3);
  ASSERT_NE(locked, nullptr);
  EXPECT_TRUE(locked->bouderCash->activeSelf()) << "200 cash buys the 150 look";

  // A video look's orange badge; with ads switched off it reads FREE on the same orange.
  SlotSelectOption* video = SlotAt(2);
  ASSERT_NE(video, nullptr);
  ASSERT_TRUE(video->bouderVideo->activeSelf());
  auto badgeLeft = [&](const engine::Image& image) {
    const engine::Rect r = video->bouderVideo->GetComponent<engine::RectTransform>()->ScreenRect();
    // Below the middle, under the icon or the label.
    return PixelAt(image, static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h * 0.14f));
  };
  EXPECT_TRUE(Orange(badgeLeft(*frame)));
  holder->SetAnAds(true);
  panel->LoadData();
  eng_->StepFrames(2);
  auto noAds = engine::CaptureFrame();
  ASSERT_TRUE(noAds);
  SaveShot(*noAds, "option_panel_noads");
  video = SlotAt(2);
  ASSERT_NE(video, nullptr);
  EXPECT_FALSE(video->iconVideo->activeSelf());
  EXPECT_TRUE(Orange(badgeLeft(*noAds)));
}

}  // namespace
}  // namespace makeover::testing
