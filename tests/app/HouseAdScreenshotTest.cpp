// The house-ads video drawn headless at 540 × 960 over the first packaged level: the video area with
// its reel of finished looks moving, the countdown and the close button are what draw their parts of
// the screen, and nothing of the level under it can be touched. The frames are saved under
// <build>/screens/ to be looked at.

#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "ads/ads_test_support.h"
#include "app/PlayScene.h"
#include "drawn_test_support.h"
#include "platform/render/capture.h"
#include "platform/services/ad_mediation_service.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace makeover::testing {
namespace {

using HouseAdScreenshotTest = DrawnPlayTest;

TEST_F(HouseAdScreenshotTest, TheVideoItsCountdownAndItsCloseButtonCoverTheLevel) {
  DataManager::Spawn();
  DataParamManager::LoadInfoLevelFunc();
  if (DataParamManager::createLevel.info.empty() ||
      !engine::Resources::HasTemplate(
          LevelController::TemplatePath(DataParamManager::createLevel.info[0].prefab))) {
    GTEST_SKIP() << "no packaged first level";
  }
  DataParamManager::currentLevel = 0;
  engine::AdSettings settings = QuickAds();
  settings.videoSeconds = 10;
  engine::AdMediationService::Reset();
  engine::AdMediationService::Configure(settings);
  eng_->Step();  // the holder's first frame
  BuildPlayScene();
  GamePlayUIManager* ui = GamePlayUIManager::Instance;
  ASSERT_NE(ui, nullptr);
  eng_->StepFrames(3);  // the ad manager has started and loaded a video
  ASSERT_NE(AdsManager::instance, nullptr);
  ASSERT_TRUE(AdsManager::instance->CheckVideoReady());
  const engine::Rect skip = ScreenRectOf(ui->btnSkip);

  AdsManager::instance->ShowVideoAds([] {}, "BtnSkip");
  eng_->StepSeconds(1.5);
  engine::GameObject* overlay = engine::GameObject::Find("HouseAdOverlay");
  ASSERT_NE(overlay, nullptr);
  ASSERT_TRUE(SaveFrame("house_ad_video"));

  engine::GameObject* video = &overlay->transform().Find("Video")->gameObject();
  engine::GameObject* close = engine::AdMediationService::closeButton();
  engine::GameObject* countdown = &overlay->transform().Find("Countdown")->gameObject();
  ASSERT_TRUE(video && close && countdown);
  EXPECT_EQ(countdown->GetComponent<engine::Text>()->text(), "Reward in 9 s");
  EXPECT_GT(ChangedShare(ScreenRectOf(video), video), 0.5) << "the video area";
  EXPECT_GT(ChangedShare(ScreenRectOf(close), close), 0.3) << "the close button";
  EXPECT_GT(ChangedShare(ScreenRectOf(countdown), countdown), 0.03) << "the countdown's text";

  // The reel moves: the video area a second later is another picture.
  const engine::Rect area = ScreenRectOf(video);
  eng_->Step();
  const std::optional<engine::Image> before = engine::CaptureRect(area);
  eng_->StepSeconds(1);
  ASSERT_TRUE(SaveFrame("house_ad_video_later"));
  const std::optional<engine::Image> after = engine::CaptureRect(area);
  ASSERT_TRUE(before && after);
  EXPECT_GT(ChangedShare(*before, *after), 0.1) << "the content moves";

  // The level's buttons under it take no touch; the close button does.
  if (skip.w > 0) {
    engine::GameObject* top = engine::UiSystem::Raycast({skip.x + skip.w / 2, skip.y + skip.h / 2});
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->transform().IsChildOf(overlay->transform())) << top->name();
  }
  const engine::Rect closeBox = ScreenRectOf(close);
  EXPECT_EQ(engine::UiSystem::Raycast({closeBox.x + closeBox.w / 2, closeBox.y + closeBox.h / 2}), close);
}

}  // namespace
}  // namespace makeover::testing
