/*
 * Bakes the "Level 9" fixture, builds it inside a running engine and checks its LevelController:
 * the starting look, the step list, the delayed step setup, skin changes, effect positions and
 * animation. The fixture's `level` has to be filled first, by MakeLevel or by hand, because Step,
 * Target and the checks dereference it. Skin changes are checked at both ends: the names kept in
 * nameSkinCustom and the images the skeleton's slots show afterwards. Frames advance through Run,
 * in whole 1/60 s steps.
 */
#include <gtest/gtest.h>

#include "gameplay/LevelController.h"
#include "gameplay_test_support.h"
#include "platform/core/log.h"
#include "platform/skeleton/skeleton.h"

namespace makeover {
namespace {

using testing::LevelFixture;
using Change = DragObject::InfoSkinChange;

/// The image each slot shows now, by slot name ("" for nothing).
std::string ImageOf(LevelController& level, std::string_view slot) {
  // A slot the skeleton lacks and a slot with nothing attached both give "", so an expected ""
  // says that no image shows, not that the slot exists.
  const engine::Slot* s = level.sa->skeleton()->FindSlot(slot);
  return s && s->GetAttachment() ? s->GetAttachment()->image : std::string();
}

class LevelControllerTest : public LevelFixture {};

TEST_F(LevelControllerTest, StartsInTheTemplatesLookPlayingIdle) {
  ASSERT_TRUE(MakeLevel());
  EXPECT_EQ(ImageOf(*level, "face"), "Doll/face");
  EXPECT_EQ(ImageOf(*level, "hair"), "Doll/hair_bob");
  EXPECT_EQ(ImageOf(*level, "lips"), "Doll/lips_nude");
  EXPECT_EQ(ImageOf(*level, "eyes"), "Doll/eyes_blue");
  EXPECT_EQ(level->sa->state()->GetCurrent(0)->GetAnimation().name, "idle");
  EXPECT_TRUE(level->sa->state()->GetCurrent(0)->Loop());
}

TEST_F(LevelControllerTest, StepsAreNumberedByTheChildrenThatCarryOne) {
  ASSERT_TRUE(MakeLevel());
  ASSERT_EQ(level->dragObjs.size(), 3u);
  EXPECT_EQ(level->dragObjs[0]->gameObject().name(), "Scrub");
  EXPECT_EQ(level->dragObjs[1]->gameObject().name(), "Style") << "the zoom child between takes no number";
  EXPECT_EQ(level->dragObjs[1]->GetMyIndex(), 1);
  EXPECT_EQ(level->dragObjs[2]->GetMyIndex(), 2);
  for (DragObject* step : level->dragObjs) {
    EXPECT_EQ(step->myLevel, level);
    EXPECT_FALSE(step->gameObject().activeSelf()) << "steps are stored inactive";
  }
}

// Run rounds to whole frames: 0.03 s gives int(1.8 + 0.5) = 2 frames, about 0.033 s, and the
// second call brings the total to 4 frames, about 0.067 s. The two checks thus fall on either side
// of the 0.05 s wait.
TEST_F(LevelControllerTest, StepsAreSetUpOnlyAfterTheShortWait) {
  ASSERT_TRUE(MakeLevel());
  ScratchMask* mask = Target("Areas/Dirt1")->scratchMask;
  EXPECT_FALSE(level->stepsSetUp());
  EXPECT_EQ(mask->brushTransform(), nullptr);
  Run(0.03);
  EXPECT_FALSE(level->stepsSetUp()) << "0.05 s have not passed";
  Run(0.03);
  EXPECT_TRUE(level->stepsSetUp());
  EXPECT_EQ(mask->brushTransform(), Step(0)->point);
  EXPECT_EQ(mask->brushScale(), (engine::Vec2{0.2f, 0.2f}));
  EXPECT_FALSE(mask->enabled()) << "a set-up mask waits disabled";
}

// The level is built by hand because MakeLevel calls OnAwake while the root is still active; here
// the root has to be hidden before OnAwake runs.
TEST_F(LevelControllerTest, PreparedWhileHiddenSetsUpAfterItIsShown) {
  LevelBake::Result r = LevelBake::Bake(testing::LevelSource(), "Level 9", {&options, 10, 4, -1});
  ASSERT_TRUE(r.baked) << r.error;
  engine::GameObject* root = engine::InstantiateTemplate(*r.baked, "Level 9", nullptr);
  ASSERT_TRUE(root);
  root->SetActive(false);
  level = root->GetComponent<LevelController>();
  level->OnAwake();
  // Six frames, twice the wait, pass while the level is hidden and must not count towards it.
  Run(0.1);
  EXPECT_FALSE(level->stepsSetUp());
  root->SetActive(true);
  Run(0.03);
  EXPECT_FALSE(level->stepsSetUp()) << "the wait starts when the level is shown";
  Run(0.03);
  EXPECT_TRUE(level->stepsSetUp());
}

// One ChangeSkin call and the names it should leave, starting from Base, Hair_Bob, Nude, Blue. An
// entry pairs a slot index, valid from 0 to 3 for this doll, with the new name.
struct ChangeCase {
  const char* name;
  std::vector<DragObject::InfoSkin> entries;
  // -1 applies the entries in order; 0 or more is a position in `entries` and applies that entry
  // alone.
  int oneOfAllSkin;
  std::vector<std::string> expected;  // nameSkinCustom afterwards
};

// Cases print as their names, so test names do not carry addresses.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangeSkinTest : public LevelControllerTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeSkinTest, WritesTheChosenEntries) {
  ASSERT_TRUE(MakeLevel());
  const ChangeCase& c = GetParam();
  level->ChangeSkin(Change{c.entries, false}, c.oneOfAllSkin);
  EXPECT_EQ(level->nameSkinCustom, c.expected);
}

// In "OneEntryOnlyTheSecond", position 1 of the entries is {2, "Rose"}, so slot 2 goes from Nude
// to Rose while the entries for slots 1 and 3 are ignored. The position counts entries, not slots,
// which is why position 1 of a one-entry list changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeSkinTest,
    ::testing::Values(
        ChangeCase{
            "AllEntries", {{1, "Hair_Curls"}, {2, "Rose"}}, -1, {"Base", "Hair_Curls", "Rose", "Blue"}},
        ChangeCase{"LaterEntryForTheSameSlotWins",
                   {{3, "Green"}, {3, "Blue"}},
                   -1,
                   {"Base", "Hair_Bob", "Nude", "Blue"}},
        ChangeCase{"OneEntryOnlyTheSecond",
                   {{1, "Hair_Curls"}, {2, "Rose"}, {3, "Green"}},
                   1,
                   {"Base", "Hair_Bob", "Rose", "Blue"}},
        ChangeCase{"OneEntryTheFirst", {{3, "Green"}}, 0, {"Base", "Hair_Bob", "Nude", "Green"}},
        ChangeCase{"EntryPastTheEndChangesNothing", {{3, "Green"}}, 1, {"Base", "Hair_Bob", "Nude", "Blue"}},
        ChangeCase{
            "UnknownSlotIsSkipped", {{9, "Green"}, {2, "Rose"}}, -1, {"Base", "Hair_Bob", "Rose", "Blue"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(LevelControllerTest, ComposedLookReplacesEverySlot) {
  ASSERT_TRUE(MakeLevel());
  level->ChangeSkin(Change{{{1, "Hair_Curls"}, {2, "None"}}, false}, -1);
  EXPECT_EQ(ImageOf(*level, "hair"), "Doll/hair_curls");
  EXPECT_EQ(ImageOf(*level, "lips"), "") << "a skin without the slot leaves nothing of the old lips";
  EXPECT_EQ(level->characterSkin.Name(), "default");

  // A change made earlier survives a later change of other slots: the look is rebuilt from all slots.
  level->ChangeSkin(Change{{{3, "Green"}}, false}, -1);
  EXPECT_EQ(ImageOf(*level, "hair"), "Doll/hair_curls");
  EXPECT_EQ(ImageOf(*level, "eyes"), "Doll/eyes_green");
  EXPECT_EQ(ImageOf(*level, "face"), "Doll/face");
}

TEST_F(LevelControllerTest, MissingSkinIsLoggedAndLeavesTheSlotEmpty) {
  ASSERT_TRUE(MakeLevel());
  // The capture has to exist before ChangeSkin, since the message is logged during that call.
  engine::LogCapture log;
  level->ChangeSkin(Change{{{1, "Mohawk"}}, false}, -1);
  EXPECT_TRUE(log.Contains("no skin \"Hair/Mohawk\""));
  EXPECT_EQ(ImageOf(*level, "hair"), "");
  EXPECT_EQ(ImageOf(*level, "face"), "Doll/face");
}

TEST_F(LevelControllerTest, EffectPositionsNeverUseTheLastBone) {
  ASSERT_TRUE(MakeLevel());
  // The character moved and scaled after its last pose: positions follow its transform as it is now.
  level->sa->transform().SetLocalPosition({10, 0, 0});
  // Scale applies before the offset: earL gives x = -0.5 * 2 + 10 = 9 and y = 3 * 2 = 6, earR
  // gives x = 0.5 * 2 + 10 = 11.
  level->sa->transform().SetLocalScale({2, 2, 1});
  // earL sits at (-0.5, 3) in the skeleton (body y 1 + head y 2), earR at (0.5, 3).
  EXPECT_EQ(level->GetPosForEffectSelectOption(0), (engine::Vec2{9, 6}));
  EXPECT_EQ(level->GetPosForEffectSelectOption(1), (engine::Vec2{11, 6}));
  EXPECT_EQ(level->GetPosForEffectSelectOption(2), (engine::Vec2{0, 0})) << "the last bone closes the list";
  EXPECT_EQ(level->GetPosForEffectSelectOption(-1), (engine::Vec2{0, 0}));
  EXPECT_EQ(level->GetPosForEffectSelectOption(3), (engine::Vec2{0, 0}));
  // With no bones at all, index 0 must fall back to zero as well.
  level->bones.clear();
  EXPECT_EQ(level->GetPosForEffectSelectOption(0), (engine::Vec2{0, 0}));
}

TEST_F(LevelControllerTest, PlayAnimSetsTrackZero) {
  ASSERT_TRUE(MakeLevel());
  level->PlayAnim("wave", false);
  EXPECT_EQ(level->sa->state()->GetCurrent(0)->GetAnimation().name, "wave");
  EXPECT_FALSE(level->sa->state()->GetCurrent(0)->Loop());
}

}  // namespace
}  // namespace makeover
