// The rooms panel: its item rows and their buttons, buying with cash or a video, the fade-in and the
// wait, the camera's glide to a far item, the next room's unlock, the room list, the home page, the
// tutorial's last steps, and what a broken room or record does.

#include <gtest/gtest.h>

#include "menu_test_support.h"

namespace makeover::testing::panels {
namespace {

// Shared steps for the tests of the rooms panel. The tests set up the saved record first, then
// load the menu, open the panel and press its buttons, and judge the outcome by the record, the
// shown rows, the camera and the flags that the panel leaves behind.
class RoomPanelTest : public MenuTest {
 protected:
  /// The menu with `cash`, and its rooms panel open.
  RoomPanel* Open(int cash, RoomData rooms = Rooms()) {
    MakeMenuHolder(std::move(rooms));
    Save().totalCash = cash;
    GoTo("Menu");
    RoomPanel* panel = OpenRooms();
    EXPECT_NE(panel, nullptr);
    return panel;
  }
  static ItemDisplay* Row(RoomPanel* panel, int k) { return panel->itemDisplay.at(static_cast<std::size_t>(k)); }
  static bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }
  /// Presses the row's visible buy button.
  void Buy(ItemDisplay* row) {
    TapUi(Shown(row->btnBuyByStar) ? row->btnBuyByStar : row->btnBuyByVideo);
    CloseMessage();
  }
  // Goes by each row's own active flag, so the result does not depend on whether the list around
  // the rows is hidden. Indices come back in ascending order and match the item indices of the
  // room.
  std::vector<int> ShownRows(RoomPanel* panel) {
    std::vector<int> rows;
    for (std::size_t k = 0; k < panel->itemDisplay.size(); ++k)
      if (panel->itemDisplay[k]->gameObject().activeSelf()) rows.push_back(static_cast<int>(k));
    return rows;
  }
};

TEST_F(RoomPanelTest, OpensOnTheHomeRoomWithARowPerItemNotOwned) {
  RoomPanel* panel = Open(260, Rooms({150, 300, 2.5f, 100}));
  EXPECT_EQ(panel->CurrentRoom(), 0);
  // The panel may hold more rows than the room has items; the exact list below then demands that
  // the surplus rows are hidden.
  EXPECT_GE(static_cast<int>(panel->itemDisplay.size()), 4);
  EXPECT_EQ(ShownRows(panel), (std::vector<int>{0, 1, 2})) << "item 3 comes with the room";
  EXPECT_EQ(panel->cashText->text(), "260");
  EXPECT_EQ(Row(panel, 0)->itemNameText->text(), "Thing 0");
  EXPECT_EQ(Row(panel, 0)->priceText->text(), "150");
  // A whole price shows without decimals, as 150 does above, while a fraction keeps its digit.
  EXPECT_EQ(Row(panel, 2)->priceText->text(), "2.5");
  EXPECT_EQ(PictureOf(Row(panel, 0)->icon), "");  // no such picture in the test's resources
  EXPECT_FALSE(panel->selectRoomPanel->gameObject().activeSelf());
  EXPECT_FALSE(panel->btnSetHomePage->activeSelf());
  EXPECT_TRUE(panel->warningNewRoom->activeInHierarchy()) << "a fresh record has not seen room 0 in the list";
  EXPECT_EQ(panel->roomNameText->text(), "Bedroom");
  // The shown rows side by side from the left.
  const float x0 = Row(panel, 0)->gameObject().GetComponent<engine::RectTransform>()->ScreenRect().x;
  const float x1 = Row(panel, 1)->gameObject().GetComponent<engine::RectTransform>()->ScreenRect().x;
  EXPECT_GT(x1, x0);
  // The label has to follow the cash while the panel stays open: 260 + 40 = 300.
  holder->AddCash(40);
  EXPECT_EQ(panel->cashText->text(), "300");
}

TEST_F(RoomPanelTest, ADragOnTheItemListScrollsItAndLeavesTheRoom) {
  RoomPanel* panel = Open(1000, Rooms({150, 300, 250, 100, 50, 60, 70}));
  ASSERT_TRUE(panel->sc->CanScroll()) << "six rows are wider than the tray";
  const engine::Rect tray = panel->sc->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
  // Starts at 70% of the tray's width, which leaves room for a long drag to the left.
  const engine::Vec2 on{tray.x + tray.w * 0.7f, tray.y + tray.h / 2};
  DragScreen(on, {on.x - 300, on.y}, 10);
  EXPECT_FLOAT_EQ(CamX(), -2.2f) << "the room stays";
  EXPECT_GT(panel->sc->horizontalNormalizedPosition(), 0.05f) << "the list scrolled";
  // Above the tray the finger pans the room.
  DragScreen({540, 1200}, {440, 1200}, 10);
  // The finger moved 100 pixels left and the camera 1 unit right, from -2.2 to -1.2, so the room
  // follows the finger at 100 pixels a unit.
  EXPECT_NEAR(CamX(), -1.2f, 1e-3);
}

// One purchase of item 0, priced 150. When cashButton is false the video button must stand in its
// place, and a video purchase leaves the cash as it was.
struct PriceCase {
  const char* name;
  int cash;
  bool videoGranted;
  bool cashButton;
  bool owned;
  int cashAfter;
};

class RoomPriceTest : public RoomPanelTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(RoomPriceTest, BuysWithCashOrAVideo) {
  const PriceCase& c = GetParam();
  RoomPanel* panel = Open(c.cash);
  // A video closed early must grant nothing: no item, no message and no wait.
  engine::AdMediationService::Configure(QuickAds(c.videoGranted ? engine::AdMode::Fill : engine::AdMode::CloseEarly));
  ItemDisplay* row = Row(panel, 0);
  EXPECT_EQ(Shown(row->btnBuyByStar), c.cashButton);
  EXPECT_EQ(Shown(row->btnBuyByVideo), !c.cashButton);
  // Tapped directly because Buy would close the message at once, before the checks on the video
  // and on the message text.
  TapUi(Shown(row->btnBuyByStar) ? row->btnBuyByStar : row->btnBuyByVideo);
  EXPECT_EQ(engine::AdMediationService::showing(), !c.cashButton);
  PlayVideoThrough(*eng_);
  EXPECT_EQ(Save().roomSave[0].unlockItems[0], c.owned);
  EXPECT_EQ(Save().totalCash, c.cashAfter);
  EXPECT_EQ(row->gameObject().activeSelf(), !c.owned);
  EXPECT_EQ(LastMessage(), c.owned ? "Buy Success" : "");
  CloseMessage();
  if (!c.cashButton) {
    EXPECT_EQ(AdsManager::instance->lastPlacement(), "BtnUnlockItemRoom");
  }
  // The wait starts with a successful purchase and outlasts the closing of its message; a refused
  // one leaves the panel usable.
  EXPECT_EQ(panel->Wait(), c.owned);
}

// The first two cases sit on either side of the price: 150 pays exactly and leaves 0, while 149 is
// one short and turns the row to its video button.
INSTANTIATE_TEST_SUITE_P(Prices, RoomPriceTest,
                         ::testing::Values(PriceCase{"JustEnoughCash", 150, true, true, true, 0},
                                           PriceCase{"OneShortVideoGranted", 149, true, false, true, 149},
                                           PriceCase{"OneShortVideoNotFinished", 149, false, false, false, 149}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomPanelTest, ABoughtItemFadesInWhileThePanelWaits) {
  RoomPanel* panel = Open(1000);
  Buy(Row(panel, 0));
  RoomController* room = Menu()->GetRoomController();
  engine::GameObject* item = room->GetCurrentItem(0);
  ASSERT_TRUE(item->activeSelf());
  auto* sprite = item->GetComponent<engine::SpriteRenderer>();
  EXPECT_LT(sprite->color().a, 0.1f);
  EXPECT_TRUE(room->effectAll->activeSelf()) << "the celebration plays";
  EXPECT_TRUE(panel->Wait());
  EXPECT_FALSE(DataParamManager::moveCamDrag);
  RunFor(0.5);
  EXPECT_GT(sprite->color().a, 0.3f);
  EXPECT_LT(sprite->color().a, 1.0f);
  // Every button of the panel is ignored meanwhile.
  const int clicks = Clicks();
  TapUi(panel->btnShowSelectRoom);
  Buy(Row(panel, 1));
  EXPECT_EQ(Clicks(), clicks);
  EXPECT_FALSE(panel->selectRoomPanel->gameObject().activeSelf());
  EXPECT_FALSE(Save().roomSave[0].unlockItems[1]);
  // Brings the time since the purchase to about 1.1 seconds, past the end of both the fade and the
  // wait.
  RunFor(0.6);
  EXPECT_FLOAT_EQ(sprite->color().a, 1.0f);
  EXPECT_FALSE(panel->Wait());
  EXPECT_TRUE(DataParamManager::moveCamDrag);
  // The same row that was ignored during the wait now sells, so it was the wait that blocked it
  // and not the row or the cash.
  Buy(Row(panel, 1));
  EXPECT_TRUE(Save().roomSave[0].unlockItems[1]);
}

struct GlideCase {
  const char* name;
  int item;
  bool glides;
};

class RoomGlideTest : public RoomPanelTest, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(RoomGlideTest, TheCameraGoesToAFarItem) {
  const GlideCase& c = GetParam();
  RoomPanel* panel = Open(1000);
  const float itemX = Menu()->GetRoomController()->GetCurrentItem(c.item)->transform().position().x;
  // Guards the test's own layout: the items must stand 3 and 6 units from the camera, on either
  // side of the distance at which a glide starts.
  ASSERT_NEAR(std::fabs(itemX - CamX()), c.glides ? 6.0f : 3.0f, 1e-4);
  // The message's OK is a touch, which would end the glide: it waits.
  TapUi(Row(panel, c.item)->btnBuyByStar);
  EXPECT_EQ(CameraDrag::autoMoveToCurrentLevel, c.glides);
  RunFor(1.2);
  // A near item leaves the camera at its starting -2.2; a far one ends with the camera centred on
  // the item's x.
  EXPECT_NEAR(CamX(), c.glides ? itemX : -2.2f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Distances, RoomGlideTest,
                         ::testing::Values(GlideCase{"ThreeUnits", 0, false}, GlideCase{"SixUnits", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomPanelTest, TheLastItemUnlocksTheNextRoomAndTheListMarksItSeen) {
  MakeMenuHolder();
  Save().totalCash = 1000;
  // Item 2 is the one still missing, so a single purchase completes the room.
  Save().roomSave[0].unlockItems = {true, true, false, true};
  // unlockRoom goes from 0 for locked, to 1 for unlocked but not yet seen in the list, to 2 for
  // seen. With room 0 already at 2, the warning checked below can come only from room 1.
  Save().roomSave[0].unlockRoom = 2;
  GoTo("Menu");
  RoomPanel* panel = OpenRooms();
  EXPECT_EQ(ShownRows(panel), (std::vector<int>{2}));
  Buy(Row(panel, 2));
  EXPECT_EQ(Save().roomSave[1].unlockRoom, 1);
  EXPECT_EQ(Save().roomSave[2].unlockRoom, 0);
  EXPECT_FALSE(panel->sc->gameObject().activeSelf()) << "a complete room has no list";
  EXPECT_FALSE(panel->btnSetHomePage->activeSelf()) << "room 0 is the home page already";
  EXPECT_TRUE(panel->warningNewRoom->activeInHierarchy());
  // Lets the wait after the purchase run out; until then the tap on the list button would be
  // ignored.
  RunFor(1.1);
  TapUi(panel->btnShowSelectRoom);
  SelectRoomPanel* list = panel->selectRoomPanel;
  EXPECT_TRUE(list->IsOpen());
  EXPECT_FALSE(DataParamManager::moveCamDrag);
  // Opening the list is enough to mark the room as seen, without choosing it, and that also clears
  // the warning.
  EXPECT_EQ(Save().roomSave[1].unlockRoom, 2);
  EXPECT_FALSE(panel->warningNewRoom->activeSelf());
  ASSERT_EQ(list->roomDisplays.size(), 3u);
  EXPECT_EQ(list->roomDisplays[0]->numberItemText->text(), "4/4");
  EXPECT_EQ(list->roomDisplays[1]->numberItemText->text(), "0/3");
  EXPECT_EQ(list->roomDisplays[1]->itemRoomText->text(), "Room 2");
  EXPECT_FALSE(list->roomDisplays[1]->lockObj->activeSelf());
  EXPECT_TRUE(list->roomDisplays[2]->lockObj->activeSelf());
  EXPECT_EQ(PictureOf(list->roomDisplays[1]->icon), "");
}

// homeAfter is the room index expected both in the record and on the menu once the panel has
// closed.
struct HomeCase {
  const char* name;
  bool pressSetHome;
  int homeAfter;
};

class RoomHomePageTest : public RoomPanelTest, public ::testing::WithParamInterface<HomeCase> {};

TEST_P(RoomHomePageTest, AChosenCompleteRoomBecomesTheHomePageOnlyWithTheButton) {
  const HomeCase& c = GetParam();
  MakeMenuHolder();
  Save().roomSave[0].unlockItems = {true, true, true, true};
  // Room 1 has to be complete as well, since the button to set the home page is expected for a
  // complete room that is not the home page yet.
  Save().roomSave[1].unlockItems = {true, true, true};
  Save().roomSave[1].unlockRoom = 2;
  GoTo("Menu");
  RoomPanel* panel = OpenRooms();
  EXPECT_FALSE(panel->btnSetHomePage->activeSelf()) << "room 0 is the home page";
  TapUi(panel->btnShowSelectRoom);
  TapUi(&panel->selectRoomPanel->roomDisplays[1]->gameObject());
  EXPECT_FALSE(panel->selectRoomPanel->IsOpen());
  EXPECT_TRUE(DataParamManager::moveCamDrag);
  EXPECT_EQ(panel->CurrentRoom(), 1);
  EXPECT_EQ(Menu()->GetRoomController()->GetIndex(), 1) << "the menu shows the room chosen";
  EXPECT_TRUE(panel->btnSetHomePage->activeSelf());
  // Kept because the menu's current controller may be room 0's again after the tap, while the
  // check on the celebration below is about room 1.
  RoomController* room1 = Menu()->GetRoomController();
  // Hidden first, so that finding it active afterwards can only be the work of the tapped button.
  room1->effectAll->SetActive(false);
  TapUi(c.pressSetHome ? panel->btnSetHomePage : panel->btnClose);
  EXPECT_EQ(Save().currentRoomBG, c.homeAfter);
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_TRUE(Menu()->menuAll->activeSelf());
  // Closing without the button brings the menu back from room 1 to room 0, as viewing a room does
  // not change the record.
  EXPECT_EQ(Menu()->GetRoomController()->GetIndex(), c.homeAfter);
  EXPECT_EQ(room1->effectAll->activeSelf(), c.pressSetHome);
  // Template names count from 1, so this is room 0. Going to room 1 and back must reuse the object
  // already made and not build a second one.
  EXPECT_EQ(RootObjectsNamed("RoomPrefab 1"), 1) << "room 0 made once";
}

INSTANTIATE_TEST_SUITE_P(Buttons, RoomHomePageTest,
                         ::testing::Values(HomeCase{"SetHome", true, 1}, HomeCase{"CloseOnly", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace makeover::testing::panels
