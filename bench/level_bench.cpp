// Level loading: what the "Play" scene pays when it makes its level (build the packaged template, check
// it, prepare the character and the steps' areas), and what the baker pays per source.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/ContentTables.h"
#include "gameplay/LevelBake.h"
#include "gameplay/LevelController.h"
#include "gameplay/LevelLoader.h"
#include "gameplay/RegisterGameplayComponents.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/loop/engine.h"
#include "platform/resources/resources.h"
#include "platform/store/file_io.h"

namespace {

constexpr const char* kLevel = "PrefabManager/LevelManager/Level 2";

// The engine is a member, so it exists before the constructor body runs. The tables are loaded
// before the limits, which are made from the address of this object's own optionData.
struct LevelRun {
  engine::Engine eng;
  makeover::ContentTables tables;
  makeover::LevelValidator::Limits limits;
  LevelRun() {
    engine::Resources::SetRoot(MO_DEFAULT_ASSETS);
    makeover::RegisterGameplayComponents();
    tables = makeover::ContentTables::LoadFromFolder(std::filesystem::path(MO_DEFAULT_ASSETS) / "Data");
    limits = makeover::LevelValidator::Limits::PlayScene(&tables.optionData);
  }
};

void BM_LevelLoad(benchmark::State& state) {
  LevelRun run;
  for (auto _ : state) {
    makeover::LevelController* level = makeover::LevelLoader::Instantiate(kLevel, run.limits);
    if (!level) {
      state.SkipWithError("Level 2 is not packaged");
      return;
    }
    level->OnAwake();
    // At 60 frames a second four frames are about 0.067 s, just past that delay.
    run.eng.StepFrames(4);  // the steps' set-up 0.05 s later
    engine::GameObject::Destroy(&level->gameObject());
    // Carries out the destruction within the iteration, so levels do not pile up from one to the
    // next; the teardown is part of the measured time.
    engine::World::Get().DestroyPending();
  }
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond);

void BM_LevelBake(benchmark::State& state) {
  LevelRun run;
  // Drops the log lines while baking, so printing them is not timed.
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  const auto text =
      engine::ReadAllText(std::filesystem::path(__FILE__).parent_path() / ".." / "levels" / "Level 2.json");
  // The source is read and parsed once, off the clock. A missing file gives a null value and bad
  // text a discarded one, without throwing.
  engine::Json source = text ? engine::Json::parse(*text, nullptr, false) : engine::Json();
  for (auto _ : state) {
    auto r = makeover::LevelBake::Bake(source, "Level 2", run.limits);
    if (!r.baked) {
      // Leaves by break, not return, so the log sink is still put back below.
      state.SkipWithError("levels/Level 2.json did not bake");
      break;
    }
    benchmark::DoNotOptimize(r.baked);
  }
  engine::Log::SetSink({});
}
BENCHMARK(BM_LevelBake)->Unit(benchmark::kMillisecond);

}  // namespace
