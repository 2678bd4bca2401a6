// The level list with 100 levels scrolling: one whole frame of the game loop (the list recycles
// the rows coming into view, the slots read the record and their locks' skeletons move on), without
// drawing. Budget: 1 ms a frame.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/ContentTables.h"
#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "meta/SelectLevel.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/loop/engine.h"
#include "platform/resources/resources.h"
#include "platform/store/data_folder.h"
#include "platform/ui/canvas.h"

namespace {

using makeover::DataManager;
using makeover::DataParamManager;
using makeover::SelectLevel;

constexpr int kLevels = 100;

/// The list open over a canvas, with the first 40 levels played and the rest locked.
SelectLevel* OpenList(engine::Engine& eng) {
  engine::Resources::SetRoot(MO_DEFAULT_ASSETS);
  engine::Screen::SetSize(1080, 1920);
  makeover::ContentTables tables =
      makeover::ContentTables::LoadFromFolder(std::string(MO_DEFAULT_ASSETS) + "/Data");
  const std::size_t packaged = tables.levelData.infoLevel.size();
  tables.levelData.infoLevel.resize(kLevels);
  DataParamManager::createLevel.info.clear();
  for (int i = 0; i < kLevels; ++i) {
    auto& level = tables.levelData.infoLevel[static_cast<std::size_t>(i)];
    if (packaged) level = tables.levelData.infoLevel[static_cast<std::size_t>(i) % packaged];
    DataParamManager::createLevel.info.push_back({i + 1, i + 1});
  }
  auto* holder = engine::GameObject::Create("DataManager")
                     ->AddComponent<DataManager>(tables, makeover::DataManagerSettings{});
  eng.Step();  // the holder's first frame fits the record to the tables
  auto& save = holder->SaveData();
  for (int i = 0; i < kLevels; ++i) {
    save.unlockLevel[static_cast<std::size_t>(i)] = i < 40 ? 2 : 0;
    save.playAnimUnlockLevel[static_cast<std::size_t>(i)] = i < 40;
  }
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::CanvasScaler>()->SetReferenceResolution({1080, 1920});
  auto* list = SelectLevel::Create(&canvas->transform())->GetComponent<SelectLevel>();
  list->OpenMe();
  eng.StepFrames(30);
  return list;
}

void Scroll(benchmark::State& state) {
  engine::Engine eng;
  SelectLevel* list = OpenList(eng);
  engine::RecyclingScrollList* scroller = list->scroller;
  if (list->_data.size() != kLevels) state.SkipWithError("the list does not show 100 levels");
  float p = 0;
  for (auto _ : state) {
    p += 60;  // a row comes into view every 7 frames
    if (p > scroller->ScrollSize()) p = 0;
    scroller->SetScrollPosition(p);
    eng.Step();
  }
  state.counters["rows"] = scroller->numberOfCells();
  state.counters["cellViews"] = scroller->createdCellViewCount();
}

void BM_LevelList_Scroll(benchmark::State& state) {
  engine::Log::SetEnabled(false);
  // The holder's analytics and record go to a folder of the run's own.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("mo-level-list-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  engine::DataFolder::Set(folder);
  DataParamManager::ResetToStartValues();
  Scroll(state);
  engine::DataFolder::Set({});
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  engine::Log::SetEnabled(true);
}
BENCHMARK(BM_LevelList_Scroll);

}  // namespace
