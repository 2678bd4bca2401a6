// One frame of a level drawn headless at 1080 × 1920: the frame the update benchmark steps (the first
// scratch step of the first level, the tool on the face), drawn by the software path the window uses.

#include <benchmark/benchmark.h>

#include "gameplay/DragObject.h"
#include "platform/render/raster.h"
#include "play_support.h"

namespace {

using makeover::DataParamManager;

// Plays the first level with the bot until the scratch step `stepName` is being dragged, then draws
// that frame over and over. First argument: the threads sharing the fill loops (0 = the default for
// this machine, 1 = the caller only). The one-thread runs come first: on this machine a run on one
// thread right after a run on eight measures up to twice as slow.
void DrawLevelFrame(benchmark::State& state, const char* stepName, bool skipHidden, bool wideSpans) {
  bench::PlayRun run;
  if (!run.Start(true)) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  const bool reached = run.PlayUntil([stepName](makeover::GamePlayManager& gm) {
    makeover::DragObject* step = gm.GetDragObj();
    return step && step->gameObject().name() == stepName &&
           DataParamManager::state == DataParamManager::STATEGAMEPLAY::PLAY && gm.GetInCollider();
  });
  if (!reached) {
    state.SkipWithError("the bot never dragged over that step's areas");
    return;
  }
  const int defaultThreads = engine::raster::ThreadCount();
  if (state.range(0) > 0) engine::raster::SetThreadCount(static_cast<int>(state.range(0)));
  state.counters["threads"] = engine::raster::ThreadCount();
  engine::raster::SetSkipHiddenPixels(skipHidden);
  engine::raster::SetWideSpans(wideSpans);
  for (auto _ : state) run.drawing->Draw();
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
