// The menu's start: the first start of a run (the opening report, the waiting level, the daily
// panel), coming back in the same run, the labels, the gallery lock, the badges, the tutorial hand, the
// room behind and the level list's place.

#include <gtest/gtest.h>

#include "menu_test_support.h"

namespace makeover::testing::panels {
namespace {

class MenuStartTest : public MenuTest {};

// Looks the menu up again on each call, so it gives the hand of the menu now alive even after the
// scene was loaded anew.
engine::Transform* HandPicture() { return MenuUIManager::Instance->handTut->transform().GetChild(0); }

TEST_F(MenuStartTest, TheFirstStartOpensTheDailyPanelOnceAndComingBackDoesNot) {
  StandIn(MenuUIManager::kDailyPanelPath);
  MakeMenuHolder();
  // Making the holder raises this flag and the menu's start lowers it when it opens the panel, so
  // it has to be read before GoTo.
  ASSERT_TRUE(DataParamManager::displayDailyReward) << "a first start sets the flag";
  GoTo("Menu");
  auto* daily = dynamic_cast<StandInPanel*>(Menu()->dailyPanel);
  ASSERT_NE(daily, nullptr);
  EXPECT_EQ(daily->opened, 1);
  EXPECT_EQ(daily->transform().parent(), &Menu()->transform());
  EXPECT_FALSE(DataParamManager::displayDailyReward);
  EXPECT_TRUE(MenuUIManager::checkAgainLevelList);
  EXPECT_EQ(EventArgs("OpenGame").size(), 1u);
  EXPECT_TRUE(DataParamManager::moveCamDrag) << "the camera pans behind the daily panel";

  // Back from a level in the same run: no daily panel, no report, no level check.
  Save().unlockLevel = {2, 2, 0};
  Save().showTut = 1;
  // Raised again by hand, so that the missing panel below comes from being a return visit and not
  // from a lowered flag.
  DataParamManager::displayDailyReward = true;
  ComeBackToMenu();
  EXPECT_EQ(Menu()->dailyPanel, nullptr) << "not even made";
  EXPECT_EQ(EventArgs("OpenGame").size(), 1u);
  // The same save becomes {2, 2, 1} at a first start. Here it stays, so the label counts two
  // unlocked levels.
  EXPECT_EQ(Save().unlockLevel, (std::vector<int>{2, 2, 0}));
  EXPECT_EQ(Menu()->levelText->text(), "Lv. 2");
  EXPECT_TRUE(Menu()->handTut->activeSelf());
  EXPECT_EQ(Menu()->handTut->transform().parent(), &Menu()->btnRoom->transform());
  EXPECT_FLOAT_EQ(HandPicture()->localScale().x, -1) << "mirrored";
}

TEST_F(MenuStartTest, WithoutADailyPanelTheHandGoesOnToTheRooms) {
  MakeMenuHolder();
  Save().showTut = 1;
  GoTo("Menu");
  EXPECT_EQ(Menu()->dailyPanel, nullptr);
  EXPECT_TRUE(Menu()->handTut->activeSelf());
  EXPECT_EQ(Menu()->handTut->transform().parent(), &Menu()->btnRoom->transform());
}

TEST_F(MenuStartTest, AFinishedLastLevelUnlocksTheNextAtTheFirstStart) {
  MakeMenuHolder();
  // 2 marks a finished level and 0 a locked one. The last level reached is finished with nothing
  // open after it, so the start turns the third entry into 1 and the label reads "Lv. 3".
  Save().unlockLevel = {2, 2, 0};
  GoTo("Menu");
  EXPECT_EQ(Save().unlockLevel, (std::vector<int>{2, 2, 1}));
  EXPECT_EQ(Menu()->levelText->text(), "Lv. 3");
  EXPECT_EQ(DataParamManager::hightestLevel, 3);
  EXPECT_TRUE(EventArgs("UNLOCKLEVEL").empty()) << "nothing reported here";
  EXPECT_FALSE(Menu()->lockGallery->activeSelf());
}

TEST_F(MenuStartTest, ANewPlayerPlaysTheFirstLevelAndTheGalleryIsLocked) {
  MakeMenuHolder();
  // The only open level is not finished, so the start has nothing to unlock and the gallery stays
  // shut.
  Save().unlockLevel = {1, 0, 0};
  GoTo("Menu");
  EXPECT_EQ(Save().unlockLevel, (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(Menu()->levelText->text(), "Lv. 1");
  EXPECT_TRUE(Menu()->lockGallery->activeInHierarchy());
  TapUi(Menu()->btnGallery);
  EXPECT_EQ(LastMessage(), "Need Complete Lv 1");
  EXPECT_EQ(Menu()->galleryPanel, nullptr);
  CloseMessage();
  // A wrong value on purpose: Play must replace it with index 0, the last unlocked level, which
  // the label shows as "Lv. 1".
  DataParamManager::currentLevel = 2;
  TapUi(Menu()->btnPlay);
  EXPECT_EQ(DataParamManager::currentLevel, 0);
  ASSERT_NE(Menu()->loadingPanel.get(), nullptr);
  EXPECT_EQ(Menu()->loadingPanel->scenes, "Play");
}

TEST_F(MenuStartTest, ShowsTheHomeRoomWithItsOwnedItemsAndMakesEachRoomOncePerVisit) {
  MakeMenuHolder();
  // The flags match the room's items by position, so the second item of the first room must stay
  // hidden.
  Save().roomSave[0].unlockItems = {true, false, true, true};
  Save().roomSave[2].unlockItems = {false, true, false};
  GoTo("Menu");
  RoomController* room0 = Menu()->GetRoomController();
  ASSERT_NE(room0, nullptr);
  EXPECT_EQ(room0->GetIndex(), 0);
  EXPECT_EQ(room0->transform().position(), (engine::Vec3{0, 0, 0}));
  std::vector<bool> shown;
  for (engine::GameObject* item : room0->items) shown.push_back(item->activeSelf());
  EXPECT_EQ(shown, (std::vector<bool>{true, false, true, true}));
  EXPECT_FALSE(Menu()->backdrop->activeSelf()) << "the room fills the screen";

  // The second call must find the room already made. Object names count from 1, so index 2 is
  // "RoomPrefab 3".
  Menu()->CreateRoom(2);
  Menu()->CreateRoom(2);
  EXPECT_EQ(RootObjectsNamed("RoomPrefab 3"), 1);
  RoomController* room2 = Menu()->GetRoomController();
  ASSERT_NE(room2, nullptr);
  EXPECT_EQ(room2->GetIndex(), 2);
  // The earlier room is hidden, not destroyed, which is why the same pointer can come back below.
  EXPECT_FALSE(room0->gameObject().activeSelf());
  EXPECT_TRUE(room2->gameObject().activeSelf());
  EXPECT_TRUE(room2->items[1]->activeSelf());
  EXPECT_FALSE(room2->items[0]->activeSelf());
  Menu()->CreateRoom(0);
  EXPECT_EQ(Menu()->GetRoomController(), room0);
  EXPECT_EQ(RootObjectsNamed("RoomPrefab 1"), 1);
  // Indices are kept in the order the rooms were first made, and returning to room 0 adds no third
  // entry.
  EXPECT_EQ(Menu()->lstIndexRoom, (std::vector<int>{0, 2}));
}

// takeReward has one entry per day and currentDay counts from 0, so day 3 looks at entries 0 to 3.
struct DailyBadgeCase {
  const char* name;
  int currentDay;
  std::vector<bool> takeReward;
  bool shown;
};

class MenuDailyBadgeTest : public MenuTest, public ::testing::WithParamInterface<DailyBadgeCase> {};

TEST_P(MenuDailyBadgeTest, ShowsWhenADayUpToTodayIsUnclaimed) {
  const DailyBadgeCase& c = GetParam();
  MakeMenuHolder();
  Save().currentDay = c.currentDay;
  Save().dailySave.takeReward = c.takeReward;
  GoTo("Menu");
  EXPECT_EQ(Menu()->warningDaily->activeSelf(), c.shown);
  EXPECT_TRUE(Menu()->warningRoom->activeSelf());
}

// In AMissedDay entry 1 is false and lies before day 3, so the badge shows although today is
// claimed. In ShorterTable day 6 lies past the two entries, and days without an entry do not count
// as unclaimed.
INSTANTIATE_TEST_SUITE_P(
    Days, MenuDailyBadgeTest,
    ::testing::Values(DailyBadgeCase{"TodayUnclaimed", 0, {false, false, false, false, false, false, false}, true},
                      DailyBadgeCase{"TodayClaimed", 0, {true, false, false, false, false, false, false}, false},
                      DailyBadgeCase{"AMissedDay", 3, {true, false, true, true, false, false, false}, true},
                      DailyBadgeCase{"AllClaimed", 6, {true, true, true, true, true, true, true}, false},
                      DailyBadgeCase{"ShorterTable", 6, {true, true}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuStartTest, TheLevelListGoesBeforeTheBottomBarAndBackHome) {
  StandIn(MenuUIManager::kSelectLevelPanelPath);
  MakeMenuHolder();
  Save().showTut = 1;
  GoTo("Menu");
  TapUi(Menu()->btnSelectLevel);
  ASSERT_NE(Menu()->GetSelectLevel(), nullptr);
  auto* list = dynamic_cast<StandInPanel*>(Menu()->GetSelectLevel());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->opened, 1);
  EXPECT_EQ(list->transform().parent(), &Menu()->menuAll->transform());
  EXPECT_EQ(list->transform().GetSiblingIndex() + 1, Menu()->bouderBot->transform().GetSiblingIndex())
      << "just before the bottom bar";

  EXPECT_FALSE(Menu()->bouderHome->activeSelf());
  EXPECT_TRUE(Menu()->bouderSelectLevel->activeSelf());

  // Cleared first, so that the check below proves the home button switches panning on again.
  DataParamManager::moveCamDrag = false;
  TapUi(Menu()->btnHome);
  EXPECT_FALSE(list->gameObject().activeSelf());
  EXPECT_TRUE(Menu()->bouderHome->activeSelf());
  EXPECT_FALSE(Menu()->bouderSelectLevel->activeSelf());
  EXPECT_TRUE(DataParamManager::moveCamDrag);
  EXPECT_EQ(Menu()->handTut->transform().parent(), &Menu()->btnRoom->transform());
  TapUi(Menu()->btnSelectLevel);
  EXPECT_EQ(list->opened, 2) << "the same list again";
}

TEST_F(MenuStartTest, PanelsWithoutTemplatesLeaveTheMenuAsItWas) {
  MakeMenuHolder();
  GoTo("Menu");
  // Counted as a difference, so only the two taps below matter: a button clicks even when its
  // panel cannot be made.
  const int before = Clicks(0);
  TapUi(Menu()->btnSelectLevel);
  TapUi(Menu()->btnDaily);
  EXPECT_EQ(Clicks(0), before + 2);
  EXPECT_EQ(Menu()->GetSelectLevel(), nullptr);
  EXPECT_EQ(Menu()->dailyPanel, nullptr);
  EXPECT_TRUE(Menu()->bouderHome->activeSelf());
  EXPECT_TRUE(Menu()->menuAll->activeSelf());
}

TEST_F(MenuStartTest, TheRoomsButtonOpensThePanelOverTheRoomAndHidesTheMenu) {
  MakeMenuHolder();
  Save().showTut = 1;
  GoTo("Menu");
  RoomPanel* panel = OpenRooms();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->IsOpen());
  EXPECT_EQ(panel->transform().parent(), &Menu()->transform());
  EXPECT_FALSE(Menu()->menuAll->activeSelf());
  EXPECT_FALSE(Menu()->warningRoom->activeSelf());
  EXPECT_EQ(Save().showTut, 2);
  EXPECT_TRUE(DataParamManager::moveCamDrag) << "the room behind still pans";
}

}  // namespace
}  // namespace makeover::testing::panels

namespace makeover::testing::panels {
namespace {

TEST_F(MenuStartTest, TheBarSpeaksThePlayersLanguageAndFollowsAChange) {
  MakeMenuHolder();
  GoTo("Menu");
  // Gives an empty string when the caption is not found, so a missing label fails the comparison
  // instead of crashing the test.
  auto caption = [](const char* name) {
    engine::GameObject* label = FindUnder(Menu()->bouderBot, std::string(name) + "Caption");
    return label ? label->transform().GetChild(0)->gameObject().GetComponent<engine::Text>()->text() : std::string();
  };
  EXPECT_EQ(caption("BtnRoom"), "Rooms");
  ASSERT_TRUE(engine::LocalizationTable::Default().SetLanguage("Spanish"));
  // The captions are read after one more frame, in which the menu takes up the new language.
  eng_->Step();
  EXPECT_EQ(caption("BtnRoom"), "Salas");
  EXPECT_EQ(caption("BtnSelectLevel"), "Niveles");
}

}  // namespace
}  // namespace makeover::testing::panels
