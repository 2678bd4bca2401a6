#pragma once
// The daily rewards and the level list in the menu scene of the shared-panels fixture: the data
// holder made with the packaged content tables (or a test's own), the two screens' factories, a
// stand-in rooms button for the tutorial hand, and a rewarded video that a test grants or refuses.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ContentTables.h"
#include "core/DataManager.h"
#include "meta/BouderDaily.h"
#include "meta/DailyPanel.h"
#include "meta/ManagerSlotLevel.h"
#include "meta/MenuUIManager.h"
#include "meta/PopUpMess.h"
#include "meta/RewardedVideo.h"
#include "meta/SelectLevel.h"
#include "meta/SlotLevel.h"
#include "meta/UiBuild.h"
#include "panels_test_support.h"
#include "platform/core/wall_clock.h"
#include "platform/store/key_value_store.h"
#include "platform/store/prefs.h"

namespace makeover::testing::menu_screens {

class MenuScreensTest : public panels::PanelsTest {
 protected:
  void SetUp() override {
    PanelsTest::SetUp();
    RegisterDailyPanel();
    RegisterSelectLevel();
    rewarded_video::Install([this](std::function<void()> reward, std::string_view placement) {
      placements.push_back(std::string(placement));
      if (grantVideo && reward) reward();
    });
    engine::WallClock::Set(*engine::DateTime::FromParts(2026, 3, 2, 10, 0, 0));
    // A store of the test's own, so a record stored here is the one the holder reads.
    store_ = engine::KeyValueStore::Open(dir_.Path() / engine::KeyValueStore::kFileName, nullptr);
    ASSERT_NE(store_, nullptr);
    engine::Prefs::Use(store_.get());
  }

  void TearDown() override {
    rewarded_video::Install({});
    // Later tests build menus without these screens unless they ask for them.
    engine::Resources::UnregisterFactory(DailyPanel::kPath);
    engine::Resources::UnregisterFactory(SelectLevel::kPath);
    engine::WallClock::UseSystem();
    PanelsTest::TearDown();
    engine::Prefs::Use(nullptr);
    store_.reset();
  }

  static ContentTables Packaged() {
    ContentTables tables = ContentTables::LoadFromFolder(std::filesystem::path(MO_DEFAULT_ASSETS) / "Data");
    tables.CheckReferences();
    return tables;
  }

  /// Stores `record` as the saved text the next holder reads.
  static void Store(const SaveData& record) {
    engine::Prefs::SetString(DataParamManager::SAVEDATA, record.ToJsonText());
  }

  /// The data holder with `tables` (kept across scenes), after its first frame, and the audio manager.
  DataManager* MakeHolderWith(ContentTables tables) {
    holder = engine::GameObject::Create("DataManager")->AddComponent<DataManager>(std::move(tables), DataManagerSettings{});
    eng_->Step();
    MusicManager::Spawn();
    return holder;
  }

  /// The menu scene, with a rooms button for the hand to point at.
  MenuUIManager* Menu() {
    GoTo("Menu");
    MenuUIManager* menu = MenuUIManager::Instance;
    if (menu && !menu->btnRoom)
      menu->btnRoom = ui_build::Box(&menu->menuAll->transform(), "BtnRoom", {1, 0}, {-30, 600}, {170, 170});
    return menu;
  }

  DailyPanel* OpenDaily(MenuUIManager* menu) {
    TapUi(menu->btnDaily);
    eng_->Step();
    return dynamic_cast<DailyPanel*>(menu->dailyPanel);
  }

  /// The open message popup's text, or "" when none is open.
  static std::string OpenMessage() {
    MenuUIManager* menu = MenuUIManager::Instance;
    if (!menu) return {};
    for (PopUpMess* message : menu->gameObject().GetComponentsInChildren<PopUpMess>())
      if (message->IsOpen() && message->desText) return message->desText->text();
    return {};
  }

  std::unique_ptr<engine::KeyValueStore> store_;
  std::vector<std::string> placements;
  bool grantVideo = true;
};

}  // namespace makeover::testing::menu_screens
