/*
 * Drives DragObject steps straight through their public calls and checks what they leave behind:
 * the level's skin list, the scratch masks, the colliders and the calls a fake host recorded. The
 * first tests feed an option table to the group generator and need no level. The rest build a
 * fixture level, start a step with Begin, call its methods in the order play would, and let
 * simulated time pass with Run. That time matters because several effects, such as the known
 * maximum and the cleared done flag, arrive 0.1 s late. Skins are read from nameSkinCustom, where
 * an entry's index is the slot it overwrites.
 */
#include <gtest/gtest.h>

#include "gameplay/DragObject.h"
#include "gameplay_test_support.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/physics/polygon_collider.h"

namespace makeover {
namespace {

using testing::FakeHost;
using testing::LevelFixture;
using TYPE = DragObject::TYPE;
using Entries = std::vector<DragObject::InfoSkin>;

// ---- generated choice groups ----

TEST(GeneratedGroupsTest, EyelashNamesForTemplateSeven) {
  OptionData options = testing::TestOptions();
  engine::Engine eng;
  engine::GameObject* g = engine::GameObject::Create("Lashes");
  auto* step = g->AddComponent<DragObject>();
  step->type = TYPE::SELECTOPTION;
  step->indexItemSelectOption = 1;
  step->CalculateInfoLstTargetObjForSelectOptionData(&options, "Level 7");

  // One group per look. Look i gets the open-lash suffix i + 2, so look 0 ends in _2 and look 2 in
  // _4, while the closed-lash name keeps _2 for each look. The 7 in the names comes from "Level
  // 7".
  ASSERT_EQ(step->infoLstTargetObjects.size(), 3u);
  const char* open[] = {"Eyelash_lv7_2", "Eyelash_lv7_3", "Eyelash_lv7_4"};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& group = step->infoLstTargetObjects[i];
    EXPECT_TRUE(group.infoTargetObj.empty());
    EXPECT_TRUE(group.lstObjDisableAfterDone.empty());
    EXPECT_FALSE(group.infoLstSkinChange.oneOfAllSkin);
    EXPECT_EQ(group.infoLstSkinChange.infoSkin,
              (Entries{{9, open[i]}, {10, open[i]}, {7, "Eyelash_Close_lv7_2"}, {8, "Eyelash_Close_lv7_2"}}))
        << "look " << i;
  }
}

TEST(GeneratedGroupsTest, EntriesOfEveryGroup) {
  // The arguments are group, look index, item name and level number. Group 1 builds its names from
  // the look and level and ignores the item name: look 3 gives suffix 5 and "x" appears nowhere.
  // Groups 2 to 6 use the item name as it is.
  EXPECT_EQ(DragObject::GeneratedEntries(1, 3, "x", "12"), (Entries{{9, "Eyelash_lv12_5"},
                                                                    {10, "Eyelash_lv12_5"},
                                                                    {7, "Eyelash_Close_lv12_2"},
                                                                    {8, "Eyelash_Close_lv12_2"}}));
  EXPECT_EQ(DragObject::GeneratedEntries(2, 0, "Hair_Bob", "1"), (Entries{{1, "Hair_Bob"}}));
  EXPECT_EQ(DragObject::GeneratedEntries(3, 0, "Lip", "1"), (Entries{{15, "Lip"}}));
  EXPECT_EQ(DragObject::GeneratedEntries(4, 0, "Brow", "1"), (Entries{{2, "Brow"}}));
  EXPECT_EQ(DragObject::GeneratedEntries(5, 0, "Ring", "1"), (Entries{{17, "Ring"}}));
  EXPECT_EQ(DragObject::GeneratedEntries(6, 0, "Eye", "1"), (Entries{{3, "Eye"}, {4, "Eye"}}));
  // Groups outside 1 to 6 give a result that tests false, which differs from a list of entries.
  EXPECT_FALSE(DragObject::GeneratedEntries(0, 0, "Nail", "1"));
  EXPECT_FALSE(DragObject::GeneratedEntries(7, 0, "Eyes", "1"));
}

TEST(GeneratedGroupsTest, OnlyChoiceStepsWithATableAndAKnownGroupChange) {
  OptionData options = testing::TestOptions();
  engine::Engine eng;
  auto* step = engine::GameObject::Create("Step")->AddComponent<DragObject>();
  // Two blank groups are put in first, so an untouched list (size 2) can be told from a replaced
  // one (size 0).
  step->infoLstTargetObjects.resize(2);

  step->type = TYPE::TAPANDSELECTOPTION;
  step->indexItemSelectOption = 2;
  step->CalculateInfoLstTargetObjForSelectOptionData(&options, "Level 3");
  EXPECT_EQ(step->infoLstTargetObjects.size(), 2u) << "other kinds are not changed";

  step->type = TYPE::SELECTOPTION;
  step->CalculateInfoLstTargetObjForSelectOptionData(nullptr, "Level 3");
  EXPECT_EQ(step->infoLstTargetObjects.size(), 2u) << "without a table nothing changes";

  step->indexItemSelectOption = 0;
  step->CalculateInfoLstTargetObjForSelectOptionData(&options, "Level 3");
  EXPECT_TRUE(step->infoLstTargetObjects.empty())
      << "group 0 generates no groups and replaces what was there";
}

// ---- steps of the fixture level ----

class DragObjectTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    ASSERT_TRUE(MakeLevel());
    Run(0.1);  // the steps' own set-up
  }
  ScratchMask* Mask(const char* path) { return Target(path)->scratchMask; }
  // True when a tiny circle at the target's centre, tested on all layers, finds this target's own
  // collider. A different collider answering at that spot counts as not hittable.
  bool Hittable(const char* path) {
    const engine::Vec3 p = Target(path)->transform().position();
    return engine::PolygonCollider2D::OverlapCircle({p.x, p.y}, 0.05f, ~0u) == Target(path)->collider2D;
  }
  FakeHost host;
};

