// One frame of a level drawn headless at 1080 × 1920: the frame the update benchmark steps (the first
// scratch step of the first level, the tool on the face), drawn by the software path the window uses.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/AutoplayBot.h"
#include "app/PlayScene.h"
#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "gameplay/DragObject.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/RegisterGameplayComponents.h"
#include "platform/core/log.h"
#include "platform/loop/engine.h"
#include "platform/render/raster.h"
#include "platform/render/sdl_backend.h"
#include "platform/resources/resources.h"
#include "platform/store/data_folder.h"
#include "platform/ui/ui_system.h"

#ifndef MO_DEFAULT_ASSETS
#define MO_DEFAULT_ASSETS "assets"
#endif

namespace {

using makeover::DataParamManager;

// Plays the first level with the bot until the scratch step `stepName` is being dragged, then draws
// that frame over and over. First argument: the threads sharing the fill loops (0 = the default for
// this machine, 1 = the caller only). The one-thread runs come first: on this machine a run on one
// thread right after a run on eight measures up to twice as slow.
void DrawLevelFrame(benchmark::State& state, const char* stepName, bool skipHidden, bool wideSpans) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  engine::Resources::SetRoot(MO_DEFAULT_ASSETS);
  engine::DataFolder::Set(std::filesystem::temp_directory_path() / "mo-play-draw-bench");
  engine::DataFolder::Ensure(nullptr);
  engine::EngineConfig config;
  config.drawEveryFrame = false;  // only the measured draws
  engine::Engine eng(config);
  auto backend = engine::CreateSdlBackend({});
  if (!backend) {
    state.SkipWithError("no renderer");
    return;
  }
  engine::SdlBackend* drawing = backend.get();
  eng.SetBackend(std::move(backend));
  makeover::RegisterGameplayComponents();
  engine::UiSystem::InstallOverlayPass();
  DataParamManager::ResetToStartValues();
  makeover::DataManager::Spawn();
  DataParamManager::LoadInfoLevelFunc();
  if (DataParamManager::createLevel.info.empty()) {
    state.SkipWithError("no level catalogue");
    return;
  }
  DataParamManager::currentLevel = 0;
  makeover::BuildPlayScene();
  eng.Step();
  auto* gm = makeover::GamePlayManager::Instance;
  if (!gm) {
    state.SkipWithError("the first level did not load");
    return;
  }
  makeover::AutoplayBot* bot = makeover::AutoplayBot::Spawn(1);
  bot->quitWhenDone = false;
  bot->printSummaries = false;
  bool reached = false;
  for (int i = 0; i < 60 * 120 && !reached; ++i) {
    makeover::DragObject* step = gm->GetDragObj();
    reached = step && step->gameObject().name() == stepName &&
              DataParamManager::state == DataParamManager::STATEGAMEPLAY::PLAY && gm->GetInCollider();
    if (!reached) eng.Step();
  }
  if (!reached) {
    state.SkipWithError("the bot never dragged over that step's areas");
    return;
  }
  const int defaultThreads = engine::raster::ThreadCount();
  if (state.range(0) > 0) engine::raster::SetThreadCount(static_cast<int>(state.range(0)));
  state.counters["threads"] = engine::raster::ThreadCount();
  engine::raster::SetSkipHiddenPixels(skipHidden);
  engine::raster::SetWideSpans(wideSpans);
  for (auto _ : state) drawing->Draw();
  engine::raster::SetSkipHiddenPixels(true);
  engine::raster::SetWideSpans(true);
  engine::raster::SetThreadCount(defaultThreads);
}

// The first scratch step: the tool on the face, the character still. Second argument: 0 draws pixels
// that later opaque ones cover too (the baseline of that skip).
void BM_PlayFrame_Draw(benchmark::State& state) {
  DrawLevelFrame(state, "WashMud", state.range(1) != 0, true);
}
BENCHMARK(BM_PlayFrame_Draw)
    ->ArgsProduct({{1, 4, 0}, {1, 0}})
    ->ArgNames({"threads", "skip_hidden"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The blush step, painted while the character plays "idle": the head is turned a little, so the face's
// parts take the turned-quad path.
// Second argument: 0 fills quads one pixel at a time (the baseline of the wide loops); third: 0 draws
// hidden pixels too.
void BM_PlayFrame_Draw_Idle(benchmark::State& state) {
  DrawLevelFrame(state, "Blush", state.range(2) != 0, state.range(1) != 0);
}
BENCHMARK(BM_PlayFrame_Draw_Idle)
    ->Args({1, 1, 1})
    ->Args({1, 0, 1})
    ->Args({1, 1, 0})
    ->Args({4, 1, 1})
    ->Args({0, 1, 1})
    ->ArgNames({"threads", "wide", "skip_hidden"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
