/*
 * Drives the in-play HUD through a level of two erase steps and checks which parts show, what is
 * paid and when game time stands still. Tests call HUD methods such as ShowEndStage or ShowUI to
 * reach a state without playing up to it, then compare widgets and the holder's save data. Where
 * the level has to be in play first, RunUntilPlay brings it there.
 */
#include <gtest/gtest.h>

#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "play_test_support.h"

namespace makeover::testing {
namespace {

void TwoEraseSteps(LevelBuilder& b) {
  for (int i = 0; i < 2; ++i) {
    DragObject* step = b.AddStep(TYPE::ERASE, MOVE::LEFT);
    // Step 0 gets true and step 1 false, so the level has one end of stage, after its first step.
    step->endStage = i == 0;
    b.AddTarget(b.AddGroup(step), {2, 3}, {0, -2});
  }
}

TEST_F(PlayTest, AfterOnStartOnlyTheFirstMarkerShowsAndTheButtonsAreHidden) {
  StartLevel(TwoEraseSteps);
  EXPECT_TRUE(Shown(hud->steps[0]));
  for (std::size_t i = 1; i < hud->steps.size(); ++i) EXPECT_FALSE(Shown(hud->steps[i])) << i;
  for (engine::GameObject* tick : hud->ticks) EXPECT_FALSE(Shown(tick));
  EXPECT_FLOAT_EQ(hud->fillProcessImg->fillAmount(), 0);
  EXPECT_FALSE(Shown(hud->btnNext));
  EXPECT_FALSE(Shown(hud->btnSkip));
  EXPECT_FALSE(Shown(hud->btnTakePicture));
  EXPECT_FALSE(Shown(hud->endStagePanel));
  EXPECT_EQ(hud->levelText->text(), "Level 1");
}

TEST_F(PlayTest, CashLabelFollowsEveryChangeAlsoUnderTheEndOfStagePanel) {
  StartLevel(TwoEraseSteps);
  holder->AddCash(40);
  // Compared with the save data, not a literal, because the starting cash is not set here.
  EXPECT_EQ(hud->cashText->text(), std::to_string(holder->SaveData().totalCash));
  hud->ShowEndStage(75, 2);
  holder->AddCash(-15);
  EXPECT_EQ(hud->cashText->text(), std::to_string(holder->SaveData().totalCash));
  EXPECT_EQ(hud->endStageCashText->text(), "75");
  EXPECT_EQ(hud->endStageStarText->text(), "2");
}

TEST_F(PlayTest, EndOfStageButtonPaysTheAmountShownOnceAndTicksTheStage) {
  StartLevel(TwoEraseSteps);
  hud->ShowEndStage(75, 0);
  // Read after the panel opens, so the difference is what the button pays: from 100, say, the tap
  // gives 175 and the second call leaves 175.
  const int before = holder->SaveData().totalCash;
  TapUi(hud->btnNextEndStage);
  EXPECT_EQ(holder->SaveData().totalCash, before + 75);
  EXPECT_TRUE(Shown(hud->ticks[0]));
  EXPECT_FALSE(Shown(hud->endStagePanel));
  // A second call with the panel closed pays nothing.
  hud->BtnNextEndStage();
  EXPECT_EQ(holder->SaveData().totalCash, before + 75);
}

TEST_F(PlayTest, SkipOutsidePlayIsSilentAndDoesNothing) {
  StartLevel(TwoEraseSteps);
  // The silence checked below is expected only outside PLAY, so the test stops here if the level
  // is already in it.
  ASSERT_NE(DataParamManager::state, STATE::PLAY);
  const int clicks = Clicks();
  hud->BtnSkip();
  EXPECT_EQ(Clicks(), clicks);
  EXPECT_TRUE(EventArgs("EVENTSKIPSTEP").empty());
}

TEST_F(PlayTest, EndOfLevelHidesTheFramesAndShowsTheCamera) {
  StartLevel(TwoEraseSteps);
  ASSERT_TRUE(RunUntilPlay());
  hud->BeforeEndMoveCamEndStep();
  EXPECT_FALSE(Shown(hud->bouderStep));
  EXPECT_FALSE(Shown(hud->bouderLevel));
  EXPECT_FALSE(Shown(hud->bouderCash));
  EXPECT_FALSE(Shown(hud->btnSetting));
  EXPECT_FALSE(Shown(hud->btnBackToMenu));
  hud->EndMoveCamEndStep();
  EXPECT_TRUE(Shown(hud->btnTakePicture));
  TapUi(hud->btnTakePicture);
  EXPECT_EQ(CountOther(1), 1) << "the picture's effect starts with its sound";
  EXPECT_FALSE(Shown(hud->btnTakePicture));
}

TEST_F(PlayTest, PopupsStopGameTimeAndItRunsAgainWhenTheyClose) {
  StartLevel(TwoEraseSteps);
  hud->ShowUI(true);
  const engine::Vec2 tool = gm->GetDragObj()->GetMyPos();
  eng_->StepFrames(60);
  EXPECT_EQ(gm->GetDragObj()->GetMyPos(), tool) << "the tool's entry waits while time stands still";
  hud->ShowUI(false);
  // Reaching play shows that the tool's entry resumed from where it was held, with no restart of
  // the level.
  EXPECT_TRUE(RunUntilPlay());
}

}  // namespace
}  // namespace makeover::testing