TEST_F(DragObjectTest, ThreeGroupEraseStepWorksOneGroupAtATime) {
  DragObject* scrub = Step(0);
  Begin(0);
  scrub->ActiveAllTargetAreaForErase(true);
  scrub->ActiveAllScratchTarget();
  EXPECT_TRUE(Mask("Areas/Dirt1")->enabled());
  EXPECT_FALSE(Mask("Areas/Dirt2")->enabled()) << "only the current group works";
  EXPECT_TRUE(Hittable("Areas/Dirt1"));
  EXPECT_FALSE(Hittable("Areas/Dirt2"));

  const char* areas[] = {"Areas/Dirt1", "Areas/Dirt2", "Areas/Dirt3"};
  // Expected skins build up from group to group, because each completion overwrites one slot and
  // leaves the others: slot 1 first, then slot 3, then slot 2.
  const std::vector<std::string> after[] = {{"Base", "Hair_Curls", "Nude", "Blue"},
                                            {"Base", "Hair_Curls", "Nude", "Green"},
                                            {"Base", "Hair_Curls", "Rose", "Green"}};
  for (int g = 0; g < 3; ++g) {
    SCOPED_TRACE(g);
    // The mask is filled before the wait on purpose: even a full area reads 0 until the maximum is
    // known. After the wait it reads 1 of 1.
    Mask(areas[g])->Fill();
    EXPECT_EQ(scrub->CalculateFinishEraseOrRestore(), 0) << "the maximum is not known in the first 0.1 s";
    Run(0.1);
    EXPECT_EQ(scrub->GetMaxTotalProcessCalculate(), 1);
    EXPECT_FLOAT_EQ(scrub->CalculateFinishEraseOrRestore(), 1);
    scrub->DoneEraseOrRestore();
    EXPECT_EQ(level->nameSkinCustom, after[g]) << "the group's skin change";
    EXPECT_FALSE(Mask(areas[g])->enabled());
    EXPECT_FALSE(Hittable(areas[g])) << "a finished area takes no more hits";
    if (g < 2) {
      scrub->NextIndexTargetForEraseOrRestore();
      EXPECT_EQ(scrub->GetIndexTarget(), g + 1);
      EXPECT_TRUE(Mask(areas[g + 1])->enabled());
      EXPECT_TRUE(Hittable(areas[g + 1]));
      // The flag blocks a second completion while it is set. The Run(0.1) in the next pass gives
      // it time to clear; without that wait the next DoneEraseOrRestore would not change the skin.
      EXPECT_TRUE(scrub->doneAction) << "cleared only 0.1 s after the next group starts";
    }
  }
  EXPECT_EQ(scrub->GetIndexTarget(), 2);
}

