// Level play headless: one frame of the controller, the current step and its masks while the tool is
// dragged (no drawing), and the bot playing the first level from start to take-picture button.
// Both use the packaged first level and skip when it is not there.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "gameplay/DragObject.h"
#include "gameplay/TargetObject.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "play_support.h"

namespace {

using makeover::DataParamManager;

void BM_PlayFrame_Update(benchmark::State& state) {
  bench::PlayRun run;
  if (!run.Start()) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  // Let the bot bring the level to its first scratch step, then take the pointer over.
  makeover::AutoplayBot* bot = run.PlayUntil([](makeover::GamePlayManager& gm) {
    makeover::DragObject* step = gm.GetDragObj();
    return step && makeover::DragObject::IsScratch(step->GetType()) &&
           DataParamManager::state == DataParamManager::STATEGAMEPLAY::PLAY;
  });
  makeover::GamePlayManager* gm = makeover::GamePlayManager::Instance;
  makeover::DragObject* step = gm->GetDragObj();
  if (!bot) {
    state.SkipWithError("the first level has no scratch step the bot reached");
    return;
  }
  engine::GameObject::Destroy(&bot->gameObject());
  run.eng->Step();
  // The group never completes, so every frame is a frame of dragging over it.
  gm->maxAutoDisplayScratchNext = 2;
  gm->maxAutoDisplayScratchDone = 2;
  const engine::Camera* cam = engine::Camera::main();
  auto press = [&](engine::Vec2 world) {
    engine::ScriptedInput::Push({cam->WorldToScreenPoint({world.x, world.y, 0}).xy(), true});
    run.eng->Step();
  };
  engine::Vec2 centre = step->GetMyPos();
  if (auto* t = step->FirstTargetOfCurrentGroup()) centre = t->transform().position().xy();
  // Pressed on the tool, the tool follows the finger without an offset; the finger then leads the
  // working point round a small circle in the middle of the group's first area.
  press(step->GetMyPos());
  float angle = 0;
  int onArea = 0, frames = 0;
  for (auto _ : state) {
    angle += 0.05f;
    const engine::Vec2 working = step->GetPoint() ? step->GetPoint()->position().xy() : step->GetMyPos();
    const engine::Vec2 aim{centre.x + 0.3f * std::cos(angle), centre.y + 0.3f * std::sin(angle)};
    press(aim - (working - step->GetMyPos()));
    onArea += gm->GetInCollider() ? 1 : 0;
    ++frames;
  }
  state.counters["on_area_share"] = frames ? static_cast<double>(onArea) / frames : 0;
}
BENCHMARK(BM_PlayFrame_Update)->Unit(benchmark::kMicrosecond);

void BM_AutoplayLevel1(benchmark::State& state) {
  double game = 0, wall = 0;
  for (auto _ : state) {
    bench::PlayRun run;
    if (!run.Start()) {
      state.SkipWithError(run.error.c_str());
      return;
    }
    makeover::AutoplayBot* bot = run.PlayUntil([](makeover::GamePlayManager&) { return true; });
    const auto t0 = std::chrono::steady_clock::now();
    const double g0 = engine::Time::time();
    for (int i = 0; i < 60 * 180 && !bot->done(); ++i) run.eng->Step();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    game += engine::Time::time() - g0;
    if (!bot->allFinished()) {
      state.SkipWithError("the bot did not finish the first level");
      return;
    }
  }
  state.counters["game_s_per_wall_s"] = wall > 0 ? game / wall : 0;
  state.counters["game_s"] = benchmark::Counter(game, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AutoplayLevel1)->Unit(benchmark::kMillisecond);

}  // namespace
