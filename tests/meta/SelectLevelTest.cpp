// The level list in the menu scene: a new player's first level, the lock that opens once after a
// level is finished, finished and unlocked levels alike, labels from 1, one slot per level of the
// table, and catalogue entries that name no level of the table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_screens_test_support.h"
#include "meta/SettingPopUp.h"
#include "platform/skeleton/animation_state.h"
#include "platform/ui/skeleton_graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace makeover::testing::menu_screens {
namespace {

class SelectLevelTest : public MenuScreensTest {
 protected:
  void SetUp() override {
    MenuScreensTest::SetUp();
    // Level pictures and the plain icon told apart by their path (nothing is drawn here).
    std::vector<std::string> paths{SlotLevel::kPlainIcon};
    for (int n = 1; n <= 12; ++n) paths.push_back("Sprites/Levels/Level " + std::to_string(n));
    for (const std::string& path : paths) {
      auto sprite = std::make_shared<engine::Sprite>();
      sprite->rect = {0, 0, 4, 4};
      sprite->path = path;
      engine::Sprites::Put(path, sprite);
    }
    // The lock skeleton is the packaged one.
    std::filesystem::create_directories(assets() / "Skeletons");
    std::filesystem::copy_file(std::filesystem::path(MO_DEFAULT_ASSETS) / "Skeletons" / "LockLevel.json",
                               assets() / "Skeletons" / "LockLevel.json");
  }

  /// The holder with `levels` levels in the table (icons "Sprites/Levels/Level n") and a catalogue
  /// of `catalogue` entries naming the templates `prefabs` (template n + 1 for entry n when empty).
  DataManager* MakeLevels(int levels, std::vector<int> prefabs = {}) {
    ContentTables tables = Packaged();
    tables.levelData.infoLevel.clear();
    for (int n = 1; n <= levels; ++n)
      tables.levelData.infoLevel.push_back({"Level " + std::to_string(n), "Sprites/Levels/Level " + std::to_string(n)});
    if (prefabs.empty())
      for (int n = 1; n <= levels; ++n) prefabs.push_back(n);
    DataParamManager::createLevel.info.clear();
    for (std::size_t k = 0; k < prefabs.size(); ++k)
      DataParamManager::createLevel.info.push_back({static_cast<int>(k) + 1, prefabs[k]});
    DataManager* data = MakeHolderWith(std::move(tables));
    // The daily panel a first start opens over the menu is not what these tests look at.
    DataParamManager::displayDailyReward = false;
    return data;
  }

  SelectLevel* OpenList(MenuUIManager* menu) {
    TapUi(menu->btnSelectLevel);
    eng_->Step();
    return dynamic_cast<SelectLevel*>(menu->GetSelectLevel());
  }

  /// Every slot in sight, in level order, with entries or not.
  static std::vector<SlotLevel*> Slots(SelectLevel* list) {
    std::vector<SlotLevel*> out;
    for (const auto& [row, view] : list->scroller->ActiveCellViews())
      for (SlotLevel* slot : view->GetComponent<ManagerSlotLevel>()->slotLevelView) out.push_back(slot);
    return out;
  }

  static std::string Playing(SlotLevel* slot) {
    engine::AnimationState* state = slot->lockLevel->state();
    auto entry = state ? state->GetCurrent(0) : nullptr;
    return entry ? entry->GetAnimation().name : "";
  }