TEST_F(DragObjectTest, CompletingTwiceChangesTheSkinOnce) {
  DragObject* scrub = Step(0);
  Begin(0);
  scrub->ActiveAllScratchTarget();
  Run(0.1);
  scrub->DoneEraseOrRestore();
  ASSERT_EQ(level->nameSkinCustom[1], "Hair_Curls");
  // A different skin is planted in the slot, so that a repeated change would show. Leaving
  // Hair_Curls there would look the same after one change or two.
  level->nameSkinCustom[1] = "Hair_Bob";
  scrub->DoneEraseOrRestore();
  EXPECT_EQ(level->nameSkinCustom[1], "Hair_Bob") << "the timed completion and next meeting do nothing more";
}

TEST_F(DragObjectTest, HalfOfATwoTargetGroupIsHalfDone) {
  DragObject* scrub = Step(0);
  // Group 0 now holds two areas, each worth up to 1. With Dirt1 filled and Dirt2 untouched the
  // total is 1 of 2, which gives 0.5.
  scrub->infoLstTargetObjects[0].infoTargetObj.push_back({Target("Areas/Dirt2")});
  Begin(0);
  scrub->ActiveAllScratchTarget();
  Run(0.1);
  EXPECT_EQ(scrub->CalculateFinishEraseOrRestore(), 0);
  Mask("Areas/Dirt1")->Fill();
  EXPECT_FLOAT_EQ(scrub->CalculateFinishEraseOrRestore(), 0.5f);
  EXPECT_FLOAT_EQ(scrub->GetTotalProcessCalculate(), 1);
  EXPECT_FLOAT_EQ(scrub->GetMaxTotalProcessCalculate(), 2);
}

TEST_F(DragObjectTest, TheBrushScratchesAtTheToolsPointNotTheFinger) {
  DragObject* scrub = Step(0);
  Begin(0);
  scrub->ActiveAllScratchTarget();
  Run(0.1);
  scrub->point->SetPosition({-1.2f, 0, 0});
  // The finger is far away; the tool's working point sweeps across the first area while it is held.
  for (int i = 0; i <= 20; ++i) engine::ScriptedInput::Push({{5, 5}, true});
  // The 21 held samples match the 21 steps of the sweep below, and this release is left for the
  // step after it.
  engine::ScriptedInput::Push({{5, 5}, false});
  for (int i = 0; i <= 20; ++i) {
    // The point moves from x = -1.4 to -0.6 in steps of 0.04. The finger stays at (5, 5), so any
    // progress on the area must come from the tool's point.
    scrub->point->SetPosition({-1.4f + i * 0.04f, 0, 0});
    eng.Step();
  }
  eng.Step();
  const float c = scrub->CalculateFinishEraseOrRestore();
  EXPECT_GT(c, 0.1f);
  EXPECT_LT(c, 0.8f) << "a 0.2-unit brush along one line does not clear the whole area";
  EXPECT_EQ(Mask("Areas/Dirt2")->currentProgress(), 0) << "areas of later groups are not scratched";
}

engine::Json RestoreSource() {
  engine::Json source = testing::LevelSource();
  // Turns the scratch step that the tests reach as Step(0) into a restore step. It is found by
  // position, so reordering the children in LevelSource would change a different step.
  source["children"][1]["components"][0]["stepType"] = 1;
  return source;
}

