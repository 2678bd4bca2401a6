#pragma once
// Shared pieces of the game-data tests: small content tables built in code, and a fixture that runs
// the data holder in a headless engine over a store in a temporary data folder, with a set clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ContentTables.h"
#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "core/EventManager.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/wall_clock.h"
#include "platform/loop/engine.h"
#include "platform/resources/resources.h"
#include "platform/store/data_folder.h"
#include "platform/store/key_value_store.h"
#include "platform/store/prefs.h"
#include "support/analytics.h"

namespace makeover::testing {

using TYPERESOURCE = DataParamManager::TYPERESOURCE;

inline engine::DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return engine::DateTime::FromParts(y, mo, d, h, mi, s).value();
}

inline OptionData::Info Look(std::string name, TYPERESOURCE kind = TYPERESOURCE::NONE, int level = 0,
                             float price = 0) {
  return {std::move(name), kind, "Sprites/Options/" + std::string("x"), price, level};
}

/// Tables of `levels` levels, one option group per entry of `groups` (each a list of looks), one room
/// per entry of `roomItems` (its item count) and `days` daily rewards.
inline ContentTables MakeTables(int levels, std::vector<std::vector<OptionData::Info>> groups,
                                std::vector<int> roomItems, int days = 7) {
  ContentTables t;
  for (int i = 0; i < levels; ++i) t.levelData.infoLevel.push_back({"Level " + std::to_string(i + 1), ""});
  for (std::size_t g = 0; g < groups.size(); ++g) {
    t.optionData.infoItemSelectOption.push_back({"Group" + std::to_string(g), std::move(groups[g])});
  }
  for (std::size_t r = 0; r < roomItems.size(); ++r) {
    RoomData::LstRoomData room{"Room " + std::to_string(r), "", {}};
    for (int k = 0; k < roomItems[r]; ++k)
      room.info.push_back({"Item " + std::to_string(k), 100.0f * (k + 1), ""});
    t.roomData.lstRoomData.push_back(std::move(room));
  }
  for (int d = 0; d < days; ++d) t.dailyData.infoDaily.push_back({100 * (d + 1), {}});
  return t;
}

/// Three looks in one group, two levels, one room of six items, seven days: the content of the stored
/// form's reference example.
inline ContentTables ExampleTables() {
  ContentTables t = MakeTables(2, {{Look("Hair_1"), Look("Hair_2"), Look("Hair_3")}}, {6});
  t.optionData.infoItemSelectOption[0].nameItem = "Hair";
  return t;
}

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class HolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("mo-gamedata-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_ / "assets");
    engine::DataFolder::Set(dir_);
    oldRoot_ = engine::Resources::Root();
    engine::Resources::SetRoot(dir_ / "assets");
    engine::Resources::ClearCache();
    engine::WallClock::Set(At(2024, 3, 15, 10, 0, 0));
    DataParamManager::ResetToStartValues();
    DataManager::hooks = {};
    DataManager::SetBootOptions({});
    OpenStore();
    eng_.emplace(engine::EngineConfig{});
  }

  void TearDown() override {
    eng_.reset();
    CloseStore();
    DataManager::hooks = {};
    DataManager::SetBootOptions({});
    DataParamManager::ResetToStartValues();
    engine::WallClock::UseSystem();
    engine::Resources::SetRoot(oldRoot_);
    engine::Resources::ClearCache();
    engine::DataFolder::Set({});
    // The holder switches these for the whole process; later tests expect the engine's defaults.
    engine::Log::SetEnabled(true);
    engine::Application::SetMultiTouchEnabled(true);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void OpenStore() {
    std::string error;
    store_ = engine::KeyValueStore::Open(dir_ / "prefs.sqlite", &error);
    ASSERT_TRUE(store_) << error;
    engine::Prefs::Use(store_.get());
  }
  void CloseStore() {
    engine::Prefs::Use(nullptr);
    store_.reset();
  }

  /// Makes the holder in the current scene; with `step`, runs its first frame too.
  DataManager* Boot(ContentTables tables, DataManagerSettings settings = {}, bool step = true) {
    auto* holder =
        engine::GameObject::Create("DataManager")->AddComponent<DataManager>(std::move(tables), settings);
    ::makeover::testing::StartAnalyticsReceivers();  // the analytics manager: its receivers are what the tests read
    if (step) eng_->Step();
    return holder;
  }

  /// Ends this run the way a process ends without losing focus, and starts the next one on the same
  /// data folder: the store is closed (unsaved writes are gone) and opened again.
  void NextRun() {
    eng_.reset();
    CloseStore();
    DataParamManager::ResetToStartValues();
    OpenStore();
    eng_.emplace(engine::EngineConfig{});
  }

  void Store(const std::string& text) {
    engine::Prefs::SetString("savedata", text);
    ASSERT_TRUE(engine::Prefs::Save());
  }
  std::string Stored() const { return engine::Prefs::GetString("savedata"); }

  /// The analytics catalogue calls recorded so far, as {"method", "args"} objects (support/analytics.h).
  std::vector<nlohmann::json> Events() const { return CatalogueCalls(dir_); }
  /// Args of every recorded call of `method`, in order.
  std::vector<nlohmann::json> EventArgs(const std::string& method) const { return RecordedEventArgs(dir_, method); }
  void ClearEvents() { ClearReceived(dir_); }

  std::filesystem::path dir_;
  std::filesystem::path oldRoot_;
  std::unique_ptr<engine::KeyValueStore> store_;
  std::optional<engine::Engine> eng_;
};

}  // namespace makeover::testing