  static bool Loads(MenuUIManager* menu, const std::string& scene) {
    return menu->loadingPanel && menu->loadingPanel->gameObject().activeSelf() && menu->loadingPanel->scenes == scene;
  }
};

TEST_F(SelectLevelTest, ANewPlayersFirstLevelShowsItsPlayBadgeAtOnceWithoutAnAnimation) {
  DataManager* data = MakeLevels(6);
  ASSERT_EQ(data->SaveData().unlockLevel.front(), 1);
  ASSERT_TRUE(data->SaveData().playAnimUnlockLevel.front());
  MenuUIManager* menu = Menu();
  SelectLevel* list = OpenList(menu);
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(DataParamManager::moveCamDrag);
  std::vector<SlotLevel*> slots = Slots(list);
  ASSERT_GE(slots.size(), 6u);
  EXPECT_FALSE(slots[0]->LockShown());
  EXPECT_TRUE(slots[0]->playicon->activeSelf());
  RunFor(0.5);
  EXPECT_EQ(Playing(slots[0]), "");
  EXPECT_TRUE(slots[1]->LockShown());
  EXPECT_FALSE(slots[1]->playicon->activeSelf());
  EXPECT_EQ(Playing(slots[1]), "idle") << "a locked level's lock stays closed";
  EXPECT_FALSE(data->SaveData().playAnimUnlockLevel[1]);
  // A tap on the locked level says so and starts nothing.
  TapUi(&slots[1]->container->gameObject());
  EXPECT_EQ(OpenMessage(), "Not Available");
  EXPECT_FALSE(Loads(menu, "Play"));
}

class SelectLevelAfterFinishingTest : public SelectLevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(SelectLevelAfterFinishingTest, TheNextLevelsLockOpensOnceThenItPlays) {
  const int k = GetParam();  // levels 1..k finished, level k + 1 just unlocked
  DataManager* data = MakeLevels(6);
  SaveData& save = data->SaveData();
  for (int i = 0; i < k; ++i) save.unlockLevel[static_cast<std::size_t>(i)] = 2;
  save.unlockLevel[static_cast<std::size_t>(k)] = 1;
  for (int i = 0; i < k; ++i) save.playAnimUnlockLevel[static_cast<std::size_t>(i)] = true;
  MenuUIManager* menu = Menu();
  SelectLevel* list = OpenList(menu);
  SlotLevel* slot = Slots(list)[static_cast<std::size_t>(k)];
  ASSERT_EQ(slot->indexLevel, k);
  EXPECT_TRUE(slot->LockShown()) << "the lock shows first";
  EXPECT_EQ(Playing(slot), "");
  RunFor(0.12);
  EXPECT_EQ(Playing(slot), "impact");
  EXPECT_TRUE(save.playAnimUnlockLevel[static_cast<std::size_t>(k)]) << "set as the opening starts";
  // While it opens the level cannot start.
  TapUi(&slot->container->gameObject());
  EXPECT_EQ(OpenMessage(), "Not Available");
  EXPECT_FALSE(Loads(menu, "Play"));
  menu->gameObject().GetComponentInChildren<PopUpMess>()->CloseMe();
  // Late in the opening the padlock fades out, and the veil over the icon with it.
  engine::UiImage* veil = FindUnder(&slot->container->gameObject(), "Veil")->GetComponent<engine::UiImage>();
  const float fullVeil = veil->color().a;
  RunFor(0.7);
  ASSERT_TRUE(slot->LockShown());
  EXPECT_LT(veil->color().a, 0.8f * fullVeil);
  EXPECT_GT(veil->color().a, 0.0f);
  RunFor(0.5);
  EXPECT_FALSE(slot->LockShown());
  EXPECT_TRUE(slot->playicon->activeSelf());

  // Reopened, it is open at once and its opening does not start again.
  menu->BtnSelectLevel(false);
  EXPECT_TRUE(DataParamManager::moveCamDrag);
  list = OpenList(menu);
  slot = Slots(list)[static_cast<std::size_t>(k)];
  EXPECT_FALSE(slot->LockShown());
  auto before = slot->lockLevel->state()->GetCurrent(0);
  RunFor(0.3);
  EXPECT_EQ(slot->lockLevel->state()->GetCurrent(0), before);
  EXPECT_FALSE(slot->LockShown());
  const int clicks = Clicks(0);
  TapUi(&slot->container->gameObject());
  EXPECT_EQ(Clicks(0), clicks + 1);
  EXPECT_EQ(DataParamManager::currentLevel, k) << "currentLevel counts from 0";
  EXPECT_TRUE(Loads(menu, "Play"));
}

INSTANTIATE_TEST_SUITE_P(Levels, SelectLevelAfterFinishingTest, ::testing::Values(1, 2, 5));

TEST_F(SelectLevelTest, AListClosedWhileALockOpensShowsTheLevelOpenNextTime) {
  DataManager* data = MakeLevels(3);
  data->SaveData().unlockLevel = {2, 1, 0};
  data->SaveData().playAnimUnlockLevel = {true, false, false};
  MenuUIManager* menu = Menu();
  SelectLevel* list = OpenList(menu);
  RunFor(0.2);
  ASSERT_EQ(Playing(Slots(list)[1]), "impact");
  menu->BtnSelectLevel(false);
  eng_->Step();
  list = OpenList(menu);
  EXPECT_FALSE(Slots(list)[1]->LockShown());
}

TEST_F(SelectLevelTest, FinishedAndUnlockedLevelsLookTheSame) {
  DataManager* data = MakeLevels(3);
  data->SaveData().unlockLevel = {2, 1, 0};
  data->SaveData().playAnimUnlockLevel = {true, true, false};
  MenuUIManager* menu = Menu();
  std::vector<SlotLevel*> slots = Slots(OpenList(menu));
  RunFor(0.3);
  for (SlotLevel* slot : {slots[0], slots[1]}) {
    EXPECT_FALSE(slot->LockShown()) << slot->indexLevel;
    EXPECT_TRUE(slot->playicon->activeSelf()) << slot->indexLevel;
    EXPECT_EQ(Playing(slot), "") << slot->indexLevel;
    EXPECT_TRUE(slot->container->gameObject().activeSelf());
  }
  EXPECT_TRUE(slots[2]->LockShown());
}

class SelectLevelCountTest : public SelectLevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(SelectLevelCountTest, OneSlotPerLevelOfTheTableLabelledFromOne) {
  const int n = GetParam();
  MakeLevels(n);
  MenuUIManager* menu = Menu();
  SelectLevel* list = OpenList(menu);
  ASSERT_EQ(list->_data.size(), static_cast<std::size_t>(n));
  EXPECT_EQ(list->GetNumberOfCells(*list->scroller), (n + 2) / 3);
  EXPECT_EQ(list->scroller->numberOfCells(), (n + 2) / 3);
  std::vector<SlotLevel*> slots = Slots(list);
  ASSERT_EQ(slots.size(), static_cast<std::size_t>((n + 2) / 3 * 3));
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const bool entry = i < static_cast<std::size_t>(n);
    EXPECT_EQ(slots[i]->container->gameObject().activeSelf(), entry) << i;
    if (!entry) continue;
    EXPECT_EQ(slots[i]->text->text(), "Lv. " + std::to_string(i + 1));
    EXPECT_EQ(panels::PanelsTest::PictureOf(slots[i]->container), "Sprites/Levels/Level " + std::to_string(i + 1));
  }
  // Only the first level is unlocked; every one still has its slot.
  EXPECT_EQ(list->scroller->ActiveCellViews().front().second->name(), "Cell 0 to 2");
}