TEST_F(DragObjectTest, RestoreAreaOpensAfterItsShortDelayAndMeasuresPaintingBack) {
  // SetUp has already built an erase level. It is switched off before the restore level takes its
  // place, and the new level then needs its own 0.1 s of set-up.
  level->gameObject().SetActive(false);
  ASSERT_TRUE(MakeLevel(RestoreSource()));
  Run(0.1);
  DragObject* step = Step(0);
  ScratchMask* mask = Mask("Areas/Dirt1");
  ASSERT_EQ(mask->mode, engine::ScratchMode::Restore);
  EXPECT_FALSE(mask->surface->activeSelf()) << "a restore surface waits hidden";
  Begin(0);
  step->ActiveAllTargetAreaForRestore(true);
  step->ActiveAllScratchTarget();
  EXPECT_FALSE(Hittable("Areas/Dirt1")) << "no hits in the first 0.1 s";
  Run(0.1);
  EXPECT_TRUE(Hittable("Areas/Dirt1"));
  EXPECT_TRUE(mask->surface->activeSelf());
  EXPECT_EQ(mask->maxFinish, 1);
  EXPECT_EQ(step->CalculateFinishEraseOrRestore(), 0) << "fully scratched at the start: nothing painted yet";
  // Restoring counts backwards: the mask starts fully scratched, and progress is the share painted
  // back out of maxFinish. Clearing takes the scratched share from 1 to 0, so the step reads 1.
  mask->Clear();
  EXPECT_FLOAT_EQ(step->CalculateFinishEraseOrRestore(), 1);
  step->DoneEraseOrRestore();
  EXPECT_EQ(mask->currentProgress(), 0) << "a finished restore area is whole";
}

TEST_F(DragObjectTest, RestoreGroupIsHalfDoneWhenHalfItsScratchedShareIsPaintedBack) {
  level->gameObject().SetActive(false);
  engine::Json source = RestoreSource();
  // The second area is added in the source, before the level is built, so it gets the same restore
  // set-up as the first. Painting one of the two back gives 1 of 2.
  source["children"][1]["components"][0]["infoLstTargetObjects"][0]["infoTargetObj"].push_back(
      {{"targetObjs", "Areas/Dirt2"}});
  ASSERT_TRUE(MakeLevel(source));
  Run(0.1);
  DragObject* step = Step(0);
  Begin(0);
  step->ActiveAllScratchTarget();
  Run(0.1);
  EXPECT_FLOAT_EQ(step->GetMaxTotalProcessCalculate(), 2);
  EXPECT_EQ(step->CalculateFinishEraseOrRestore(), 0);
  Mask("Areas/Dirt1")->Clear();
  EXPECT_FLOAT_EQ(step->CalculateFinishEraseOrRestore(), 0.5f);
}

TEST_F(DragObjectTest, ChoiceStepPutsTheLookOnAndSkipEndsOnTheLastLook) {
  DragObject* style = Step(1);
  ASSERT_EQ(style->infoLstTargetObjects.size(), 2u) << "one generated group per look";
  Begin(1);
  style->ChangeSkinForSelectOption(1);
  EXPECT_EQ(level->nameSkinCustom[1], "Hair_Curls");
  EXPECT_TRUE(host.nextShown);
  EXPECT_EQ(host.effects, 1);
  EXPECT_EQ(host.sounds, (std::vector<int>{1}));
  style->ChangeSkinForSelectOption(0);
  EXPECT_EQ(level->nameSkinCustom[1], "Hair_Bob");
  // The second choice finds the next button already shown, so the count stays at 1 while the
  // effect plays again.
  EXPECT_EQ(host.nextShows, 1) << "shown only while hidden";
  EXPECT_EQ(host.effects, 2);

  // Clearing the choice shows what SkipFunc sets by itself. It leaves index 0 but applies the
  // groups in order, Hair_Bob and then Hair_Curls, so the index and the visible look differ
  // afterwards.
  style->indexSkinSelectOption = -1;
  style->SkipFunc();
  EXPECT_EQ(style->GetIndexSkinSelectOption(), 0);
  EXPECT_EQ(level->nameSkinCustom[1], "Hair_Curls") << "every generated group in order: the last look stays";
}

TEST_F(DragObjectTest, ChoiceOutOfRangeIsDropped) {
  // The step has two looks, so 5 is past the end. The call must leave the skin and the next button
  // alone and log the refused index.
  Begin(1);
  engine::LogCapture log;
  Step(1)->ChangeSkinForSelectOption(5);
  EXPECT_EQ(level->nameSkinCustom[1], "Hair_Bob");
  EXPECT_FALSE(host.nextShown);
  EXPECT_TRUE(log.Contains("no look 5"));
}

