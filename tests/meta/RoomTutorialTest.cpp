// The tutorial's last steps in the rooms panel, a locked room's row, and the rooms' bad input: a
// missing template, a template with more items than the table, a record longer than the table and a
// home room out of range.

#include <gtest/gtest.h>

#include <fstream>

#include "menu_test_support.h"

namespace makeover::testing::panels {
namespace {

// Drives the rooms panel of a running menu scene with taps and reads the outcome from the save
// record, the tutorial hand, the log and the active state of objects. Template files are changed
// before MakeMenuHolder, the record after it, and GoTo("Menu") comes last, so the scene starts on
// the prepared data. The tutorial cases follow Save().showTut from 1 to 3 while the hand moves
// between buttons. The later tests make the table, the templates and the record disagree and check
// that the menu still works.
class RoomTutorialTest : public MenuTest {
 protected:
  // Null counts as not shown, and so does an active object under an inactive parent, which
  // activeSelf() would miss.
  static bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }
  // Mirroring sits on the hand's first child, not on the hand itself: -1 is mirrored, 1 is not.
  static float HandScaleX() { return Menu()->handTut->transform().GetChild(0)->localScale().x; }
};

struct TutorialCase {
  const char* name;
  int cash;
  /// 0 buy item 0, 1 close the panel, 2 open the room list.
  int action;
};

class RoomTutorialEndTest : public RoomTutorialTest, public ::testing::WithParamInterface<TutorialCase> {};

// Opening the rooms moves showTut from 1 to 2, and each of the three actions then has to move it
// to 3.
TEST_P(RoomTutorialEndTest, TheHandLeadsFromTheRoomsButtonToItemZeroAndTheNextStepEndsIt) {
  const TutorialCase& c = GetParam();
  MakeMenuHolder();
  Save().showTut = 1;
  Save().totalCash = c.cash;
  GoTo("Menu");
  ASSERT_EQ(Menu()->handTut->transform().parent(), &Menu()->btnRoom->transform());
  EXPECT_FLOAT_EQ(HandScaleX(), -1);
  RoomPanel* panel = OpenRooms();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Save().showTut, 2);
  ItemDisplay* row = panel->itemDisplay[0];
  // Cash picks the button the row offers: 500 reaches 150 and gives the star button, 0 gives the
  // video button.
  engine::GameObject* button = c.cash >= 150 ? row->btnBuyByStar : row->btnBuyByVideo;
  ASSERT_TRUE(Shown(button));
  EXPECT_EQ(Menu()->handTut->transform().parent(), &button->transform()) << "on item 0's visible button";
  EXPECT_TRUE(Shown(Menu()->handTut));
  EXPECT_FLOAT_EQ(HandScaleX(), 1) << "not mirrored";

