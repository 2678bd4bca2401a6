// One frame of a level drawn headless at 1080 × 1920: the frame the update benchmark steps (the first
// scratch step of the first level, the tool on the face), drawn by the software path the window uses.

#include <benchmark/benchmark.h>

#include <vector>

#include "gameplay/DragObject.h"
#include "gameplay/LevelController.h"
#include "platform/render/raster.h"
#include "platform/render/skeleton_renderer.h"
#include "play_support.h"

namespace {

using makeover::DataParamManager;

struct DrawOptions {
  bool skipHidden = true, wideSpans = true, reuse = true;
  bool sway = false;  // the character's animation moves on by a frame before each draw
};

// Plays the first level with the bot until the scratch step `stepName` is being dragged, then draws
// that frame over and over (or, swaying, the frames of the character's animation from there on).
// First argument: the threads sharing the fill loops (0 = the default for this machine, 1 = the caller
// only). The one-thread runs come first: on this machine a run on one thread right after a run on
// eight measures up to twice as slow.
void DrawLevelFrame(benchmark::State& state, const char* stepName, DrawOptions options) {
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
  engine::raster::SetSkipHiddenPixels(options.skipHidden);
  engine::raster::SetWideSpans(options.wideSpans);
  engine::raster::SetReuseUnchangedQuads(options.reuse);
  std::vector<engine::SkeletonRenderer*> skeletons;
  if (options.sway) {
    makeover::GamePlayManager::Instance->GetLevelManager()->gameObject().GetComponentsInChildren(skeletons);
    if (skeletons.empty()) {
      state.SkipWithError("the level has no animated character");
      return;
    }
  }
  const uint64_t reusedBefore = engine::raster::ReuseStats().reused;
  for (auto _ : state) {
    if (options.sway) {
      state.PauseTiming();
      for (engine::SkeletonRenderer* skeleton : skeletons) skeleton->Advance(1.0f / 60);
      state.ResumeTiming();
    }
    run.drawing->Draw();
  }
  // Quads served from what the flush before drew, a frame.
  state.counters["reused"] = benchmark::Counter(
      static_cast<double>(engine::raster::ReuseStats().reused - reusedBefore), benchmark::Counter::kAvgIterations);
  engine::raster::SetSkipHiddenPixels(true);
  engine::raster::SetWideSpans(true);
  engine::raster::SetReuseUnchangedQuads(true);
  engine::raster::SetThreadCount(defaultThreads);
}

// The first scratch step: the tool on the face, the character still. Second argument: 0 draws pixels
// that later opaque ones cover too (the baseline of that skip); third: 0 filters every quad anew
// rather than reusing what an unchanged one drew the frame before.
void BM_PlayFrame_Draw(benchmark::State& state) {
  DrawLevelFrame(state, "WashMud", {.skipHidden = state.range(1) != 0, .reuse = state.range(2) != 0});
}
BENCHMARK(BM_PlayFrame_Draw)
    ->ArgsProduct({{1, 4, 0}, {1, 0}, {1, 0}})
    ->ArgNames({"threads", "skip_hidden", "reuse"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The blush step, painted while the character plays "idle": the head is turned a little, so the face's
// parts take the turned-quad path.
// Second argument: 0 fills quads one pixel at a time (the baseline of the wide loops); third: 0 draws
// hidden pixels too; fourth: 0 filters every quad anew (the baselines run without reuse, which would
// otherwise hide what they measure).
void BM_PlayFrame_Draw_Idle(benchmark::State& state) {
  DrawLevelFrame(state, "Blush",
                 {.skipHidden = state.range(2) != 0, .wideSpans = state.range(1) != 0, .reuse = state.range(3) != 0});
}
BENCHMARK(BM_PlayFrame_Draw_Idle)
    ->Args({1, 1, 1, 1})
    ->Args({1, 1, 1, 0})
    ->Args({1, 0, 1, 0})
    ->Args({1, 1, 0, 0})
    ->Args({4, 1, 1, 1})
    ->Args({0, 1, 1, 1})
    ->Args({0, 1, 1, 0})
    ->ArgNames({"threads", "wide", "skip_hidden", "reuse"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same step while the character really sways: its animation moves on a frame before every draw
// (not timed), so the head's parts are turned anew each frame and only what stands still is reused.
// This is the frame of play the others stand for.
void BM_PlayFrame_Draw_Sway(benchmark::State& state) {
  DrawLevelFrame(state, "Blush", {.reuse = state.range(1) != 0, .sway = true});
}
BENCHMARK(BM_PlayFrame_Draw_Sway)
    ->ArgsProduct({{1, 0}, {1, 0}})
    ->ArgNames({"threads", "reuse"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