TEST_F(DragObjectTest, SkippedScratchStepLeavesEveryGroupsChange) {
  // Skipping works without Begin and applies all three groups' changes at once, ending on the same
  // skins as playing them through.
  Step(0)->SkipFunc();
  EXPECT_EQ(level->nameSkinCustom, (std::vector<std::string>{"Base", "Hair_Curls", "Rose", "Green"}));
}

engine::Json SpawnSource() {
  engine::Json source = testing::LevelSource();
  for (engine::Json& child : source["children"]) {
    if (child["name"] != "Tap") continue;
    engine::Json& step = child["components"][0];
    step["stepType"] = 4;
    step["infoLstTargetObjects"][0]["infoTargetObj"] = engine::Json::parse(
        R"([{"targetObjs": "Taps/Tap1"}, {"targetObjs": "Taps/Tap2"}, {"targetObjs": "Taps/Tap3"}])");
    // Both entries write slot 2, and oneOfAllSkin makes the chosen index pick one of them: choice
    // 0 gives Nude, choice 1 gives Rose. Applied together, the later entry would hide the earlier
    // one.
    step["infoLstTargetObjects"][0]["infoLstSkinChange"] =
        engine::Json::parse(R"({"infoSkin": [{"indexSkinChange": 2, "nameSkinChange": "Nude"},
                                            {"indexSkinChange": 2, "nameSkinChange": "Rose"}], "oneOfAllSkin": true})");
  }
  return source;
}

TEST_F(DragObjectTest, SpawnStepFirstChoiceOpensTheWholeGroupAndALaterChoiceRedoesTheChange) {
  level->gameObject().SetActive(false);
  ASSERT_TRUE(MakeLevel(SpawnSource()));
  Run(0.1);
  DragObject* spawn = Step(2);
  Begin(2);
  // The first choice stores index 1 on all three targets and opens them for taps, but the skin
  // change itself waits.
  spawn->ChangeSkinForSelectOption(1);
  for (const char* path : {"Taps/Tap1", "Taps/Tap2", "Taps/Tap3"}) {
    EXPECT_TRUE(Hittable(path)) << path << " waits for the tap";
    EXPECT_EQ(Target(path)->GetIndexSkin(), 1);
  }
  EXPECT_TRUE(host.handShown);
  EXPECT_EQ(host.handAt, (engine::Vec2{-1, 1})) << "the hand points at the group's first target";
  EXPECT_EQ(level->nameSkinCustom[2], "Nude") << "no change before the targets have slid in";

  // The host flag is set by hand to stand for the finished slide-in, after which a choice changes
  // the skin at once. The hand flag is cleared so that a second showing would be noticed.
  host.nextShown = true;  // the slide-in chain has ended
  host.handShown = false;
  spawn->ChangeSkinForSelectOption(0);
  EXPECT_FALSE(host.handShown) << "only the first choice points the hand";
  EXPECT_EQ(level->nameSkinCustom[2], "Nude") << "the group's change takes the entry of the new choice";
  spawn->ChangeSkinForSelectOption(1);
  // Rose is new to slot 2 in this test, so it proves that the later choice was applied.
  EXPECT_EQ(level->nameSkinCustom[2], "Rose");
}

TEST_F(DragObjectTest, BeforeActionHidesFirstThenShows) {
  DragObject* step = Step(0);
  engine::GameObject* both = &level->transform().Find("Zoom")->gameObject();
  // The same object is in both lists, so its final state reveals the order: showing first and
  // hiding second would leave it inactive.
  step->lstObjDisableBeforeAction = {both};
  step->lstObjEnableBeforeAction = {both};
  step->nameAnimForMainBeforeAction = "wave";
  step->infoSkinMainBeforeAction.infoSkin = {{2, "Rose"}, {3, "Green"}};
  step->ChangeMainBeforeAction();
  EXPECT_TRUE(both->activeSelf());
  EXPECT_EQ(level->sa->state()->GetCurrent(0)->GetAnimation().name, "wave");
  // Both entries take effect, in slots 2 and 3, and slots 0 and 1 keep their starting skins.
  EXPECT_EQ(level->nameSkinCustom, (std::vector<std::string>{"Base", "Hair_Bob", "Rose", "Green"}));
}

}  // namespace
}  // namespace makeover