  switch (c.action) {
    case 0:
      TapUi(button);
      // The tap completes a purchase with cash, while the video has to run through before the item
      // is given.
      if (button == row->btnBuyByVideo) PlayVideoThrough(*eng_);
      break;
    case 1: TapUi(panel->btnClose); break;
    default: TapUi(panel->btnShowSelectRoom); break;
  }
  EXPECT_EQ(Save().showTut, 3);
  // Tests the hand's own flag, because a closed panel would hide a hand that was still switched on
  // beneath it.
  EXPECT_FALSE(Menu()->handTut->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Steps, RoomTutorialEndTest,
                         ::testing::Values(TutorialCase{"BuyWithCash", 500, 0}, TutorialCase{"BuyWithVideo", 0, 0},
                                           TutorialCase{"Close", 0, 1}, TutorialCase{"RoomList", 0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomTutorialTest, ALockedRoomsRowIgnoresPresses) {
  MakeMenuHolder();
  GoTo("Menu");
  RoomPanel* panel = OpenRooms();
  TapUi(panel->btnShowSelectRoom);
  RoomDisplay* locked = panel->selectRoomPanel->roomDisplays[2];
  // Without a lock on this row the checks below would prove nothing about locked rooms.
  ASSERT_TRUE(locked->lockObj->activeSelf());
  const int clicks = Clicks();
  TapUi(&locked->gameObject());
  EXPECT_EQ(Clicks(), clicks);
  EXPECT_EQ(panel->CurrentRoom(), 0);
  EXPECT_TRUE(panel->selectRoomPanel->IsOpen());
  EXPECT_EQ(Menu()->GetRoomController()->GetIndex(), 0);
  // Template names count from 1, so room index 2 would have been made from "RoomPrefab 3".
  EXPECT_EQ(RootObjectsNamed("RoomPrefab 3"), 0);
}

TEST_F(RoomTutorialTest, TheListsCloseButtonGivesTheCameraBack) {
  MakeMenuHolder();
  GoTo("Menu");
  RoomPanel* panel = OpenRooms();
  TapUi(panel->btnShowSelectRoom);
  EXPECT_FALSE(DataParamManager::moveCamDrag);
  // Searched under the list, since the panel behind it has a close button of its own.
  TapUi(FindUnder(&panel->selectRoomPanel->gameObject(), "BtnClose"));
  EXPECT_FALSE(panel->selectRoomPanel->IsOpen());
  EXPECT_TRUE(DataParamManager::moveCamDrag);
  EXPECT_TRUE(panel->IsOpen());
}

// ---- bad input ----

TEST_F(RoomTutorialTest, AMissingRoomTemplateLeavesTheMenuWithItsBackdropAndItemsStillBuy) {
  std::filesystem::remove(assets() / "RoomManager" / "RoomPrefab 1.json");
  MakeMenuHolder();
  Save().totalCash = 500;
  // Capturing starts before the scene loads, because the missing template is reported during that
  // load.
  engine::LogCapture log;
  GoTo("Menu");
  EXPECT_EQ(Menu()->GetRoomController(), nullptr);
  EXPECT_TRUE(Menu()->backdrop->activeSelf());
  EXPECT_TRUE(log.Contains("RoomPrefab 1"));
  RoomPanel* panel = OpenRooms();
  TapUi(panel->itemDisplay[0]->btnBuyByStar);
  EXPECT_TRUE(Save().roomSave[0].unlockItems[0]);
  EXPECT_FALSE(panel->Wait()) << "nothing to fade in: the panel is free at once";
  EXPECT_TRUE(DataParamManager::moveCamDrag);
}

TEST_F(RoomTutorialTest, ATemplateWithMoreItemsThanTheTableShowsTheOnesBothHave) {
  MakeMenuHolder(Rooms({150, 300, 250}));
  // The items of the table are all bought, so item 2 must show and item 3 stays hidden for want of
  // a table entry, not of a purchase.
  Save().roomSave[0].unlockItems = {true, true, true};
  engine::LogCapture log;
  GoTo("Menu");
  RoomController* room = Menu()->GetRoomController();
  ASSERT_NE(room, nullptr);
  ASSERT_EQ(room->items.size(), 4u);
  EXPECT_TRUE(room->items[2]->activeSelf());
  EXPECT_FALSE(room->items[3]->activeSelf()) << "the table has no item 3";
  EXPECT_TRUE(log.Contains("room 0"));
}

TEST_F(RoomTutorialTest, AnItemPathThatNamesNothingLeavesTheRestOfTheRoom) {
  // Room 0's template names "Items/Item 9" for item 1.
  const std::filesystem::path file = assets() / "RoomManager" / "RoomPrefab 1.json";
  std::ifstream in(file);
  nlohmann::json room = nlohmann::json::parse(in);
  in.close();
  room["components"][0]["items"][1] = "Items/Item 9";
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete before the menu reads it.
  std::ofstream(file) << room.dump();
  MakeMenuHolder();
  Save().totalCash = 1000;
  // Item 1 stays unbought so that its row still offers it for sale below.
  Save().roomSave[0].unlockItems = {true, false, true, true};
  engine::LogCapture log;
  GoTo("Menu");
  RoomController* shown = Menu()->GetRoomController();
  ASSERT_NE(shown, nullptr) << "the room is still made";
  EXPECT_TRUE(log.Contains("Items/Item 9"));
  EXPECT_EQ(shown->GetCurrentItem(1), nullptr);
  EXPECT_TRUE(shown->items[0]->activeSelf());
  EXPECT_TRUE(shown->items[2]->activeSelf());
  // Buying the item it lacks still gives it, with nothing to fade in.
  RoomPanel* panel = OpenRooms();
  TapUi(panel->itemDisplay[1]->btnBuyByStar);
  EXPECT_TRUE(Save().roomSave[0].unlockItems[1]);
  EXPECT_FALSE(panel->Wait());
}

TEST_F(RoomTutorialTest, ARecordLongerThanTheTablesNeverReachesPastThem) {
  MakeMenuHolder();
  Save().totalCash = 5000;
  // Lists a later table shortened: the record keeps them.
  Save().roomSave[0].unlockItems = {false, true, true, true, false, false};
  Save().roomSave.push_back({{false, false}, 1});
  Save().roomSave.push_back({{true}, 0});
  Save().dailySave.takeReward.resize(9, false);
  GoTo("Menu");
  RoomPanel* panel = OpenRooms();
  std::vector<int> shown;
  for (std::size_t k = 0; k < panel->itemDisplay.size(); ++k)
    if (panel->itemDisplay[k]->gameObject().activeSelf()) shown.push_back(static_cast<int>(k));
  // Items 1 to 3 are bought and have no row; entries 4 and 5 are unbought but lie past the four
  // items of the table, which leaves item 0.
  EXPECT_EQ(shown, (std::vector<int>{0})) << "only the items the table has";
  TapUi(panel->itemDisplay[0]->btnBuyByStar);
  EXPECT_TRUE(Save().roomSave[0].unlockItems[0]);
  CloseMessage();
  RunFor(1.1);
  TapUi(panel->btnShowSelectRoom);
  int rows = 0;
  for (RoomDisplay* row : panel->selectRoomPanel->roomDisplays) rows += row->gameObject().activeSelf() ? 1 : 0;
  EXPECT_EQ(rows, 3) << "one row per room of the table";
  // Six entries in the record, yet the count is out of the table's four: item 0 just bought plus
  // items 1 to 3.
  EXPECT_EQ(panel->selectRoomPanel->roomDisplays[0]->numberItemText->text(), "4/4");
}

// Index 7 lies past the three rooms of the table; the panel must still open, empty, and close
// again.
TEST_F(RoomTutorialTest, AHomeRoomPastTheTableShowsNoRoomAndNoRows) {
  MakeMenuHolder();
  Save().currentRoomBG = 7;
  GoTo("Menu");
  EXPECT_EQ(Menu()->GetRoomController(), nullptr);
  RoomPanel* panel = OpenRooms();
  ASSERT_NE(panel, nullptr);
  for (ItemDisplay* row : panel->itemDisplay) EXPECT_FALSE(row->gameObject().activeSelf());
  TapUi(panel->btnClose);
  EXPECT_FALSE(panel->IsOpen());
}

}  // namespace
}  // namespace makeover::testing::panels
