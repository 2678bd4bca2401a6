/*
 * Plays a small built level with the autoplay bot and checks what the bot reports against the
 * game's own state. The level builder lays out four steps in two stages, the bot plays them on the
 * engine's loop, and its summary is then compared with the save data, the HUD and the recorded
 * events. A second test needs no engine: it fills a summary by hand and pins the exact text of its
 * line, finished and unfinished.
 */
#include <gtest/gtest.h>

#include "../gameplay/play_test_support.h"
#include "app/AutoplayBot.h"

namespace makeover::testing {
namespace {

// Erase, restore, a two-group tap step and a two-target spawn step; stages end after the restore
// step and after the last one. Every area's hit area lies over its mask, as in the packaged levels.
void MixedLevel(LevelBuilder& b) {
  DragObject* erase = b.AddStep(TYPE::ERASE, MOVE::LEFT);
  auto& dirt = b.AddGroup(erase);
  b.AddTarget(dirt, {-0.8f, 0.5f}, {-0.8f, 0.5f});
  b.AddTarget(dirt, {0.8f, 0.5f}, {0.8f, 0.5f});

  DragObject* restore = b.AddStep(TYPE::RESTORE, MOVE::BOT);
  // Closes the first stage here; the flag on the spawn step closes the second, which gives the two
  // stages the summary must count.
  restore->endStage = true;
  b.AddTarget(b.AddGroup(restore), {0, 1}, {0, 1});

  // Two groups of one target each, at x = -1 and x = 1, whereas the spawn step below puts two
  // targets in a single group.
  DragObject* tap = b.AddStep(TYPE::TAPANDSELECTOPTION, MOVE::NONE);
  for (int g = 0; g < 2; ++g)
    b.AddPicture(b.AddTarget(b.AddGroup(tap), {-1.0f + 2 * g, 2}, {-1.0f + 2 * g, 2}, false));

  DragObject* spawn = b.AddStep(TYPE::TAPANDSELECTOPTIONSPAWNOBJ, MOVE::NONE);
  spawn->endStage = true;
  auto& pieces = b.AddGroup(spawn);
  for (int i = 0; i < 2; ++i)
    b.AddPicture(b.AddTarget(pieces, {-1.0f + 2 * i, -1}, {-1.0f + 2 * i, -1}, false));
}

TEST_F(PlayTest, BotPlaysEveryStepKindThroughTheInputAndEndsWithThePicture) {
  StartLevel(MixedLevel);
  AutoplayBot* bot = AutoplayBot::Spawn(1);
  bot->printSummaries = false;
  // Read before the loop runs, because the final check measures the gain: 300 from play plus 250
  // from the result, 550 in all.
  const int cash0 = holder->SaveData().totalCash;
  eng_->Run(0, 180);
  ASSERT_EQ(bot->summaries().size(), 1u);
  const AutoplayBot::Summary& s = bot->summaries()[0];
  EXPECT_TRUE(s.finished) << s.Line();
  EXPECT_TRUE(bot->allFinished());
  EXPECT_EQ(s.steps, 4);
  EXPECT_EQ(s.stages, 2);
  EXPECT_EQ(s.cash, 300);
  EXPECT_EQ(s.resultCash, 250) << "the first level declines the video";
  EXPECT_EQ(holder->SaveData().totalCash, cash0 + 300 + 250);
  EXPECT_EQ(s.picture, "1.png");
  EXPECT_FALSE(Shown(hud->btnTakePicture)) << "the bot pressed it";
  EXPECT_TRUE(engine::Engine::Current()->quitting()) << "the bot quits after its last level";
  EXPECT_LT(s.gameSeconds, 60) << s.Line();
  // One report for each scratch group and each choice step.
  EXPECT_EQ(EventArgs("DONE_PLAY_STEP").size(), 2u + 2u);
  EXPECT_EQ(CountOther(6), 2);
}

TEST(AutoplaySummaryTest, LineNamesEveryFigure) {
  // The values follow the order of the struct's fields, so reordering those breaks this test.
  // 61.25 is exact in binary and halfway between two tenths, and it is printed as 61.2, not 61.3.
  AutoplayBot::Summary s{3, 8, 2, 450, 750, "3.png", 61.25, 0.5, true, ""};
  EXPECT_EQ(s.Line(), "level 3: 8 steps, 2 stages, +450 cash, result +750, picture 3.png, 61.2 s game, 0.500 s wall");
  // An unfinished run with no reason gets the bare note, and an empty picture name reads "none".
  // The reason set further down goes inside the same brackets.
  s.finished = false;
  s.picture.clear();
  EXPECT_EQ(s.Line(),
            "level 3: 8 steps, 2 stages, +450 cash, result +750, picture none, 61.2 s game, 0.500 s wall (not finished)");
  s.why = "the level is empty";
  EXPECT_EQ(s.Line(), "level 3: 8 steps, 2 stages, +450 cash, result +750, picture none, 61.2 s game, 0.500 s wall "
                      "(not finished: the level is empty)");
}

}  // namespace
}  // namespace makeover::testing
