// The bot's menu steps driving the real menu through taps: claiming today's daily reward, replaying
// the highest open level (waiting out a lock that opens), and a missed day's claim through the run's
// ad manager, which grants the reward or ends the video without it.

#include <gtest/gtest.h>

#include <string>

#include "app/MenuBotSteps.h"
#include "app/MenuScreens.h"
#include "ads/AdsManager.h"
#include "ads/ads_test_support.h"
#include "meta/menu_screens_test_support.h"

namespace makeover::testing::menu_screens {
namespace {

class MenuBotStepsTest : public MenuScreensTest {
 protected:
  void SetUp() override {
    MenuScreensTest::SetUp();
    // The game's own wiring: the daily panel's videos go to the ad manager.
    RegisterMenuScreens();
    InstallMenuVideoAds();
    UseQuickAds();
    AdsManager::Spawn();
  }

  /// Runs a step until it is done; the number of taps it asked for, or -1 if it never ended.
  int RunStep(menu_bot::Next (*step)(MenuUIManager&), int maxFrames = 400) {
    int taps = 0;
    for (int frame = 0; frame < maxFrames; ++frame) {
      MenuUIManager* menu = MenuUIManager::Instance;
      if (!menu) return -1;
      const menu_bot::Next next = step(*menu);
      if (next.done()) return taps;
      if (next.tap()) {
        TapUi(next.control);
        ++taps;
      } else {
        eng_->Step();
      }
    }
    return -1;
  }
};

TEST_F(MenuBotStepsTest, ClaimDailyIfOfferedClaimsTodayAndLeavesTheMenuClear) {
  DataManager* data = MakeHolderWith(Packaged());
  MenuUIManager* menu = Menu();
  const int cash = data->SaveData().totalCash;
  const int reward = data->GetDailyData().infoDaily.at(0).cashReward;
  // The first start opens the panel itself: the claim button, the message's OK.
  EXPECT_EQ(RunStep(menu_bot::ClaimDailyIfOffered), 2);
  EXPECT_TRUE(data->SaveData().dailySave.takeReward[0]);
  EXPECT_EQ(data->SaveData().totalCash, cash + reward);
  EXPECT_EQ(OpenMessage(), "");
  EXPECT_FALSE(dynamic_cast<DailyPanel*>(menu->dailyPanel)->IsOpen());
  EXPECT_FALSE(menu->warningDaily->activeSelf());
  // Nothing more is offered.
  EXPECT_EQ(RunStep(menu_bot::ClaimDailyIfOffered), 0);
  EXPECT_EQ(data->SaveData().totalCash, cash + reward);
}

TEST_F(MenuBotStepsTest, ClaimDailyIfOfferedLeavesAMissedDayAloneAndClosesThePanel) {
  const engine::DateTime first = *engine::DateTime::FromParts(2026, 3, 2, 9, 0, 0);
  SaveData record;
  record.session = 2;
  record.showTut = 3;
  record.oldDay = first;
  record.dailySave.takeReward = {false, true, false, false, false, false, false};
  Store(record);
  engine::WallClock::Set(first.AddDays(1));
  DataManager* data = MakeHolderWith(Packaged());
  ASSERT_EQ(data->SaveData().currentDay, 1);
  MenuUIManager* menu = Menu();
  ASSERT_TRUE(menu->warningDaily->activeSelf()) << "the missed day waits";
  const int cash = data->SaveData().totalCash;
  menu->BtnDaily();
  // Today is claimed already: the panel is closed without a video.
  EXPECT_EQ(RunStep(menu_bot::ClaimDailyIfOffered), 1);
  EXPECT_FALSE(dynamic_cast<DailyPanel*>(menu->dailyPanel)->IsOpen());
  EXPECT_FALSE(data->SaveData().dailySave.takeReward[0]);
  EXPECT_EQ(data->SaveData().totalCash, cash);
}

struct VideoCase {
  const char* name;
  bool grant;
};

class MenuBotVideoTest : public MenuBotStepsTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(MenuBotVideoTest, AMissedDaysVideoGoesThroughTheAdManager) {
  const engine::DateTime first = *engine::DateTime::FromParts(2026, 3, 2, 9, 0, 0);
  SaveData record;
  record.session = 2;
  record.showTut = 3;
  record.oldDay = first;
  record.dailySave.takeReward.assign(7, false);
  Store(record);
  engine::WallClock::Set(first.AddDays(1));
  DataManager* data = MakeHolderWith(Packaged());
  MenuUIManager* menu = Menu();
  menu->BtnDaily();
  auto* panel = dynamic_cast<DailyPanel*>(menu->dailyPanel);
  ASSERT_NE(panel, nullptr);
  engine::AdMediationService::Configure(QuickAds(GetParam().grant ? engine::AdMode::Fill : engine::AdMode::CloseEarly));
  const int cash = data->SaveData().totalCash;
  TapUi(panel->bouderDailys[0]->btnClaimReward);
  EXPECT_EQ(AdsManager::instance->lastPlacement(), "BtnClaimRewardVideoDaily");
  EXPECT_TRUE(engine::AdMediationService::showing());
  PlayVideoThrough(*eng_);
  EXPECT_EQ(data->SaveData().dailySave.takeReward[0], GetParam().grant);
  EXPECT_EQ(data->SaveData().totalCash,
            cash + (GetParam().grant ? data->GetDailyData().infoDaily[0].cashReward : 0));
  EXPECT_EQ(panel->bouderDailys[0]->btnClaimReward->activeSelf(), !GetParam().grant);
  EXPECT_EQ(OpenMessage(), GetParam().grant ? "Claim Success" : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuBotVideoTest,
                         ::testing::Values(VideoCase{"Granted", true}, VideoCase{"ClosedEarly", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuBotStepsTest, ReplayOpenLevelWaitsForTheOpeningLockAndPlaysTheHighestOpenLevel) {
  DataManager* data = MakeHolderWith(Packaged());
  const std::size_t n = data->GetLevelData().infoLevel.size();
  ASSERT_GE(n, 4u);
  DataParamManager::createLevel.info.clear();
  for (std::size_t i = 0; i < n; ++i) DataParamManager::createLevel.info.push_back({static_cast<int>(i) + 1, static_cast<int>(i) + 1});
  SaveData& save = data->SaveData();
  save.unlockLevel.assign(n, 0);
  save.unlockLevel[0] = save.unlockLevel[1] = 2;
  save.unlockLevel[2] = 1;
  save.playAnimUnlockLevel.assign(n, false);
  save.playAnimUnlockLevel[0] = save.playAnimUnlockLevel[1] = true;
  // The lock skeleton is the packaged one.
  std::filesystem::create_directories(assets() / "Skeletons");
  std::filesystem::copy_file(std::filesystem::path(MO_DEFAULT_ASSETS) / "Skeletons" / "LockLevel.json",
                             assets() / "Skeletons" / "LockLevel.json");
  // Not the daily panel a first start opens: this is about the list.
  DataParamManager::displayDailyReward = false;
  MenuUIManager* menu = Menu();
  // The level-list button, then level 3 once its lock has opened.
  EXPECT_EQ(RunStep(menu_bot::ReplayOpenLevel), 2);
  EXPECT_TRUE(save.playAnimUnlockLevel[2]);
  EXPECT_EQ(DataParamManager::currentLevel, 2);
  ASSERT_TRUE(menu->loadingPanel);
  EXPECT_EQ(menu->loadingPanel->scenes, "Play");
  EXPECT_EQ(OpenMessage(), "") << "no tap fell on a lock";
}

}  // namespace
}  // namespace makeover::testing::menu_screens
