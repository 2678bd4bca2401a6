// Per-frame cost of a character: posing from an animation, the world transforms and the draw list.
// The sizes are about those of a level's character (a few dozen bones and slots).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_data.h"

namespace {

// Writes a synthetic character as JSON, parses it into shared skeleton data, and times parsing,
// the unanimated pose, and a full animated frame. The two frame benchmarks build their data once
// before timing and reuse one skeleton and one draw vector throughout. In both, world transforms
// are updated before the draw list is collected. A failed parse yields a null pointer, which they
// report as a skipped run.
std::shared_ptr<const engine::SkeletonData> MakeCharacter(int bones, int slots) {
  std::string json = R"({"bones": [{"name": "b0"})";
  for (int i = 1; i < bones; ++i) {
    // Parents follow a binary heap: bone 5 hangs from b2 and bone 39 from b19. A parent's index is
    // below its child's, so it is already in the list when the child names it.
    json += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string((i - 1) / 2) +
            R"(", "x": 0.3, "y": 0.5, "rotation": 7})";
  }
  json += R"(], "slots": [)";
  std::string skin, timelines, slotKeys;
  for (int i = 0; i < slots; ++i) {
    std::string n = std::to_string(i);
    // The modulo keeps the bone name valid when slots outnumber bones: with 40 bones, slot 41 sits
    // on b1.
    json += std::string(i ? ", " : "") + R"({"name": "s)" + n + R"(", "bone": "b)" +
            std::to_string(i % bones) + R"(", "attachment": "a"})";
    skin +=
        std::string(i ? ", " : "") + R"("s)" + n + R"(": {"a": {"image": "Skeleton/Bench/part_)" + n +
        R"(", "x": 0.1, "width": 1, "height": 1}, "b": {"image": "Skeleton/Bench/alt", "width": 1, "height": 1}})";
    slotKeys += std::string(i ? ", " : "") + R"("s)" + n +
                R"(": {"attachment": [{"time": 0, "name": "a"}, {"time": 0.5, "name": "b"}],
                       "color": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 0.5, 0.5, 1]}]})";
  }
  for (int i = 0; i < bones; ++i) {
    timelines +=
        std::string(i ? ", " : "") + R"("b)" + std::to_string(i) +
        R"(": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": 15}, {"time": 1, "value": 0}],
                        "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 0.2, "y": 0}]})";
  }
  json += R"(], "skins": {"default": {)" + skin + R"(}}, "animations": {"idle": {"duration": 1, "bones": {)" +
          timelines + R"(}, "slots": {)" + slotKeys + R"(}, "events": [{"time": 0.5, "name": "1"}]}}})";
  auto data = engine::SkeletonData::Parse(json, "bench.json");
  return data ? std::make_shared<const engine::SkeletonData>(std::move(*data)) : nullptr;
}

void BM_SkeletonWorldAndDrawList(benchmark::State& state) {
  auto data = MakeCharacter(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
  if (!data) return state.SkipWithError("the bench character did not load");
  engine::Skeleton skeleton(data);
  std::vector<engine::DrawItem> items;
  engine::Affine2 owner = engine::Affine2::TRS({1, 2}, 10, {1.5f, 1.5f});
  for (auto _ : state) {
    skeleton.UpdateWorldTransform(owner);
    // Clearing keeps the vector's capacity, so later iterations can refill it without allocating
    // again.
    items.clear();
    skeleton.CollectDrawList(items);
    benchmark::DoNotOptimize(items.data());
  }
}
BENCHMARK(BM_SkeletonWorldAndDrawList)->Arg(40);

void BM_SkeletonAnimateFrame(benchmark::State& state) {
  auto data = MakeCharacter(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
  if (!data) return state.SkipWithError("the bench character did not load");
  engine::Skeleton skeleton(data);
  engine::AnimationState animation(data);
  animation.SetAnimation(0, "idle", true);
  int events = 0;
  animation.onEvent.Add([&](const engine::TrackEntry&, const engine::EventData&) { ++events; });
  std::vector<engine::DrawItem> items;
  for (auto _ : state) {
    // Sixty of these steps cover the one-second looping idle. The pose has to be applied before
    // the world transforms that are computed from it.
    animation.Update(1.0f / 60);
    animation.Apply(skeleton);
    skeleton.UpdateWorldTransform();
    items.clear();
    skeleton.CollectDrawList(items);
    benchmark::DoNotOptimize(items.data());
  }
  benchmark::DoNotOptimize(events);
}
BENCHMARK(BM_SkeletonAnimateFrame)->Arg(40);

void BM_SkeletonParse(benchmark::State& state) {
  // The timing covers building the JSON text and freeing the result as well as the parse.
  for (auto _ : state) benchmark::DoNotOptimize(MakeCharacter(40, 40));
}
BENCHMARK(BM_SkeletonParse);

}  // namespace
