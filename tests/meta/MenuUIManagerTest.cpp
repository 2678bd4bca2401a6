// The menu screen: its labels, its music, and its play button, which starts the last unlocked level
// through the loading panel.

#include <gtest/gtest.h>

#include "meta/MenuUIManager.h"
#include "panels_test_support.h"
#include "platform/audio/audio_source.h"

namespace makeover::testing::panels {
namespace {

// Loads the menu over a five-level save and checks its labels, music and play button. The base
// set-up runs first, then the data holder and the music manager are made, so both exist before a
// test edits the save and calls GoTo. After that the tests act through the live menu instance and
// read the result from the shared game state.
class MenuUIManagerTest : public PanelsTest {
 protected:
  void SetUp() override {
    PanelsTest::SetUp();
    MakeHolder(5);
    MusicManager::Spawn();
  }
};

TEST_F(MenuUIManagerTest, ShowsTheUnlockedLevelsAndTheCashAndStartsTheMenuMusic) {
  holder->SaveData().unlockLevel = {2, 2, 1, 0, 0};
  holder->SaveData().totalCash = 1234;
  GoTo("Menu");
  MenuUIManager* menu = MenuUIManager::Instance;
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(UIParent::Current(), menu);
  EXPECT_EQ(menu->levelText->text(), "Lv. 3");
  EXPECT_EQ(menu->playLevelText->text(), "Level 3");
  EXPECT_EQ(menu->cashText->text(), "1234");
  EXPECT_TRUE(DataParamManager::moveCamDrag);
  holder->AddCash(100);
  EXPECT_EQ(menu->cashText->text(), "1334") << "the cash label follows the total";

  engine::AudioSource* music = MusicManager::instance->GetMusic();
  ASSERT_NE(music->clip(), nullptr);
  EXPECT_EQ(music->clip()->path(), "Sounds/music_0");
  EXPECT_TRUE(music->isPlaying());
  // One entry in the log means the start asked for the music once and did not restart it.
  EXPECT_EQ(engine::AudioLog::CountOf("Sounds/music_0"), 1);
}

TEST_F(MenuUIManagerTest, PlayStartsTheLastUnlockedLevelThroughTheLoadingPanel) {
  holder->SaveData().unlockLevel = {2, 1, 0, 0, 0};
  holder->SaveData().showTut = 1;
  GoTo("Menu");
  MenuUIManager* menu = MenuUIManager::Instance;
  ASSERT_NE(menu, nullptr);
  // Puts the hand on the play button first, so that its absence after the tap means something.
  menu->DisplayHandTut(menu->btnPlay, true, false);
  // Index 4 is still locked, so the 1 expected below can only come from the tap.
  DataParamManager::currentLevel = 4;
  TapUi(menu->btnPlay);
  EXPECT_EQ(Clicks(0), 1);
  EXPECT_EQ(Clicks(), 1);
  EXPECT_EQ(DataParamManager::currentLevel, 1) << "the second level, the last one unlocked";
  LoadingPanel* loading = menu->loadingPanel.get();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->transform().parent(), &menu->transform());
  EXPECT_TRUE(loading->IsOpen());
  EXPECT_EQ(loading->scenes, "Play");
  EXPECT_FALSE(DataParamManager::moveCamDrag);
  EXPECT_FALSE(menu->handTut->activeSelf()) << "the tutorial hand goes";
}

}  // namespace
}  // namespace makeover::testing::panels
