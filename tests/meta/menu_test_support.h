#pragma once
// The menu as the game builds it ("Menu" from the game's own scene builder: the camera with its map
// ends, the menu screen, the rooms panel's template) over the small room templates of
// tests/fixtures/rooms, with a room table made to fit them: room 0 has four items (item 3 owned from
// the start), rooms 1 and 2 three each. Item 0 of room 0 lies 3 world units from where the menu
// camera starts, item 1 six. Videos go through the ad manager and its house ads (short ones: ads_test_support.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/FlowScenes.h"
#include "ads/AdsManager.h"
#include "ads/ads_test_support.h"
#include "meta/CameraDrag.h"
#include "meta/ItemDisplay.h"
#include "meta/RoomController.h"
#include "meta/RoomDisplay.h"
#include "meta/RoomPanel.h"
#include "meta/SelectRoomPanel.h"
#include "panels_test_support.h"
#include "platform/core/camera.h"
#include "platform/core/world.h"
#include "meta/RewardedVideo.h"
#include "platform/render/render_components.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/scroll_rect.h"

namespace makeover::testing::panels {

/// A screen standing in for a panel built elsewhere (the daily panel, the level list): it counts its
/// openings.
class StandInPanel : public UIProperties, public MenuPanel {
 public:
  int opened = 0;
  void OpenMe() override {
    ++opened;
    gameObject().SetActive(true);
  }
};

class MenuTest : public PanelsTest {
 protected:
  void SetUp() override {
    PanelsTest::SetUp();
    engine::RegisterRenderComponents();
    std::filesystem::create_directories(assets() / "RoomManager");
    for (int n = 1; n <= 3; ++n) {
      const std::string name = "RoomPrefab " + std::to_string(n) + ".json";
      std::filesystem::copy_file(std::filesystem::path(MO_TEST_FIXTURES) / "rooms" / name,
                                 assets() / "RoomManager" / name);
    }
    WriteCatalogue(3);
    engine::SceneManager::Register("Menu", [] { BuildMenuScene(); });
    UseQuickAds();
    AdsManager::Spawn();
  }

  void TearDown() override {
    for (const char* path : standIns_) engine::Resources::UnregisterFactory(path);
    rewarded_video::Install({});
    PanelsTest::TearDown();
  }

  /// The room table of the fixture rooms; `prices` of room 0 when given.
  static RoomData Rooms(std::vector<float> prices = {150, 300, 250, 100}) {
    RoomData rooms;
    RoomData::LstRoomData bedroom{"Bedroom", "Sprites/Rooms/Room 0", {}};
    for (std::size_t k = 0; k < prices.size(); ++k)
      bedroom.info.push_back({"Thing " + std::to_string(k), prices[k], "Sprites/Rooms/Room 0/Item " + std::to_string(k)});
    rooms.lstRoomData.push_back(bedroom);
    for (int r = 1; r <= 2; ++r) {
      RoomData::LstRoomData room{"Room " + std::to_string(r), "Sprites/Rooms/Room " + std::to_string(r), {}};
      for (int k = 0; k < 3; ++k) room.info.push_back({"Piece " + std::to_string(k), 100, ""});
      rooms.lstRoomData.push_back(room);
    }
    return rooms;
  }

  /// The data holder with three levels, the fixture rooms' table and seven daily rewards.
  DataManager* MakeMenuHolder(RoomData rooms = Rooms()) {
    ContentTables tables;
    for (int i = 1; i <= 3; ++i) tables.levelData.infoLevel.push_back({"Level " + std::to_string(i), ""});
    tables.roomData = std::move(rooms);
    for (int d = 0; d < 7; ++d) tables.dailyData.infoDaily.push_back({100 * (d + 1), {}});
    holder = engine::GameObject::Create("DataManager")->AddComponent<DataManager>(tables, DataManagerSettings{});
    ::makeover::testing::StartAnalyticsReceivers();  // the analytics manager: its receivers are what the tests read
    eng_->Step();
    MusicManager::Spawn();
    return holder;
  }

  /// A stand-in panel under `path` for the test.
  void StandIn(const char* path) {
    standIns_.push_back(path);
    engine::Resources::RegisterFactory(path, [](engine::Transform* parent) {
      engine::GameObject* object = engine::GameObject::Create("StandIn", parent);
      object->AddComponent<engine::RectTransform>();
      object->AddComponent<StandInPanel>();
      object->SetActive(false);
      return object;
    });
  }

  static MenuUIManager* Menu() { return MenuUIManager::Instance; }
  static engine::Camera* Cam() { return engine::Camera::main(); }
  static float CamX() { return Cam()->transform().position().x; }
  SaveData& Save() { return holder->SaveData(); }

  /// Opens the rooms panel with the menu's rooms button.
  RoomPanel* OpenRooms() {
    TapUi(Menu()->btnRoom);
    return Menu()->roomPanel;
  }

  /// The screen point over a world point.
  static engine::Vec2 ScreenOf(engine::Vec3 world) { return Cam()->WorldToScreenPoint(world).xy(); }

  /// A press at `from`, `frames` moves to `to` and a release, one sample a frame.
  void DragScreen(engine::Vec2 from, engine::Vec2 to, int frames = 10) {
    engine::ScriptedInput::Drag(from, to, frames);
    while (!engine::ScriptedInput::Empty()) eng_->Step();
    eng_->Step();
  }

  /// How many objects named `name` lie at the root of the scene.
  static int RootObjectsNamed(std::string_view name) {
    int n = 0;
    for (engine::Transform* root : engine::World::Get().roots())
      n += root->gameObject().name() == name && !root->gameObject().destroyed() ? 1 : 0;
    return n;
  }

  /// Closes the message popup with its OK button when it is open.
  void CloseMessage() {
    engine::GameObject* popup = FindUnder(&Menu()->gameObject(), "MessPopUp");
    auto* mess = popup ? popup->GetComponent<PopUpMess>() : nullptr;
    if (mess && mess->IsOpen()) TapUi(FindUnder(popup, "BtnOk"));
  }

  /// Leaves the menu for another scene and comes back, as from a level.
  void ComeBackToMenu() {
    GoTo(kSceneA);
    GoTo("Menu");
  }

  std::string LastMessage() {
    engine::GameObject* popup = FindUnder(&Menu()->gameObject(), "MessPopUp");
    auto* mess = popup ? popup->GetComponent<PopUpMess>() : nullptr;
    return mess && mess->IsOpen() && mess->desText ? mess->desText->text() : std::string();
  }

 private:
  std::vector<const char*> standIns_;
};

}  // namespace makeover::testing::panels
