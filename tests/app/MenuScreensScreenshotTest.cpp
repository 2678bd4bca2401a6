// The daily rewards and the level list drawn headless at the full 1080 × 1920 with the packaged
// resources, opened from the menu's buttons. Saved under <build>/screens/ to be looked at, and
// checked by region: today's box wears today's frame, a missed day shows its video button, the
// seventh box keeps its own frame, the level icons are drawn, a locked level shows its padlock and
// an unlocked one opens it once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "app/MenuScreens.h"
#include "ads/AdsManager.h"
#include "ads/ads_test_support.h"
#include "meta/PopUpMess.h"
#include "drawn_test_support.h"
#include "meta/BouderDaily.h"
#include "meta/DailyPanel.h"
#include "meta/ManagerSlotLevel.h"
#include "meta/MenuUIManager.h"
#include "meta/SelectLevel.h"
#include "meta/SlotLevel.h"
#include "platform/ui/skeleton_graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace makeover::testing {
namespace {

constexpr int kW = 1080, kH = 1920;

class MenuScreensScreenshotTest : public DrawnPlayTest {
 protected:
  void SetUp() override {
    DrawnPlayTest::SetUp();
    if (IsSkipped()) return;
    // The reference size itself: interface units are pixels.
    eng_.reset();
    engine::EngineConfig config;
    config.screenWidth = kW;
    config.screenHeight = kH;
    eng_.emplace(config);
    engine::BackendOptions options;
    options.width = kW;
    options.height = kH;
    auto backend = engine::CreateSdlBackend(options);
    if (!backend) GTEST_SKIP() << "no renderer";
    eng_->SetBackend(std::move(backend));
    engine::UiSystem::InstallOverlayPass();
    UseSceneFlow();
  }

  static std::optional<engine::Image> Save(const std::string& name) {
    std::optional<engine::Image> frame = engine::CaptureRect({0, 0, kW, kH});
    if (!frame) return frame;
    const std::filesystem::path folder = std::filesystem::path(MO_DEFAULT_ASSETS).parent_path() / "screens";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::optional<std::vector<uint8_t>> png = engine::EncodePng(*frame);
    if (!png || !engine::WriteFileAtomically(folder / (name + ".png"), *png)) return std::nullopt;
    return frame;
  }

  static engine::Rect RectOf(const engine::GameObject* object) {
    auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return {};
    const engine::Rect r = rect->ScreenRect();
    const float x0 = std::max(0.0f, std::floor(r.x)), y0 = std::max(0.0f, std::floor(r.y));
    const float x1 = std::min<float>(kW, std::floor(r.x + r.w)), y1 = std::min<float>(kH, std::floor(r.y + r.h));
    return x1 > x0 && y1 > y0 ? engine::Rect{x0, y0, x1 - x0, y1 - y0} : engine::Rect{};
  }

  /// Share of `region` that changes clearly when `object` is hidden for a frame.
  double Changes(engine::Rect region, engine::GameObject* object) {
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

  /// The mean colour of a region.
  static std::array<double, 3> Mean(const engine::Image& image) {
    std::array<double, 3> sum{};
    const std::size_t n = image.rgba.size() / 4;
    for (std::size_t i = 0; i < n; ++i)
      for (int c = 0; c < 3; ++c) sum[static_cast<std::size_t>(c)] += image.rgba[i * 4 + static_cast<std::size_t>(c)];
    for (double& v : sum) v /= static_cast<double>(n ? n : 1);
    return sum;
  }

  MenuUIManager* GoToMenu() {
    engine::SceneManager::LoadScene("Menu");
    if (!RunUntil([] { return engine::SceneManager::ActiveSceneName() == "Menu"; }, 10)) return nullptr;
    eng_->StepFrames(2);
    return MenuUIManager::Instance;
  }

  bool RunUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      eng_->Step();
    }
    return done();
  }
};