INSTANTIATE_TEST_SUITE_P(Sizes, SelectLevelCountTest, ::testing::Values(1, 3, 7));

TEST_F(SelectLevelTest, ACatalogueEntryNamingNoLevelOfTheTableShowsAPlainIconAndStillPlays) {
  // Entry 2 names template 9, which the three-level table lacks.
  DataManager* data = MakeLevels(3, {1, 2, 9});
  data->SaveData().unlockLevel = {2, 2, 1};
  data->SaveData().playAnimUnlockLevel = {true, true, true};
  MenuUIManager* menu = Menu();
  std::vector<SlotLevel*> slots = Slots(OpenList(menu));
  EXPECT_EQ(panels::PanelsTest::PictureOf(slots[2]->container), SlotLevel::kPlainIcon);
  EXPECT_EQ(slots[2]->text->text(), "Lv. 3");
  EXPECT_FALSE(slots[2]->LockShown());
  TapUi(&slots[2]->container->gameObject());
  EXPECT_EQ(DataParamManager::currentLevel, 2) << "the play scene falls back to the first template";
  EXPECT_TRUE(Loads(menu, "Play"));
}

TEST_F(SelectLevelTest, ARecordShorterThanTheTableShowsTheMissingLevelsLocked) {
  DataManager* data = MakeLevels(5);
  data->SaveData().unlockLevel = {2, 1};
  data->SaveData().playAnimUnlockLevel = {true};
  MenuUIManager* menu = Menu();
  std::vector<SlotLevel*> slots = Slots(OpenList(menu));
  RunFor(1.5);
  EXPECT_FALSE(slots[0]->LockShown());
  EXPECT_FALSE(slots[1]->LockShown()) << "its opening played";
  ASSERT_GE(data->SaveData().playAnimUnlockLevel.size(), 2u);
  EXPECT_TRUE(data->SaveData().playAnimUnlockLevel[1]);
  for (int i = 2; i < 5; ++i) EXPECT_TRUE(slots[static_cast<std::size_t>(i)]->LockShown()) << i;
}

TEST_F(SelectLevelTest, TheListsSettingsButtonOpensTheSettingsAndItsBackButtonTheHomeView) {
  DataManager* data = MakeLevels(3);
  data->SaveData().showTut = 1;
  MenuUIManager* menu = Menu();
  SelectLevel* list = OpenList(menu);
  EXPECT_FALSE(menu->handTut->activeSelf()) << "the hand hides while the list is open";
  const int clicks = Clicks(0);
  list->BtnSetting();
  EXPECT_EQ(Clicks(0), clicks + 1);
  ASSERT_TRUE(menu->settingPopUp);
  EXPECT_TRUE(menu->settingPopUp->gameObject().activeSelf());
  list->BtnBack();
  EXPECT_FALSE(list->IsOpen());
  EXPECT_TRUE(DataParamManager::moveCamDrag);
  EXPECT_EQ(menu->handTut->transform().parent(), &menu->btnRoom->transform());
}

}  // namespace
}  // namespace makeover::testing::menu_screens

namespace makeover::testing::menu_screens {
namespace {

TEST_F(SelectLevelTest, ThePackagedLockClosesWithIdleAndOpensWithImpactThenIsGone) {
  MakeLevels(2);
  GoTo("Menu");
  engine::GameObject* object = engine::GameObject::Create("Lock");
  auto* lock = object->AddComponent<engine::SkeletonGraphic>();
  ASSERT_TRUE(lock->SetSkeletonPath(SlotLevel::kLockSkeleton));
  engine::Skeleton* skeleton = lock->skeleton();
  ASSERT_NE(skeleton, nullptr);
  for (const char* bone : {"root", "body", "shackle"}) EXPECT_NE(skeleton->FindBone(bone), nullptr) << bone;
  ASSERT_NE(lock->SetAnimation(0, "idle", false), nullptr);
  ASSERT_NE(lock->SetAnimation(0, "impact", false), nullptr);
  // The opening ends with the lock faded out: a slot that hides it then shows no jump.
  lock->Advance(5);
  for (const engine::Slot& slot : skeleton->Slots()) EXPECT_LT(slot.color.a, 0.05f) << slot.Data().name;
}

}  // namespace
}  // namespace makeover::testing::menu_screens
