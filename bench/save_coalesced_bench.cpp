// What one change of progress costs the frame when a commit of the record is due: the holder sees the
// record differ from the one it handed over last, copies it, writes its text and hands the text to the
// writer thread. The durable commit itself runs on that thread and is not counted. Budget: 0.2 ms.
// Sizes: 200 levels, 7 option groups of 20 looks, 5 rooms of 12 items.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/loop/engine.h"
#include "platform/store/data_folder.h"
#include "platform/store/key_value_store.h"
#include "platform/store/prefs.h"

namespace {

makeover::ContentTables LargeTables() {
  makeover::ContentTables t;
  for (int i = 0; i < 200; ++i) t.levelData.infoLevel.push_back({"Level " + std::to_string(i + 1), ""});
  for (int g = 0; g < 7; ++g) {
    makeover::OptionData::InfoItemSelectOption group{"Group " + std::to_string(g), {}};
    for (int i = 0; i < 20; ++i)
      group.infoOption.push_back({"Look " + std::to_string(i), makeover::DataParamManager::TYPERESOURCE::CASH, "",
                                  100.0f, i});
    t.optionData.infoItemSelectOption.push_back(std::move(group));
  }
  for (int r = 0; r < 5; ++r) {
    makeover::RoomData::LstRoomData room{"Room " + std::to_string(r), "", {}};
    for (int i = 0; i < 12; ++i) room.info.push_back({"Item " + std::to_string(i), 100.0f, ""});
    t.roomData.lstRoomData.push_back(std::move(room));
  }
  for (int d = 0; d < 7; ++d) t.dailyData.infoDaily.push_back({100 * (d + 1), {}});
  return t;
}

void BM_SaveCoalesced(benchmark::State& state) {
  std::random_device rd;
  const auto dir = std::filesystem::temp_directory_path() / ("mo-bench-coalesced-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  engine::DataFolder::Set(dir);
  std::string error;
  auto store = engine::KeyValueStore::Open(dir / engine::KeyValueStore::kFileName, &error);
  if (!store) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::Prefs::Use(store.get());
  {
    std::optional<engine::Engine> eng(std::in_place, engine::EngineConfig{});
    auto* dm = engine::GameObject::Create("DataManager")
                   ->AddComponent<makeover::DataManager>(LargeTables(), makeover::DataManagerSettings{});
    engine::Log::SetEnabled(false);
    eng->Step();
    dm->FlushCommits();
    for (auto _ : state) {
      state.PauseTiming();
      // A second later: the next commit is due. The writer's last commit may still be running, as in play.
      engine::Time::BeginFrame(1.0f);
      state.ResumeTiming();
      dm->AddCash(1);
      if (!dm->CommitIfChanged()) state.SkipWithError("no commit was handed over");
    }
    dm->FlushCommits();
    state.counters["commits"] = static_cast<double>(dm->CommitsDone());
    if (dm->CommitsFailed() > 0) state.SkipWithError("a commit failed");
    eng.reset();
  }
  engine::Prefs::Use(nullptr);
  store.reset();
  engine::DataFolder::Set({});
  engine::Log::SetEnabled(true);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveCoalesced)->Unit(benchmark::kMicrosecond);

}  // namespace
