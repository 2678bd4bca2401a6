// One frame of the menu drawn headless at 1080 × 1920: the menu over room 1 (the bedroom, table room 0)
// with every item bought, the counters, the play button and the bottom bar, as the window draws it.
// Argument: the threads sharing the fill loops (1 = the caller only, 0 = the default for this
// machine). The one-thread run comes first: right after a run on many threads it measures slower.
// BM_MenuFrame_Draw_NarrowSpans is its baseline in the same run: every fill one pixel at a time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/FlowScenes.h"
#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "meta/MenuUIManager.h"
#include "meta/MusicManager.h"
#include "meta/RoomController.h"
#include "meta/RoomPanel.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/loop/engine.h"
#include "platform/render/draw.h"
#include "platform/render/raster.h"
#include "platform/render/render_components.h"
#include "platform/render/sdl_backend.h"
#include "platform/resources/resources.h"
#include "platform/store/data_folder.h"
#include "platform/ui/ui_system.h"

#ifndef MO_DEFAULT_ASSETS
#define MO_DEFAULT_ASSETS "assets"
#endif

namespace {

using makeover::DataParamManager;

void DrawMenuFrame(benchmark::State& state, bool wideSpans) {
  engine::Resources::SetRoot(MO_DEFAULT_ASSETS);
  engine::DataFolder::Set(std::filesystem::temp_directory_path() / "mo-menu-bench");
  std::filesystem::remove_all(std::filesystem::temp_directory_path() / "mo-menu-bench");
  engine::DataFolder::Ensure(nullptr);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  engine::EngineConfig config;
  config.drawEveryFrame = false;  // only the measured draws
  auto eng = std::make_unique<engine::Engine>(config);
  auto backend = engine::CreateSdlBackend({});
  if (!backend) {
    state.SkipWithError("no renderer");
    return;
  }
  engine::SdlBackend* drawing = backend.get();
  eng->SetBackend(std::move(backend));
  // Removed again at every return: a pass left behind would draw the interface once more in every later
  // benchmark of the run.
  const int uiPass = engine::UiSystem::InstallOverlayPass();
  struct RemovePass {
    int id;
    ~RemovePass() { engine::OverlayPasses::Remove(id); }
  } removePass{uiPass};
  engine::RegisterRenderComponents();
  engine::RegisterUiComponents();
  makeover::RegisterRoomPanel();
  DataParamManager::ResetToStartValues();
  makeover::MusicManager::init = false;
  makeover::MenuUIManager::checkAgainLevelList = false;
  makeover::DataManager* data = makeover::DataManager::Spawn();
  eng->Step();
  DataParamManager::LoadInfoLevelFunc();
  DataParamManager::displayDailyReward = false;
  if (data->SaveData().roomSave.empty()) {
    state.SkipWithError("no rooms in the room table");
    return;
  }
  auto& items = data->SaveData().roomSave[0].unlockItems;
  std::fill(items.begin(), items.end(), true);
  data->SaveData().currentRoomBG = 0;
  makeover::BuildMenuScene();
  eng->StepFrames(3);
  makeover::MenuUIManager* menu = makeover::MenuUIManager::Instance;
  if (!menu || !menu->GetRoomController()) {
    state.SkipWithError("the menu shows no room (no packaged template RoomManager/RoomPrefab 1)");
    return;
  }
  const int defaultThreads = engine::raster::ThreadCount();
  if (state.range(0) > 0) engine::raster::SetThreadCount(static_cast<int>(state.range(0)));
  state.counters["threads"] = engine::raster::ThreadCount();
  state.counters["items"] = static_cast<double>(menu->GetRoomController()->items.size());
  engine::raster::SetWideSpans(wideSpans);
  for (auto _ : state) drawing->Draw();
  engine::raster::SetWideSpans(true);
  engine::raster::SetThreadCount(defaultThreads);
  eng.reset();
  engine::Log::SetEnabled(true);
}
void BM_MenuFrame_Draw(benchmark::State& state) { DrawMenuFrame(state, true); }
BENCHMARK(BM_MenuFrame_Draw)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the same frame filled one pixel at a time.
void BM_MenuFrame_Draw_NarrowSpans(benchmark::State& state) { DrawMenuFrame(state, false); }
BENCHMARK(BM_MenuFrame_Draw_NarrowSpans)->Arg(1)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
