// The result panel drawn headless at 540 × 960 with the packaged resources, over the first packaged
// level as the bot finished it: the reward card, the video button and the cash counter are what draws
// their parts of the screen, and the finished character shows through the middle. The frame is saved
// under <build>/screens/ to be looked at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "drawn_test_support.h"
#include "app/AutoplayBot.h"
#include "app/PlayScene.h"
#include "gameplay/OptionPanel.h"
#include "gameplay/RegisterGameplayComponents.h"
#include "platform/png/png.h"
#include "platform/png/png_writer.h"
#include "platform/render/capture.h"
#include "platform/render/render_components.h"
#include "platform/render/sdl_backend.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace makeover::testing {
namespace {

using ResultScreenshotTest = DrawnPlayTest;

TEST_F(ResultScreenshotTest, TheCardTheVideoAndTheCounterAreDrawnOverTheFinishedCharacter) {
  DataManager::Spawn();
  DataParamManager::LoadInfoLevelFunc();
  if (DataParamManager::createLevel.info.empty() ||
      !engine::Resources::HasTemplate(
          LevelController::TemplatePath(DataParamManager::createLevel.info[0].prefab))) {
    GTEST_SKIP() << "no packaged first level";
  }
  DataParamManager::currentLevel = 0;
  eng_->Step();  // the holder's first frame
  BuildPlayScene();
  GamePlayUIManager* ui = GamePlayUIManager::Instance;
  GamePlayManager* play = GamePlayManager::Instance;
  ASSERT_TRUE(ui && play && play->GetLevelManager());

  // The bot plays the level and the steps after it, and goes the moment the result panel opens.
  AutoplayBot* bot = AutoplayBot::Spawn(1);
  bot->quitWhenDone = false;
  bot->printSummaries = false;
  auto open = [&] { return ui->GetResultPanel() && ui->GetResultPanel()->IsOpen(); };
  for (int i = 0; i < 60 * 180 && !open() && !bot->done(); ++i) eng_->Step();
  bot->gameObject().SetActive(false);
  engine::GameObject::Destroy(&bot->gameObject());
  ASSERT_TRUE(open()) << "the bot reached the result panel";
  engine::ScriptedInput::Push({{0, 0}, false});
  ResultPanel* panel = ui->GetResultPanel();
  ASSERT_TRUE(RunUntil([&] { return panel->btnNoThank->activeSelf(); }, 3 * 60)) << "every button is shown";
  eng_->StepFrames(30);  // the touch ripple of the last tap has faded
  ASSERT_TRUE(SaveFrame("result_panel"));

  engine::GameObject* card = panel->transform().Find("Card") ? &panel->transform().Find("Card")->gameObject() : nullptr;
  engine::GameObject* counter =
      panel->transform().Find("BouderCash") ? &panel->transform().Find("BouderCash")->gameObject() : nullptr;
  ASSERT_TRUE(card && counter);
  const engine::Rect cardBox = ScreenRectOf(card);
  const engine::Rect videoBox = ScreenRectOf(panel->btnWatchAds);
  const engine::Rect counterBox = ScreenRectOf(counter);
  ASSERT_GT(cardBox.w * cardBox.h, 0);
  ASSERT_GT(videoBox.w * videoBox.h, 0);
  ASSERT_GT(counterBox.w * counterBox.h, 0);
  EXPECT_GT(ChangedShare(cardBox, card), 0.5) << "the reward card";
  EXPECT_GT(ChangedShare(videoBox, panel->btnWatchAds), 0.5) << "the video button";
  EXPECT_GT(ChangedShare(counterBox, counter), 0.3) << "the cash counter";
  EXPECT_EQ(panel->cashText->text(), std::to_string(DataManager::instance->SaveData().totalCash));

  // Between the stars and the card the finished character is seen, not covered.
  const engine::Rect middle{kWidth * 0.25f, cardBox.y + cardBox.h + 20, kWidth * 0.5f, kHeight * 0.25f};
  ASSERT_LT(middle.y + middle.h, kHeight);
  EXPECT_GT(ChangedShare(middle, &play->GetLevelManager()->sa->gameObject()), 0.2) << "the character";
}

}  // namespace
}  // namespace makeover::testing