TEST_F(MenuScreensScreenshotTest, TheDailyPanelShowsTodayTheMissedDayAndTheSeventhBox) {
  DataManager* data = DataManager::Spawn();
  DataParamManager::LoadInfoLevelFunc();
  eng_->Step();  // the holder's first frame fills the record
  if (data->GetDailyData().infoDaily.size() < 7) GTEST_SKIP() << "the packaged daily table has fewer than 7 days";
  SaveData& save = data->SaveData();
  save.currentDay = 3;
  save.dailySave.takeReward.assign(7, false);
  save.dailySave.takeReward[0] = save.dailySave.takeReward[2] = true;
  save.showTut = 3;
  MenuUIManager* menu = GoToMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->warningDaily->activeSelf()) << "day 1 waits: the badge shows";
  ASSERT_TRUE(Save("menu_daily_button"));
  TapUi(menu->btnDaily);
  auto* panel = dynamic_cast<DailyPanel*>(menu->dailyPanel);
  ASSERT_NE(panel, nullptr);
  eng_->StepFrames(3);
  ASSERT_TRUE(Save("daily_panel"));
  ASSERT_EQ(panel->bouderDailys.size(), 7u);

  // Today's frame is warm gold; a passed day's and a coming day's are the lilac one.
  auto frameColour = [&](int k) {
    const engine::Rect r = RectOf(&panel->bouderDailys[static_cast<std::size_t>(k)]->gameObject());
    std::optional<engine::Image> edge = engine::CaptureRect({r.x + r.w / 2 - 20, r.y + 10, 40, 8});
    return edge ? Mean(*edge) : std::array<double, 3>{};
  };
  const auto today = frameColour(3), passed = frameColour(2), coming = frameColour(4);
  EXPECT_GT(today[0] - today[2], 60) << "today's rim is gold";
  EXPECT_GT(passed[2] - passed[1], 10) << "another day's rim is lilac";
  EXPECT_GT(coming[2] - coming[1], 10);
  // The missed day (day 2) shows its video button, the claimed one (day 3) its stamp.
  BouderDaily* missed = panel->bouderDailys[1];
  ASSERT_TRUE(missed->btnClaimReward->activeInHierarchy());
  EXPECT_GT(Changes(RectOf(missed->btnClaimReward), missed->btnClaimReward), 0.3);
  BouderDaily* claimed = panel->bouderDailys[2];
  ASSERT_TRUE(claimed->doneObj->activeInHierarchy());
  EXPECT_GT(Changes(RectOf(claimed->doneObj), claimed->doneObj), 0.2);
  // The seventh box keeps its pink frame and draws its looks.
  const auto seventh = frameColour(6);
  EXPECT_GT(seventh[0] - seventh[1], 40) << "the seventh box's rim is pink";
  engine::UiImage* icon = panel->bouderDailys[6]->iconRewardImg.front();
  ASSERT_TRUE(icon->gameObject().activeInHierarchy());
  EXPECT_GT(Changes(RectOf(&icon->gameObject()), &icon->gameObject()), 0.2);

  // The missed day claimed with a video: its stamp, and the message over the panel.
  UseQuickAds();
  AdsManager::Spawn();
  eng_->StepFrames(2);  // the ad manager starts and its video is ready
  TapUi(missed->btnClaimReward);
  ASSERT_TRUE(engine::AdMediationService::showing());
  PlayVideoThrough(*eng_);
  ASSERT_TRUE(data->SaveData().dailySave.takeReward[1]);
  PopUpMess* message = menu->gameObject().GetComponentInChildren<PopUpMess>();
  ASSERT_NE(message, nullptr);
  ASSERT_TRUE(message->IsOpen());
  ASSERT_TRUE(Save("daily_claimed"));
  engine::GameObject* card = &message->desText->gameObject();
  EXPECT_GT(Changes(RectOf(card), &message->gameObject()), 0.1) << "the message is drawn over the panel";
  EXPECT_TRUE(missed->doneObj->activeInHierarchy());
}

TEST_F(MenuScreensScreenshotTest, TheLevelListDrawsIconsLocksAndOpensTheNewLevelOnce) {
  DataManager* data = DataManager::Spawn();
  DataParamManager::LoadInfoLevelFunc();
  eng_->Step();
  const std::size_t n = data->GetLevelData().infoLevel.size();
  if (n < 4 || DataParamManager::createLevel.info.size() < n) GTEST_SKIP() << "fewer than four packaged levels";
  SaveData& save = data->SaveData();
  save.unlockLevel.assign(n, 0);
  save.unlockLevel[0] = save.unlockLevel[1] = 2;
  save.unlockLevel[2] = 1;
  save.playAnimUnlockLevel.assign(n, false);
  save.playAnimUnlockLevel[0] = save.playAnimUnlockLevel[1] = true;
  save.showTut = 3;
  // A returning player's menu: no daily reward over it.
  DataParamManager::displayDailyReward = false;
  MenuUIManager* menu = GoToMenu();
  ASSERT_NE(menu, nullptr);
  TapUi(menu->btnSelectLevel);
  auto* list = dynamic_cast<SelectLevel*>(menu->GetSelectLevel());
  ASSERT_NE(list, nullptr);
  eng_->StepFrames(2);
  const auto cells = list->scroller->ActiveCellViews();
  ASSERT_GE(cells.size(), 2u);
  auto slot = [&](int i) {
    return cells[static_cast<std::size_t>(i / 3)].second->GetComponent<ManagerSlotLevel>()->slotLevelView[static_cast<std::size_t>(i % 3)];
  };
  ASSERT_TRUE(slot(2)->LockShown()) << "level 3's lock shows before it opens";
  ASSERT_TRUE(Save("level_list_opening"));
  eng_->StepSeconds(0.7);  // the shackle has sprung open, the lock swells and fades
  ASSERT_TRUE(slot(2)->LockShown());
  ASSERT_TRUE(Save("level_list_impact"));
  eng_->StepSeconds(0.8);
  ASSERT_FALSE(slot(2)->LockShown()) << "the lock opened";
  ASSERT_TRUE(Save("level_list"));

  // A level's icon is drawn in its slot; the locked level draws its padlock over it.
  engine::GameObject* icon0 = &slot(0)->container->gameObject();
  EXPECT_GT(Changes(RectOf(icon0), icon0), 0.5);
  engine::GameObject* lock = &slot(3)->lockLevel->gameObject();
  ASSERT_TRUE(slot(3)->LockShown());
  EXPECT_GT(Changes(RectOf(lock), lock), 0.2);
  // The opened level shows its play badge like the finished ones.
  EXPECT_TRUE(slot(2)->playicon->activeInHierarchy());
  EXPECT_GT(Changes(RectOf(slot(2)->playicon), slot(2)->playicon), 0.3);
}

}  // namespace
}  // namespace makeover::testing
