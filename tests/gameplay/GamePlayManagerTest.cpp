/*
 * Drives whole play levels through scripted touches and checks the tool's movement, completion
 * thresholds, stage rewards, skips, spawned targets, camera plans and failed loads. A test
 * describes a level with a LevelBuilder, starts it, waits for PLAY, drags the tool or taps a
 * button, then reads the manager, the interface and the reported events. PLAY has to be reached
 * before most input, because the tool first has to arrive. Scratch progress is mostly set directly
 * on the masks, and the tool is then brought onto a hit area so that the manager evaluates it.
 * Times are counted in frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/world.h"
#include "platform/render/particle_system.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "play_test_support.h"

namespace makeover::testing {
namespace {

// Seconds per engine frame, used to turn speeds and durations into frames: 20 units/s is 1/3 unit
// a frame, and 0.1 s is six frames.
constexpr float kFrame = 1.0f / 60.0f;

// ---- the tool's movement ----

TEST(ToolMovementTest, ClampHoldsTheToolWithinTheViewAndItsMargin) {
  // Camera at (0, 0), size 5, aspect 0.5: half-width 2.5, margin 0.2.
  const engine::Vec2 half{2.5f, 5};
  // The allowed step of 1000 keeps the speed limit out of these cases. An aim of 10 on x is held
  // at 2.5 + 0.2 = 2.7, and on y at 5 + 0.2 = 5.2; an aim exactly on the bound stays there.
  struct Case {
    engine::Vec2 aim, expected;
  } cases[] = {
      {{10, 10}, {2.7f, 5.2f}},
      {{-10, -10}, {-2.7f, -5.2f}},
      {{2.7f, 0}, {2.7f, 0}},
      {{1, -3}, {1, -3}},
  };
  for (const Case& c : cases) {
    const engine::Vec2 p = GamePlayManager::ClampedToolPosition({0, 0}, c.aim, 1000, {0, 0}, half, 0.2f);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << c.aim.x << "," << c.aim.y;
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << c.aim.x << "," << c.aim.y;
  }
  // The bounds follow the camera.
  const engine::Vec2 moved = GamePlayManager::ClampedToolPosition({3, 0}, {20, 0}, 1000, {3, 1}, half, 0.2f);
  // Camera x 3 plus half-width 2.5 plus margin 0.2 gives 5.7.
  EXPECT_NEAR(moved.x, 5.7f, 1e-5f);
}

TEST(ToolMovementTest, SpeedLimitLeavesTheToolBehindAQuickSwipe) {
  // The large view in both calls leaves only the speed limit at work. An aim 2 units away is
  // approached by 20 / 60 = 0.333.
  const float maxStep = 20 * kFrame;
  const engine::Vec2 p =
      GamePlayManager::ClampedToolPosition({0, 0}, {2, 0}, maxStep, {0, 0}, {100, 100}, 0.2f);
  EXPECT_NEAR(p.x, 20.0f / 60.0f, 1e-5f);
  EXPECT_FLOAT_EQ(p.y, 0);
  // Close enough, it lands on the aim.
  const engine::Vec2 q =
      GamePlayManager::ClampedToolPosition({0, 0}, {0.1f, 0.2f}, maxStep, {0, 0}, {100, 100}, 0.2f);
  // The distance to this aim is about 0.224, less than the 0.333 allowed, so the tool lands on it
  // exactly instead of overshooting.
  EXPECT_EQ(q, (engine::Vec2{0.1f, 0.2f}));
}

TEST(ToolMovementTest, TiltGrowsWithTheDistanceFromTheCentreUpToItsLimit) {
  struct Case {
    // Ten degrees for each unit, limited to 10 either way: 0.5 gives 5, 2 would give 20 and is
    // held at 10, and -3 is held at -10.
    float dx, degrees;
  } cases[] = {{0, 0}, {0.5f, 5}, {1, 10}, {2, 10}, {7, 10}, {-0.5f, -5}, {-3, -10}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(GamePlayManager::ToolTilt(c.dx, 10, 10), c.degrees) << c.dx;
}

// A level of one erase step whose tool stays where the template put it, at (0, 0), and whose
// `targets` areas have their masks at y = 3 and their hit areas at (0, -2).
DragObject* OneEraseStep(LevelBuilder& b, int targets, MOVE move = MOVE::NONE) {
  DragObject* step = b.AddStep(TYPE::ERASE, move);
  step->indexNameSubStep = 0;
  auto& group = b.AddGroup(step);
  // Masks sit side by side from x = -2, while every hit area is at the same point. One drag to (0,
  // -2) therefore reaches them all, and progress stays what FillMasks set because the tool keeps
  // away from the masks.
  for (int i = 0; i < targets; ++i) b.AddTarget(group, {-2.0f + i, 3}, {0, -2});
  // The first target's layer shows up in the completion report as "clean_layer_4".
  group.infoTargetObj.front().targetObjs->layer = 4;
  return step;
}

TEST_F(PlayTest, DraggedToolFollowsAtTheSpeedLimitStaysInTheViewAndTilts) {
  StartLevel([](LevelBuilder& b) { OneEraseStep(b, 1); });
  ASSERT_TRUE(RunUntilPlay());
  DragObject* tool = gm->GetDragObj();
  ASSERT_NE(tool, nullptr);
  // Press on the tool, then swipe far to the right and up in one frame and hold.
  TouchWorld({0, 0}, true);
  float lastX = tool->GetMyPos().x;
  float largest = 0;
  for (int i = 0; i < 40; ++i) {
    TouchWorld({9, 9}, true);
    const engine::Vec2 p = tool->GetMyPos();
    // Keeps the greatest x gain of a single frame. Once the tool reaches the edge of the view the
    // gain falls to 0, so the last frame would say nothing about the speed.
    largest = std::max(largest, p.x - lastX);
    lastX = p.x;
    EXPECT_LE(p.x, 2.7f + 1e-4f);
    EXPECT_LE(p.y, 5.2f + 1e-4f);
  }
  // The swipe runs at 45 degrees, so of the 0.333 units allowed in a frame about 0.236 go to x.
  EXPECT_NEAR(largest, 20.0f / 60.0f * std::cos(std::atan2(9.0f, 9.0f)), 1e-3f)
      << "one frame's share of 20 units/s";
  EXPECT_NEAR(tool->GetMyPos().x, 2.7f, 1e-4f);
  EXPECT_NEAR(tool->GetMyPos().y, 5.2f, 1e-4f);
  // At x = 2.7 the tilt would be 27 degrees and is held at its limit of 10.
  EXPECT_NEAR(tool->GetPoint()->rotation(), 10, 1e-3f);
  // To the left of the centre the tilt turns the other way.
  for (int i = 0; i < 40; ++i) TouchWorld({-0.5f, 0}, true);
  EXPECT_NEAR(tool->GetMyPos().x, -0.5f, 1e-4f);
  EXPECT_NEAR(tool->GetPoint()->rotation(), -5, 1e-3f);
  ReleaseWorld({-0.5f, 0});
}

TEST_F(PlayTest, ADragThatBeganOnAButtonDoesNotMoveTheTool) {
  StartLevel([](LevelBuilder& b) { OneEraseStep(b, 1); });
  ASSERT_TRUE(RunUntilPlay());
  // Shown by hand, since no progress has been made that would offer it.
  hud->btnNext->SetActive(true);
  auto* rect = hud->btnNext->GetComponent<engine::RectTransform>();
  const engine::Rect r = rect->ScreenRect();
  const engine::Vec2 onButton{r.x + r.w / 2, r.y + r.h / 2};
  const engine::Vec2 before = gm->GetDragObj()->GetMyPos();
  // The press has to land on the button before the finger moves: where a touch begins decides
  // whether it may drag the tool.
  engine::ScriptedInput::Push({onButton, true});
  eng_->Step();
  for (int i = 0; i < 10; ++i) {
    // Each step is 30 screen units further away on both axes, so the finger soon leaves the button
    // while still pressed.
    engine::ScriptedInput::Push({onButton + engine::Vec2{-30.0f * i, -30.0f * i}, true});
    eng_->Step();
  }
  EXPECT_EQ(gm->GetDragObj()->GetMyPos(), before);
  engine::ScriptedInput::Push({onButton, false});
  eng_->Step();
}

// ---- completion thresholds ----

TEST_F(PlayTest, HalfDoneOffersNextWithoutCompletingAndNextCompletesWithTheSameReport) {
  StartLevel([](LevelBuilder& b) { OneEraseStep(b, 2); });
  ASSERT_TRUE(RunUntilPlay());
  DragObject* step = gm->GetDragObj();
  FillMasks(step, 0, 1);  // one of two areas done: exactly 0.5
  DragWorld({0, 0}, {0, -2}, 10, 3);
  // Progress is the mean over the group's areas: one full and one untouched give 0.5.
  EXPECT_FLOAT_EQ(step->CalculateFinishEraseOrRestore(), 0.5f);
  EXPECT_TRUE(gm->GetInCollider());
  EXPECT_TRUE(Shown(hud->btnNext)) << "exactly 0.5 offers the next button";
  EXPECT_TRUE(EventArgs("DONE_PLAY_STEP").empty()) << "0.5 does not complete the group";
  EXPECT_EQ(DataParamManager::state, STATE::PLAY);
  ReleaseWorld({0, -2});

  TapUi(hud->btnNext);
  EXPECT_FALSE(Shown(hud->btnNext));
  const auto reports = EventArgs("DONE_PLAY_STEP");
  ASSERT_EQ(reports.size(), 1u);
  // The report carries the same name whether the group completes by itself or through the next
  // button.
  EXPECT_EQ(reports[0], (nlohmann::json{1, "clean_layer_4", ""}));
  EXPECT_EQ(DataParamManager::state, STATE::MOVEOLDDRAGOBJ) << "the last group done: the tool leaves";
}

TEST_F(PlayTest, EightTenthsCompletesByItselfWithoutOfferingNext) {
  StartLevel([](LevelBuilder& b) { OneEraseStep(b, 5); });
  ASSERT_TRUE(RunUntilPlay());
  DragObject* step = gm->GetDragObj();
  FillMasks(step, 0, 4);  // four of five: exactly 0.8
  ASSERT_FLOAT_EQ(step->CalculateFinishEraseOrRestore(), 0.8f);
  int reportsSeen = 0;
  // The tool moves down 0.2 a frame from (0, 0) towards the hit area at (0, -2) and the loop ends
  // at the first report, so the checks below see that very frame.
  for (int i = 0; i <= 10 && reportsSeen == 0; ++i) {
    TouchWorld({0, -0.2f * i}, true);
    reportsSeen = static_cast<int>(EventArgs("DONE_PLAY_STEP").size());
  }
  ASSERT_EQ(reportsSeen, 1) << "the first frame on the area at 0.8 completes the group";
  // 0.8 is also past the 0.5 that offers the next button, so completion has to win when both
  // limits are met at once.
  EXPECT_FALSE(Shown(hud->btnNext));
  EXPECT_TRUE(step->doneAction);
  // Holding on: no second completion; 0.1 s later the tool leaves.
  for (int i = 0; i < 3; ++i) TouchWorld({0, -2}, true);
  EXPECT_EQ(EventArgs("DONE_PLAY_STEP").size(), 1u);
  EXPECT_FALSE(Shown(hud->btnNext));
  // With the three frames above this makes nine, or 0.15 s, safely past the 0.1 s delay before the
  // tool leaves.
  for (int i = 0; i < 6; ++i) TouchWorld({0, -2}, true);
  EXPECT_EQ(DataParamManager::state, STATE::MOVEOLDDRAGOBJ);
  ReleaseWorld({0, -2});
  // The only step is over: the level ends at the take-picture button.
  ASSERT_TRUE(RunUntil([&] { return Shown(hud->btnTakePicture); }));
  EXPECT_EQ(DataParamManager::state, STATE::RESULT);
  EXPECT_FALSE(Shown(hud->bouderStep));
  EXPECT_EQ(gm->GetDragObj(), nullptr);
}

TEST_F(PlayTest, FirstToolThatArrivesAtOnceWorksItsAreasOnceTheStepsAreSetUp) {
  // No entry move and no camera plan: the tool is there on the first frame, before the set-up.
  StartLevel([](LevelBuilder& b) {
    DragObject* step = b.AddStep(TYPE::ERASE, MOVE::NONE);
    // Mask and hit area share one place here, unlike in OneEraseStep, so the drag below really
    // scratches the mask.
    b.AddTarget(b.AddGroup(step), {0, -2}, {0, -2});
  });
  DragObject* step = gm->GetDragObj();
  ASSERT_NE(step, nullptr);
  ScratchMask* mask = step->infoLstTargetObjects[0].infoTargetObj[0].targetObjs->scratchMask;
  // Shows that the order under test did occur: the tool is already there while the steps are not
  // yet set up.
  ASSERT_FALSE(level()->stepsSetUp());
  ASSERT_TRUE(RunUntilPlay());
  EXPECT_TRUE(level()->stepsSetUp());
  EXPECT_TRUE(mask->enabled()) << "the set-up did not switch the first group off again";
  EXPECT_TRUE(mask->inputOn);
  // Scrubbing the area for real takes the dirt off.
  DragWorld({0, 0}, {0, -2}, 10, 1);
  ASSERT_TRUE(gm->GetInCollider());
  DragWorld({0, -2}, {0.3f, -2.2f}, 10, 1);
  // Only more than nothing is asked for, because the exact share depends on the brush and the mask
  // size.
  EXPECT_GT(step->CalculateFinishEraseOrRestore(), 0.0f);
  ReleaseWorld({0, -2});
}

TEST_F(PlayTest, ToolOnAnAreaRunsItsEffectAndLoopedSoundUntilItLeaves) {
  engine::ParticleSystem* effect = nullptr;
  StartLevel([](LevelBuilder& b) {
    DragObject* step = OneEraseStep(b, 1);
    auto& info = step->infoLstTargetObjects[0].infoEffect;
    // Index into the manager's particleEffect list, which is filled below with a single effect.
    info.indexVFX = 0;
    info.colorVFX = {1, 0, 0, 1};
    info.scaleEffect = {0.5f, 0.5f, 0.5f};
    step->indexSound = 3;
  });
  engine::GameObject* fx = engine::GameObject::Create("Bubbles");
  effect = fx->AddComponent<engine::ParticleSystem>();
  // Starts hidden, so it can only become visible through the tool reaching the area.
  fx->SetActive(false);
  gm->particleEffect = {effect};
  ASSERT_TRUE(RunUntilPlay());
  DragWorld({0, 0}, {0, -2}, 10, 1);
  EXPECT_TRUE(fx->activeSelf());
  // Hanging on the tool, the effect moves along with it while the area is worked.
  EXPECT_EQ(fx->transform().parent(), &gm->GetDragObj()->transform());
  EXPECT_EQ(effect->settings.startColor, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(fx->transform().localScale(), (engine::Vec3{0.5f, 0.5f, 0.5f}));
  EXPECT_TRUE(LoopOn());
  EXPECT_EQ(MusicManager::instance->GetSoundLoopObject()->clip()->path(), "Sounds/sound_3");
  // Off the area: effect and loop stop.
  DragWorld({0, -2}, {0, 2}, 10, 1);
  EXPECT_FALSE(fx->activeSelf());
  EXPECT_FALSE(LoopOn());
  ReleaseWorld({0, 2});
}

// ---- stages ----

// Five erase steps; steps 1, 3 and 4 end stages.
void FiveStepsThreeStages(LevelBuilder& b) {
  for (int i = 0; i < 5; ++i) {
    DragObject* step = b.AddStep(TYPE::ERASE);
    step->indexNameSubStep = 0;
    // With five steps this makes three stages: steps 0 and 1, steps 2 and 3, and step 4 alone. The
    // last step ends a stage too, so its reward has to come before the end of the level.
    step->endStage = i == 1 || i == 3 || i == 4;
    auto& group = b.AddGroup(step);
    b.AddTarget(group, {2, 3}, {0, -2});
  }
}

class StageTest : public PlayTest {
 protected:
  /// Waits for PLAY, completes the current scratch step's groups by dragging its tool onto `hit`,
  /// and waits until the step is over.
  void FinishScratchStep(engine::Vec2 hit = {0, -2}) {
    // A failed ASSERT in here leaves only this helper, not the test that called it, so the test
    // goes on and further failures may follow from the first.
    ASSERT_TRUE(RunUntilPlay());
    DragObject* step = gm->GetDragObj();
    ASSERT_NE(step, nullptr);
    const int groups = static_cast<int>(step->infoLstTargetObjects.size());
    // Runs once for each group. It stops when another tool has taken over or when the index has
    // passed the last group of this step.
    while (gm->GetDragObj() == step && step->GetIndexTarget() < groups) {
      const int g = step->GetIndexTarget();
      // Until the group's total has been worked out there is nothing to measure progress against,
      // so the masks are filled only after that.
      ASSERT_TRUE(RunUntil([&] { return step->GetMaxTotalProcessCalculate() > 0; }));
      FillMasks(
          step, g,
          static_cast<int>(step->infoLstTargetObjects[static_cast<std::size_t>(g)].infoTargetObj.size()));
      const engine::Vec2 from = step->GetMyPos();
      DragWorld(from, hit, 8, 2);
      ReleaseWorld(hit);
      // A finished group shows itself in one of two ways: the step moves on to its next group, or
      // the manager moves on to another step.
      ASSERT_TRUE(RunUntil([&] { return gm->GetDragObj() != step || step->GetIndexTarget() != g; }));
      // PLAY is awaited only while the same step goes on. After its last group the caller decides
      // what to expect, which may be a reward panel instead of PLAY.
      if (gm->GetDragObj() == step) {
        ASSERT_TRUE(RunUntilPlay());
      }
    }
  }
};

TEST_F(StageTest, StageRewardsArePaidBetweenStagesAndTheMarkersFollow) {
  StartLevel(FiveStepsThreeStages);
  ASSERT_TRUE(RunUntilPlay());
  // After OnStart: the first marker only, no tick, an empty bar, and the step frame shown on arrival.
  EXPECT_TRUE(Shown(hud->steps[0]));
  EXPECT_FALSE(Shown(hud->steps[1]));
  EXPECT_FALSE(Shown(hud->ticks[0]));
  EXPECT_FLOAT_EQ(hud->fillProcessImg->fillAmount(), 0);
  EXPECT_TRUE(Shown(hud->bouderStep));
  // Rewards are checked against this starting amount, so the test does not depend on what the save
  // holds.
  const int cash0 = holder->SaveData().totalCash;

  FinishScratchStep();  // step 0
  EXPECT_EQ(gm->GetIndexDragObj(), 1);
  FinishScratchStep();  // step 1 ends stage 0
  ASSERT_TRUE(RunUntil([&] { return Shown(hud->endStagePanel); }));
  EXPECT_EQ(DataParamManager::state, STATE::WAIT);
  EXPECT_EQ(hud->cashEndStage, 100);
  EXPECT_EQ(holder->SaveData().totalCash, cash0) << "the cash waits for the panel's button";
  // Ending a stage does not count it yet; the number goes up only when the next stage's first tool
  // arrives.
  EXPECT_EQ(gm->GetStep(), 0);
  TapUi(hud->btnNextEndStage);
  EXPECT_EQ(holder->SaveData().totalCash, cash0 + 100);
  EXPECT_TRUE(Shown(hud->ticks[0]));
  EXPECT_FALSE(Shown(hud->endStagePanel));
  EXPECT_EQ(hud->cashText->text(), std::to_string(cash0 + 100));
  // The new stage counts when step 2's tool arrives.
  ASSERT_TRUE(RunUntilPlay());
  EXPECT_EQ(gm->GetIndexDragObj(), 2);
  EXPECT_EQ(gm->GetStep(), 1);
  EXPECT_TRUE(Shown(hud->steps[1]));
  // One stage of three is behind the player, so the bar stands at 1/3.
  EXPECT_NEAR(hud->fillProcessImg->fillAmount(), 1.0f / 3.0f, 1e-6f);

  FinishScratchStep();  // step 2
  FinishScratchStep();  // step 3 ends stage 1
  ASSERT_TRUE(RunUntil([&] { return Shown(hud->endStagePanel); }));
  EXPECT_EQ(hud->cashEndStage, 200);
  TapUi(hud->btnNextEndStage);
  EXPECT_TRUE(Shown(hud->ticks[1]));
  ASSERT_TRUE(RunUntilPlay());
  EXPECT_EQ(gm->GetStep(), 2);

  // The last step ends a stage too: its panel first, then its button ends the level.
  FinishScratchStep();
  ASSERT_TRUE(RunUntil([&] { return Shown(hud->endStagePanel); }));
  EXPECT_EQ(hud->cashEndStage, 300);
  EXPECT_FALSE(Shown(hud->btnTakePicture));
  TapUi(hud->btnNextEndStage);
  // The three rewards grow by 100 a stage: 100 + 200 + 300 = 600.
  EXPECT_EQ(holder->SaveData().totalCash, cash0 + 600);
  EXPECT_TRUE(Shown(hud->ticks[2]));
  EXPECT_TRUE(Shown(hud->btnTakePicture));
  EXPECT_EQ(DataParamManager::state, STATE::RESULT);
}

TEST_F(StageTest, ThreeGroupStepStartsEachGroupAfterTheLastAndThenLeaves) {
  StartLevel([](LevelBuilder& b) {
    DragObject* step = b.AddStep(TYPE::ERASE);
    // Every group has its hit area at the same point, so only switching the colliders on and off
    // decides which group the tool is working on.
    for (int g = 0; g < 3; ++g) b.AddTarget(b.AddGroup(step), {-2.0f + 2 * g, 3}, {0, -2});
    b.AddTarget(b.AddGroup(b.AddStep(TYPE::ERASE)), {2, 3}, {0, -2});
  });
  ASSERT_TRUE(RunUntilPlay());
  DragObject* step = gm->GetDragObj();
  auto hitOf = [&](int g) {
    return step->infoLstTargetObjects[static_cast<std::size_t>(g)].infoTargetObj[0].targetObjs->collider2D;
  };
  EXPECT_TRUE(hitOf(0)->enabled());
  EXPECT_FALSE(hitOf(1)->enabled());
  for (int g = 0; g < 3; ++g) {
    ASSERT_EQ(step->GetIndexTarget(), g);
    ASSERT_TRUE(RunUntil([&] { return step->GetMaxTotalProcessCalculate() > 0; }));
    FillMasks(step, g, 1);
    DragWorld(step->GetMyPos(), {0, -2}, 8, 0);
    // The count is over the whole level, so it grows by exactly one for each group; a second
    // report for the same group would fail here.
    ASSERT_EQ(EventArgs("DONE_PLAY_STEP").size(), static_cast<std::size_t>(g + 1));
    // 0.1 s later the next group's areas start (or the tool leaves after the third).
    for (int i = 0; i < 6; ++i) TouchWorld({0, -2}, true);
    ReleaseWorld({0, -2});
    if (g < 2) {
      EXPECT_EQ(step->GetIndexTarget(), g + 1);
      EXPECT_TRUE(hitOf(g + 1)->enabled());
      EXPECT_FALSE(hitOf(g)->enabled());
    }
  }
  EXPECT_EQ(DataParamManager::state, STATE::MOVEOLDDRAGOBJ);
  ASSERT_TRUE(RunUntil([&] { return gm->GetIndexDragObj() == 1; }));
}

// ---- skip ----

TEST_F(StageTest, SkipFromThreeUsedDuringFourSkipsFourAndFiveAndBeginsSix) {
  std::vector<engine::GameObject*> doneMarks;  // one per step: hidden when its group is finished or skipped
  engine::GameObject* beforeSix = nullptr;
  StartLevel([&](LevelBuilder& b) {
    DragObject* sixth = nullptr;
    for (int i = 0; i < 7; ++i) {
      const TYPE type = i == 3 ? TYPE::TAPANDSELECTOPTION : TYPE::ERASE;
      DragObject* step = b.AddStep(type, i == 6 ? MOVE::LEFT : MOVE::NONE);
      if (i == 6) {
        // A camera plan holds the tool's entry back for a second.
        sixth = step;
        step->moveToPoint = true;
        step->indexPointZoom = -1;
      }
      // The skip button is offered from step 3, and step 5 is the last one covered. The list
      // therefore holds 3, 4 and 5 at first and loses a step when it ends normally.
      step->displayBtnSkip = i == 3;
      step->endOfListSkip = i == 5;
      auto& group = b.AddGroup(step);
      TargetObject* t = b.AddTarget(group, {2, 3}, {0, -2}, type != TYPE::TAPANDSELECTOPTION);
      if (type == TYPE::TAPANDSELECTOPTION) b.AddPicture(t);
      // Hidden when its group is done or skipped, so the marks tell afterwards which steps the
      // skip really touched.
      engine::GameObject* mark = engine::GameObject::Create("Done" + std::to_string(i), &b.root->transform());
      group.lstObjDisableAfterDone.push_back(mark);
      doneMarks.push_back(mark);
    }
    beforeSix = engine::GameObject::Create("BeforeSix", &b.root->transform());
    // The object is hidden before step 6 acts. As the camera holds the tool back for a second, the
    // test can see whether this happens at once or only with the tool.
    sixth->lstObjDisableBeforeAction.push_back(beforeSix);
  });
  for (int i = 0; i < 3; ++i) FinishScratchStep();
  ASSERT_EQ(gm->GetIndexDragObj(), 3);
  ASSERT_TRUE(RunUntilPlay());
  EXPECT_TRUE(Shown(hud->btnSkip));
  ASSERT_EQ(gm->GetLstDragObj().size(), 3u);
  EXPECT_EQ(gm->GetLstDragObj().front()->GetMyIndex(), 3);
  EXPECT_EQ(gm->GetLstDragObj().back()->GetMyIndex(), 5);

  // Step 3 ends normally: a look is taken, its target tapped, next pressed.
  gm->ChangeSkinForSelectOption(0);
  TouchWorld({0, -2}, true);
  ReleaseWorld({0, -2});
  ASSERT_TRUE(Shown(hud->btnNext));
  TapUi(hud->btnNext);
  ASSERT_EQ(gm->GetIndexDragObj(), 4);
  EXPECT_EQ(gm->GetLstDragObj().size(), 2u) << "step 3 ended normally and left the skip's list";
  EXPECT_TRUE(Shown(hud->btnSkip));

  // During step 4 the skip is used.
  ASSERT_TRUE(RunUntilPlay());
  TapUi(hud->btnSkip);
  EXPECT_EQ(gm->GetIndexDragObj(), 4) << "the skip waits for the video's reward";
  // The reward, not the tap, performs the skip, so the index must still be 4 before this call and
  // 6 after it.
  PlayVideoThrough(*eng_);
  EXPECT_FALSE(Shown(hud->btnSkip));
  EXPECT_EQ(gm->GetIndexDragObj(), 6);
  EXPECT_TRUE(gm->GetAfterSkip());
  EXPECT_EQ(EventArgs("EVENTSKIPSTEP").size(), 1u);
  EXPECT_TRUE(gm->GetLstDragObj().empty());
  EXPECT_FALSE(Shown(doneMarks[4]));
  EXPECT_FALSE(Shown(doneMarks[5]));
  EXPECT_TRUE(Shown(doneMarks[3])) << "the step that ended normally is not skipped again";
  EXPECT_TRUE(Shown(doneMarks[6]));
  EXPECT_FALSE(Shown(beforeSix)) << "after a skip the step's changes come before the camera and the tool";
  EXPECT_FALSE(StepAt(4)->gameObject().activeSelf());
  // A skipped mask that still took input would go on being scratched by the tools of later steps.
  ScratchMask* skippedMask = StepAt(4)->infoLstTargetObjects[0].infoTargetObj[0].targetObjs->scratchMask;
  EXPECT_FALSE(skippedMask->inputOn) << "the skipped step's area no longer takes the brush";
  // The tool's entry clears the flag instead of making the changes again.
  ASSERT_TRUE(RunUntilPlay());
  EXPECT_FALSE(gm->GetAfterSkip());
  EXPECT_EQ(gm->GetStep(), 0) << "a skip pays no stage and counts none";
}

TEST_F(StageTest, SkipIsIgnoredOutsidePlayAndHiddenWhenAScratchToolFirstTouchesAnArea) {
  StartLevel([](LevelBuilder& b) {
    for (int i = 0; i < 2; ++i) {
      // The entry from the left takes time, which leaves a gap in which the button is already
      // shown but the state is not yet PLAY.
      DragObject* step = b.AddStep(TYPE::ERASE, MOVE::LEFT);
      step->displayBtnSkip = i == 0;
      step->endOfListSkip = i == 1;
      b.AddTarget(b.AddGroup(step), {2, 3}, {0, -2});
    }
  });
  ASSERT_TRUE(RunUntil([&] { return Shown(hud->btnSkip); }));
  ASSERT_NE(DataParamManager::state, STATE::PLAY);
  TapUi(hud->btnSkip);
  EXPECT_EQ(gm->GetIndexDragObj(), 0) << "no skip before PLAY";
  EXPECT_TRUE(EventArgs("EVENTSKIPSTEP").empty());
  ASSERT_TRUE(RunUntilPlay());
  // Reaching the area counts as starting work on the step, and from then on the offer to skip is
  // withdrawn.
  DragWorld(gm->GetDragObj()->GetMyPos(), {0, -2}, 10, 1);
  EXPECT_FALSE(Shown(hud->btnSkip));
  EXPECT_FALSE(gm->GetDisplayBtnSkip());
  ReleaseWorld({0, -2});
}

TEST_F(StageTest, SkipOfferWhoseStepsAllEndedNormallyGoesAndTheNextStepKeepsItsButtons) {
  StartLevel([](LevelBuilder& b) {
    // Steps 0 and 1 are covered by the offer; step 2 lies outside it and must not be affected by a
    // late reward.
    for (int i = 0; i < 3; ++i) {
      DragObject* step = b.AddStep(TYPE::TAPANDSELECTOPTION);
      step->displayBtnSkip = i == 0;
      step->endOfListSkip = i == 1;
      b.AddPicture(b.AddTarget(b.AddGroup(step), {2, 3}, {0, -2}, false));
    }
  });
  // Takes a tap step up to the point where the next button is shown but does not press it, so each
  // caller can act in between.
  auto finishTap = [&] {
    ASSERT_TRUE(RunUntilPlay());
    gm->ChangeSkinForSelectOption(0);
    TouchWorld({0, -2}, true);
    ReleaseWorld({0, -2});
    ASSERT_TRUE(Shown(hud->btnNext));
  };
  finishTap();
  TapUi(hud->btnNext);
  EXPECT_TRUE(Shown(hud->btnSkip)) << "step 1 is still covered";
  finishTap();
  TapUi(hud->btnNext);
  ASSERT_EQ(gm->GetIndexDragObj(), 2);
  EXPECT_FALSE(Shown(hud->btnSkip)) << "both covered steps ended normally";
  EXPECT_FALSE(gm->GetDisplayBtnSkip());
  // A skip arriving now (a video that ended late) finds nothing to cover and leaves step 2 as it is.
  finishTap();
  // Called directly in place of the video's reward. The list of covered steps is empty by now, so
  // the call has to return without moving on or hiding the next button.
  gm->SkipFunc();
  EXPECT_EQ(gm->GetIndexDragObj(), 2);
  EXPECT_TRUE(Shown(hud->btnNext));
  EXPECT_TRUE(EventArgs("EVENTSKIPSTEP").empty());
  TapUi(hud->btnNext);
  EXPECT_TRUE(RunUntil([&] { return Shown(hud->btnTakePicture); }));
}

// ---- spawn ----

TEST_F(PlayTest, SpawnStepSlidesInThreeTargetsWithSoundSixEachAndThenOffersNext) {
  StartLevel([](LevelBuilder& b) {
    DragObject* step = b.AddStep(TYPE::TAPANDSELECTOPTIONSPAWNOBJ);
    auto& group = b.AddGroup(step);
    for (int i = 0; i < 3; ++i) {
      TargetObject* t = b.AddTarget(group, {-1.0f + i, -1}, {-1.0f + i, -1}, false, 0.8f);
      // The look taken below is also 0.
      t->indexSkin = 0;
      b.AddPicture(t);
    }
  });
  ASSERT_TRUE(RunUntilPlay());
  gm->ChangeSkinForSelectOption(0);
  TouchWorld({1, -1}, true);
  ReleaseWorld({1, -1});
  EXPECT_EQ(CountOther(6), 0);
  auto& group = gm->GetDragObj()->infoLstTargetObjects[0];
  engine::GameObject* firstPicture = group.infoTargetObj[0].targetObjs->GetSprite();
  // The view reaches 2.5 units to each side of the centre, so a larger distance puts the picture
  // outside it.
  EXPECT_GT(std::fabs(firstPicture->transform().position().x), 2.5f) << "it waits beside the view";
  // Waits for exactly 2, so each arrival has to come in a frame of its own: two sounds in one
  // frame could jump from 1 to 3 and the wait would fail.
  ASSERT_TRUE(RunUntil([] { return CountOther(6) == 2; }, 60));
  EXPECT_FALSE(Shown(hud->btnNext));
  ASSERT_TRUE(RunUntil([] { return CountOther(6) == 3; }, 30));
  EXPECT_TRUE(Shown(hud->btnNext));
  // Measured relative to its parent, the picture ends with no offset left from the slide.
  EXPECT_EQ(firstPicture->transform().localPosition(), (engine::Vec3{0, 0, 0}));
  EXPECT_EQ(pooled, (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(gm->GetCountSpawnObj(), 0);
  eng_->StepFrames(30);
  // Half a second later there is still one sound for each target, so no arrival is repeated.
  EXPECT_EQ(CountOther(6), 3);
}

// ---- camera ----

// Four steps: a static camera at zoom point 0, a move back to the centre, a zoom back to the whole
// view, then a combined zoom and move to zoom point 0. Hit areas at (0.5, 0.5), inside every view.
void CameraLevel(LevelBuilder& b) {
  b.AddZoomPoint({1, 2});
  struct Plan {
    bool zoom, move, staticCam;
    int index;
  } plans[] = {
      {false, true, true, 0}, {false, true, false, -1}, {true, false, false, -1}, {true, true, false, 0}};
  for (const Plan& p : plans) {
    DragObject* step = b.AddStep(TYPE::ERASE);
    step->zoomToPoint = p.zoom;
    step->moveToPoint = p.move;
    step->staticCam = p.staticCam;
    step->indexPointZoom = p.index;
    // Used as the camera size when the plan goes to a zoom point. With index -1 the zoom goes back
    // to the full size of 5 instead, as step 2 shows.
    step->zoomTemp = 3;
    // At (1, 2) with size 3 and aspect 0.5 the view covers x from -0.5 to 2.5 and y from -1 to 5,
    // so (0.5, 0.5) can be touched even there.
    b.AddTarget(b.AddGroup(step), {-1, -0.5f}, {0.5f, 0.5f});
  }
}

TEST_F(StageTest, CameraPlansJumpMoveZoomAndBothOnTheirTimings) {
  StartLevel(CameraLevel);
  EXPECT_FLOAT_EQ(gm->GetMaxOrthor(), 5);
  // Static with the move flag alone: position and size jump at once.
  EXPECT_EQ(cam->transform().position(), (engine::Vec3{1, 2, -10}));
  EXPECT_FLOAT_EQ(cam->orthographicSize(), 3);
  FinishScratchStep({0.5f, 0.5f});

  // Each remaining plan: record when the position and the size land and when the tool comes in.
  struct Landing {
    // Seconds since the plan began; -1 means not reached yet, which also lets only the first
    // arrival be recorded.
    double position = -1, size = -1, tool = -1;
  };
  auto watch = [&](int index, engine::Vec3 point, float size) {
    Landing l;
    // The plan began in the tween pass of the frame just run, when the last tool finished leaving.
    const double t0 = engine::Time::time();
    DragObject* step = StepAt(index);
    // 120 frames are 2 s, twice the longest plan, so a landing that comes late is still recorded
    // and shows as a wrong time.
    for (int i = 0; i < 120; ++i) {
      // Read before the step, so each time belongs to the state the previous frame left behind.
      const double t = engine::Time::time() - t0;
      if (l.position < 0 && engine::Distance(cam->transform().position(), point) < 1e-4f) l.position = t;
      if (l.size < 0 && std::fabs(cam->orthographicSize() - size) < 1e-4f) l.size = t;
      if (l.tool < 0 && step->gameObject().activeSelf()) l.tool = t;
      eng_->Step();
    }
    return l;
  };
  // The step begins in the frame the previous tool finished leaving.
  ASSERT_EQ(gm->GetIndexDragObj(), 1);
  Landing move = watch(1, {0, 0, -10}, 3);
  // Half a frame of tolerance means that the landing has to fall on exactly the 60th frame.
  EXPECT_NEAR(move.position, 1.0, kFrame / 2) << "move alone: 1 s";
  EXPECT_NEAR(move.tool, move.position, 1e-6);
  EXPECT_FLOAT_EQ(cam->orthographicSize(), 3) << "the size is kept";
  FinishScratchStep({0.5f, 0.5f});

  ASSERT_EQ(gm->GetIndexDragObj(), 2);
  Landing zoom = watch(2, {0, 0, -10}, 5);
  EXPECT_NEAR(zoom.size, 1.0, kFrame / 2) << "zoom alone: 1 s back to the whole view";
  EXPECT_NEAR(zoom.tool, zoom.size, 1e-6);
  EXPECT_EQ(cam->transform().position(), (engine::Vec3{0, 0, -10}));
  FinishScratchStep({0.5f, 0.5f});

  ASSERT_EQ(gm->GetIndexDragObj(), 3);
  Landing both = watch(3, {1, 2, -10}, 3);
  // The move starts with the size tween's first step, so it may land up to a frame after 0.95 s.
  EXPECT_GE(both.position, 0.95 - 1e-3);
  // When both run, the move takes 0.95 s and the zoom 1 s, so the position is always the first to
  // land and the tool has to wait for the size.
  EXPECT_LE(both.position, 0.95 + kFrame + 1e-3);
  EXPECT_NEAR(both.size, 1.0, kFrame / 2);
  EXPECT_LT(both.position, both.size);
  EXPECT_NEAR(both.tool, both.size, 1e-6) << "the tool comes in when the second tween ends";
}

TEST_F(PlayTest, ZoomAndMoveWithNeitherFlagDoesNothingAndNeverCompletes) {
  StartLevel([](LevelBuilder& b) { OneEraseStep(b, 1); });
  bool called = false;
  const engine::Vec3 before = cam->transform().position();
  gm->ZoomAndMoveCamera(false, false, {4, 4, -10}, [&] { called = true; });
  // 90 frames are 1.5 s, longer than a camera plan takes, so a callback that was merely delayed
  // would have come by then.
  eng_->StepFrames(90);
  EXPECT_FALSE(called);
  EXPECT_EQ(cam->transform().position(), before);
}

// Every entry side with the camera moved (at once, a static plan) to (3, 1), size 5, aspect 0.5:
// w = 2.5. The start x of LEFT and RIGHT is a world x, not offset by the camera.
TEST_F(PlayTest, ToolEntersFromItsSideOfTheView) {
  // The view spans y from -4 to 6. TOP starts at 8, two above it, and ends at 6 - 3.333 = 2.667;
  // BOT starts at -5, one below it. The other three sides end at -4 + 3.333 = -0.667.
  struct Case {
    MOVE move;
    engine::Vec2 start, end;
  } cases[] = {
      {MOVE::LEFT, {-4.5f, 1}, {3, 1 - 5 + 5 / 1.5f}},
      {MOVE::RIGHT, {4.5f, 1}, {3, 1 - 5 + 5 / 1.5f}},
      {MOVE::TOP, {3, 8}, {3, 1 + 5 - 5 / 1.5f}},
      {MOVE::BOT, {3, -5}, {3, 1 - 5 + 5 / 1.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.move));
    // The fixture's own set-up runs once per test, not once per case, so it is repeated by hand.
    // Otherwise the next level would start among the objects of the last one.
    TearDown();
    SetUp();
    StartLevel([&c](LevelBuilder& b) {
      b.AddZoomPoint({3, 1});
      DragObject* step = OneEraseStep(b, 1, c.move);
      step->moveToPoint = true;
      step->staticCam = true;
      step->indexPointZoom = 0;
      step->zoomTemp = 5;
    });
    DragObject* tool = gm->GetDragObj();
    // The entry tween has run one frame of its 0.5 s.
    const engine::Vec2 expected = c.start + (c.end - c.start) * (kFrame / 0.5f);
    // One frame is 1/30 of the 0.5 s entry. From the left that is x = -4.5 + 7.5 / 30 = -4.25.
    EXPECT_NEAR(tool->GetMyPos().x, expected.x, 1e-3f);
    EXPECT_NEAR(tool->GetMyPos().y, expected.y, 1e-3f);
    EXPECT_NEAR(gm->GetPosMoveEndForDragObj().x, c.end.x, 1e-5f);
    EXPECT_NEAR(gm->GetPosMoveEndForDragObj().y, c.end.y, 1e-5f);
    ASSERT_TRUE(RunUntilPlay());
    EXPECT_NEAR(tool->GetMyPos().x, c.end.x, 1e-4f);
    EXPECT_NEAR(tool->GetMyPos().y, c.end.y, 1e-4f);
  }
}

TEST_F(PlayTest, HiddenInterfaceModeKeepsTheStepFrameHidden) {
  StartLevel([](LevelBuilder& b) { OneEraseStep(b, 1, MOVE::LEFT); });
  // Set after the level has started but before the tool arrives, since arrival is the moment the
  // step frame would otherwise be shown.
  DataManager::instance->SetAnUI(true);
  ASSERT_TRUE(RunUntilPlay());
  EXPECT_FALSE(Shown(hud->bouderStep));
}

// ---- hand and loading ----

TEST_F(PlayTest, HandScalesWithTheCameraSize) {
  StartLevel([](LevelBuilder& b) { OneEraseStep(b, 1); });
  engine::GameObject* hand = engine::GameObject::Create("Hand");
  hand->SetActive(false);
  gm->hand = hand;
  cam->SetOrthographicSize(6);
  gm->ActiveHand(true, {1.5f, -2});
  EXPECT_TRUE(hand->activeSelf());
  EXPECT_EQ(hand->transform().position(), (engine::Vec3{1.5f, -2, 0}));
  // The expected scale of 0.4 belongs to the camera size of 6 set above; with another size it
  // would differ.
  EXPECT_NEAR(hand->transform().localScale().x, 0.4f, 1e-6f);
  EXPECT_NEAR(hand->transform().localScale().y, 0.4f, 1e-6f);
  gm->ActiveHand(false, {});
  EXPECT_FALSE(hand->activeSelf());
}

TEST_F(PlayTest, LevelStartIsReported) {
  StartLevel([](LevelBuilder& b) { OneEraseStep(b, 1); });
  EXPECT_EQ(EventArgs("PLAY_LEVEL_EVENT"), (std::vector<nlohmann::json>{{1}}));
  EXPECT_EQ(gm->GetPathTemp(), kTemplate);
  // The log is checked for entries first, as front() on an empty list is undefined.
  ASSERT_FALSE(engine::AudioLog::Entries().empty());
  EXPECT_EQ(engine::AudioLog::Entries().front().clip, "Sounds/music_0");
  EXPECT_TRUE(engine::AudioLog::Entries().front().loop);
  EXPECT_EQ(GamePlayHost::Current(), gm);
}

TEST_F(PlayTest, TemplateWithAnInvalidIndexIsRefusedAndNothingOfItRuns) {
  // The index is out of range, so the whole template is rejected while loading, before any step
  // can use it.
  StartLevel([](LevelBuilder& b) { OneEraseStep(b, 1)->indexSound = 99; });
  EXPECT_EQ(gm->GetLevelManager(), nullptr);
  EXPECT_EQ(gm->GetDragObj(), nullptr);
  eng_->StepFrames(30);
  // Half a second later the state is still BEGIN: frames go on running without a level and nothing
  // reports a start.
  EXPECT_EQ(DataParamManager::state, STATE::BEGIN);
  EXPECT_TRUE(EventArgs("PLAY_LEVEL_EVENT").empty());
}

TEST_F(PlayTest, MissingTemplateFallsBackToTheFirstLevelAndAMissingFirstLevelStaysPut) {
  engine::GameObject* camObject = engine::GameObject::Create("Main Camera");
  cam = camObject->AddComponent<engine::Camera>();
  DataParamManager::createLevel.info = {{1, 971}, {2, 972}};
  // Selects the second entry, whose template Level 972 cannot be loaded. The level falls back to
  // 0, while the path still names the template that was tried.
  DataParamManager::currentLevel = 1;
  auto* first = engine::GameObject::Create("GamePlayManager")->AddComponent<GamePlayManager>();
  EXPECT_EQ(first->GetLevelManager(), nullptr);
  EXPECT_EQ(DataParamManager::currentLevel, 0);
  EXPECT_EQ(first->GetPathTemp(), "PrefabManager/LevelManager/Level 972");
  // The first manager has to be gone, which the following frame sees to, before another one is
  // made.
  engine::GameObject::Destroy(&first->gameObject());
  eng_->Step();
  // Starts at level 0, whose template is missing too. There is nothing further to fall back to, so
  // the level has to stay at 0 without trying again for ever.
  auto* second = engine::GameObject::Create("GamePlayManager")->AddComponent<GamePlayManager>();
  eng_->StepFrames(5);
  EXPECT_EQ(second->GetLevelManager(), nullptr);
  EXPECT_EQ(DataParamManager::currentLevel, 0);
  EXPECT_EQ(DataParamManager::state, STATE::BEGIN);
}

}  // namespace
}  // namespace makeover::testing
