// The house-ads video: one frame of its overlay drawn at 1080 × 1920 by the software path the window
// uses (the reel moving between draws as on screen), against the same frame with the overlay hidden
// (the bare clear and present), and one frame of its logic headless without drawing.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/loop/engine.h"
#include "platform/render/raster.h"
#include "platform/render/render_components.h"
#include "platform/render/sdl_backend.h"
#include "platform/resources/resources.h"
#include "platform/services/ad_mediation_service.h"
#include "platform/ui/ui_system.h"

#ifndef MO_DEFAULT_ASSETS
#define MO_DEFAULT_ASSETS "assets"
#endif

namespace {

using engine::AdMediationService;

/// A long video showing; false when it could not be shown.
bool ShowVideo(engine::Engine& eng) {
  engine::AdSettings settings;
  settings.videoSeconds = 1e7;  // longer than every iteration takes
  settings.loadSeconds = 0;
  AdMediationService::Reset();
  AdMediationService::Configure(settings);
  AdMediationService::SetConsent(true);
  AdMediationService::Init("bench");
  eng.Step();
  AdMediationService::LoadRewardedVideo();
  eng.Step();
  AdMediationService::ShowRewardedVideo("bench");
  eng.StepFrames(3);
  return AdMediationService::showing();
}

// Argument: 1 the overlay drawn, 0 hidden (the baseline of the same run).
void BM_HouseAdVideo_Draw(benchmark::State& state) {
  engine::Log::SetEnabled(false);
  engine::Resources::SetRoot(MO_DEFAULT_ASSETS);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  engine::EngineConfig config;
  config.drawEveryFrame = false;
  auto eng = std::make_unique<engine::Engine>(config);
  auto backend = engine::CreateSdlBackend({});
  if (!backend) {
    state.SkipWithError("no renderer");
    return;
  }
  engine::SdlBackend* drawing = backend.get();
  eng->SetBackend(std::move(backend));
  const int uiPass = engine::UiSystem::InstallOverlayPass();
  engine::RegisterRenderComponents();
  engine::RegisterUiComponents();
  if (!ShowVideo(*eng)) {
    state.SkipWithError("the video did not show");
    engine::OverlayPasses::Remove(uiPass);
    return;
  }
  engine::GameObject* overlay = engine::GameObject::Find("HouseAdOverlay");
  if (overlay) overlay->SetActive(state.range(0) != 0);
  const int defaultThreads = engine::raster::ThreadCount();
  engine::raster::SetThreadCount(1);
  for (auto _ : state) {
    state.PauseTiming();
    eng->Step();
    state.ResumeTiming();
    drawing->Draw();
  }
  engine::raster::SetThreadCount(defaultThreads);
  AdMediationService::Reset();
  engine::OverlayPasses::Remove(uiPass);
  eng.reset();
  engine::Log::SetEnabled(true);
}
BENCHMARK(BM_HouseAdVideo_Draw)->Arg(1)->Arg(0)->ArgName("overlay")->Unit(benchmark::kMillisecond)->UseRealTime();

// One headless frame while the video plays: the service's clock and the reel's layout, no drawing.
void BM_HouseAdVideo_Frame(benchmark::State& state) {
  engine::Log::SetEnabled(false);
  engine::Resources::SetRoot(MO_DEFAULT_ASSETS);
  engine::EngineConfig config;
  config.drawEveryFrame = false;
  engine::Engine eng(config);
  engine::RegisterUiComponents();
  if (!ShowVideo(eng)) {
    state.SkipWithError("the video did not show");
    return;
  }
  for (auto _ : state) eng.Step();
  AdMediationService::Reset();
  engine::Log::SetEnabled(true);
}
BENCHMARK(BM_HouseAdVideo_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
