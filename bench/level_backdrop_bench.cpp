// What a level's backdrop costs a frame: the first scratch step of the first level drawn headless at
// 1080 × 1920, as play_draw_bench draws it, with and without a full-view backdrop behind everything
// (the "Background" object the levels carry: a 1080 × 1920 picture at the origin, sorting order -100).

#include <benchmark/benchmark.h>

#include "gameplay/DragObject.h"
#include "platform/render/raster.h"
#include "platform/render/sprite_renderer.h"
#include "play_support.h"

namespace {

using makeover::DataParamManager;

// First argument: the threads sharing the fill loops (0 = the default for this machine); second: 1
// draws the bathroom backdrop behind the level, 0 the camera's plain background colour only.
void BM_PlayFrame_Draw_Backdrop(benchmark::State& state) {
  bench::PlayRun run;
  if (!run.Start(true)) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  const bool reached = run.PlayUntil([](makeover::GamePlayManager& gm) {
    makeover::DragObject* step = gm.GetDragObj();
    return step && step->gameObject().name() == "WashMud" &&
           DataParamManager::state == DataParamManager::STATEGAMEPLAY::PLAY && gm.GetInCollider();
  });
  if (!reached) {
    state.SkipWithError("the bot never dragged over that step's areas");
    return;
  }
  if (state.range(1) != 0) {
    engine::GameObject* backdrop = engine::GameObject::Create("Background");
    auto* sprite = backdrop->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite("Sprites/Backgrounds/Bathroom");
    sprite->SetSortingOrder(-100);
    if (!sprite->sprite()) {
      state.SkipWithError("the backdrop is not packaged");
      return;
    }
  }
  const int defaultThreads = engine::raster::ThreadCount();
  if (state.range(0) > 0) engine::raster::SetThreadCount(static_cast<int>(state.range(0)));
  state.counters["threads"] = engine::raster::ThreadCount();
  for (auto _ : state) run.drawing->Draw();
  engine::raster::SetThreadCount(defaultThreads);
}
BENCHMARK(BM_PlayFrame_Draw_Backdrop)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->ArgNames({"threads", "backdrop"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
