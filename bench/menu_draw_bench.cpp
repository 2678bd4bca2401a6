// The heaviest menu frame, drawn headless at 1080 × 1920 by the software path the window uses: the
// gallery open over whatever the "Menu" scene builds (the room, the labels and buttons), reached through
// the scene loader as in the game and left to settle first. BM_MenuFrame_Draw (menu_bench.cpp) is the
// menu over its room alone.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/FlowScenes.h"
#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "gameplay/GalleryPanel.h"
#include "gameplay/OptionPanel.h"
#include "gameplay/RegisterGameplayComponents.h"
#include "meta/MenuUIManager.h"
#include "meta/MusicManager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/loop/engine.h"
#include "platform/physics/polygon_collider.h"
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
using makeover::MenuUIManager;

// First argument: the threads sharing the fill loops (0 = the default for this machine). Second: 0
// fills every quad anew rather than reusing what an unchanged one drew the frame before. Every draw
// follows a frame of the menu's own life (not timed), so what moves on it moves between draws as it
// does on screen.
void BM_MenuFrame_Gallery_Draw(benchmark::State& state) {
  engine::Resources::SetRoot(MO_DEFAULT_ASSETS);
  engine::DataFolder::Set(std::filesystem::temp_directory_path() / "mo-menu-bench");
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
  const int uiPass = engine::UiSystem::InstallOverlayPass();
  eng->AddAfterInputHook([] { engine::UiSystem::ProcessInput(); });
  engine::RegisterPhysicsComponents();
  engine::RegisterRenderComponents();
  engine::RegisterUiComponents();
  engine::RegisterAudioComponents();
  makeover::RegisterGameplayComponents();
  makeover::RegisterOptionPanel();
  makeover::RegisterGalleryPanel();
  DataParamManager::ResetToStartValues();
  makeover::MusicManager::init = false;
  makeover::DataManager::Spawn();
  DataParamManager::LoadInfoLevelFunc();
  engine::SceneManager::Register("Menu", [] { makeover::BuildMenuScene(); });
  engine::SceneManager::LoadScene("Menu");
  for (int i = 0; i < 10 && engine::SceneManager::ActiveSceneName() != "Menu"; ++i) eng->Step();
  if (engine::SceneManager::ActiveSceneName() != "Menu" || !MenuUIManager::Instance) {
    state.SkipWithError("the menu scene was not built");
    engine::OverlayPasses::Remove(uiPass);
    return;
  }
  MenuUIManager::Instance->ShowGallery();
  if (!MenuUIManager::Instance->galleryPanel) {
    state.SkipWithError("the menu has no gallery");
    engine::OverlayPasses::Remove(uiPass);
    return;
  }
  eng->StepSeconds(2);  // what slides or fades in has arrived

  const int defaultThreads = engine::raster::ThreadCount();
  if (state.range(0) > 0) engine::raster::SetThreadCount(static_cast<int>(state.range(0)));
  state.counters["threads"] = engine::raster::ThreadCount();
  engine::raster::SetReuseUnchangedQuads(state.range(1) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    eng->Step();
    state.ResumeTiming();
    drawing->Draw();
  }
  engine::raster::SetReuseUnchangedQuads(true);
  engine::raster::SetThreadCount(defaultThreads);
  engine::OverlayPasses::Remove(uiPass);
  eng.reset();
  engine::Log::SetEnabled(true);
}
BENCHMARK(BM_MenuFrame_Gallery_Draw)
    ->ArgsProduct({{1, 0}, {1, 0}})
    ->ArgNames({"threads", "reuse"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
