// The menu drawn headless at 540 × 960 with the packaged resources: the home room behind the menu
// (every item of room 0 owned), the counters at the top and the bottom bar; and the rooms panel over
// the room with its item rows. Each is saved under <build>/screens/ to be looked at, and checked where
// it matters: the room draws behind the interface, and the panel's rows and buttons draw themselves.

#include <gtest/gtest.h>

#include "drawn_test_support.h"
#include "meta/ItemDisplay.h"
#include "meta/MenuUIManager.h"
#include "meta/RoomController.h"
#include "meta/RoomPanel.h"
#include "platform/render/capture.h"
#include "platform/ui/ui_image.h"

namespace makeover::testing {
namespace {

class MenuScreenshotTest : public DrawnPlayTest {
 protected:
  void SetUp() override {
    DrawnPlayTest::SetUp();
    if (IsSkipped()) return;
    UseSceneFlow();
  }

  /// The data holder with `cash`, room 0's items owned as `owned` says, then the menu.
  MenuUIManager* OpenMenu(int cash, bool everyItem) {
    DataManager* data = DataManager::Spawn();
    DataParamManager::LoadInfoLevelFunc();
    eng_->Step();
    data->SaveData().totalCash = cash;
    data->SaveData().unlockLevel[0] = 2;
    if (everyItem) {
      auto& items = data->SaveData().roomSave.at(0).unlockItems;
      std::fill(items.begin(), items.end(), true);
    }
    DataParamManager::displayDailyReward = false;
    engine::SceneManager::LoadScene("Menu");
    EXPECT_TRUE(RunUntil([] { return engine::SceneManager::ActiveSceneName() == "Menu"; }, 10));
    eng_->StepFrames(3);
    return MenuUIManager::Instance;
  }
};

TEST_F(MenuScreenshotTest, TheMenuOverItsFurnishedRoom) {
  MenuUIManager* menu = OpenMenu(1250, true);
  ASSERT_NE(menu, nullptr);
  RoomController* room = menu->GetRoomController();
  ASSERT_NE(room, nullptr) << "the packaged room 0";
  ASSERT_FALSE(menu->backdrop->activeSelf());
  ASSERT_TRUE(SaveFrame("menu"));
  // The room fills the screen behind the interface: hiding it changes most of the middle band.
  EXPECT_GT(ChangedShare({0, 240, kWidth, 360}, &room->gameObject()), 0.3);
  // The bar's buttons draw their icons.
  for (engine::GameObject* button : {menu->btnSelectLevel, menu->btnGallery, menu->btnDaily, menu->btnRoom}) {
    engine::GameObject* icon = button->transform().Find("Icon") ? &button->transform().Find("Icon")->gameObject()
                                                               : nullptr;
    ASSERT_NE(icon, nullptr) << button->name();
    EXPECT_GT(ChangedShare(ScreenRectOf(icon), icon), 0.1) << button->name() << " has no icon drawn";
  }
  EXPECT_GT(ChangedShare(ScreenRectOf(menu->btnPlay), menu->btnPlay), 0.5);
}

TEST_F(MenuScreenshotTest, TheRoomsPanelOverTheRoom) {
  MenuUIManager* menu = OpenMenu(400, false);
  ASSERT_NE(menu, nullptr);
  TapUi(menu->btnRoom);
  RoomPanel* panel = menu->roomPanel;
  ASSERT_NE(panel, nullptr);
  eng_->StepFrames(3);
  ASSERT_TRUE(panel->IsOpen());
  ASSERT_TRUE(SaveFrame("rooms_panel"));
  ItemDisplay* first = panel->itemDisplay.at(0);
  ASSERT_TRUE(first->gameObject().activeInHierarchy());
  EXPECT_GT(ChangedShare(ScreenRectOf(&first->icon->gameObject()), &first->icon->gameObject()), 0.1)
      << "the item's icon draws";
  EXPECT_GT(ChangedShare(ScreenRectOf(first->btnBuyByStar), first->btnBuyByStar), 0.3);
  // The room stays in view above the tray.
  EXPECT_GT(ChangedShare({0, 300, kWidth, 300}, &menu->GetRoomController()->gameObject()), 0.3);
  TapUi(panel->btnShowSelectRoom);
  eng_->StepFrames(3);
  ASSERT_TRUE(SaveFrame("room_list"));
}

}  // namespace
}  // namespace makeover::testing
