// One frame of the tween manager with many float tweens running, against the bare work it wraps.

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "platform/tween/ease.h"
#include "platform/tween/tween_manager.h"

namespace {

constexpr int kTweens = 1000;
constexpr float kFrame = 1.0f / 60.0f;
// Long enough that no tween ends however many frames the benchmark runs.
constexpr float kDuration = 1.0e7f;

void BM_Tweens_1000(benchmark::State& state) {
  engine::TweenManager tweens;
  std::vector<float> values(kTweens, 0.0f);
  for (int i = 0; i < kTweens; ++i) {
    float* v = &values[i];
    tweens.To([v] { return *v; }, [v](float x) { *v = x; }, static_cast<float>(i), kDuration);
  }
  for (auto _ : state) {
    tweens.Update(kFrame, kFrame);
    benchmark::DoNotOptimize(values.data());
  }
  if (tweens.ActiveCount() != kTweens) state.SkipWithError("tweens ended during the run");
}
BENCHMARK(BM_Tweens_1000);

// The floor: the same ease evaluation and setter call per tween, without any tween bookkeeping.
void BM_Tweens_1000_Baseline(benchmark::State& state) {
  std::vector<float> values(kTweens, 0.0f);
  std::vector<std::function<void(float)>> setters;
  for (int i = 0; i < kTweens; ++i) {
    float* v = &values[i];
    setters.emplace_back([v](float x) { *v = x; });
  }
  double clock = 0;
  for (auto _ : state) {
    clock += kFrame;
    for (int i = 0; i < kTweens; ++i) {
      const float eased = engine::EvaluateEase(engine::Ease::OutQuad, static_cast<float>(clock / kDuration));
      setters[i](static_cast<float>(i) * eased);
    }
    benchmark::DoNotOptimize(values.data());
  }
}
BENCHMARK(BM_Tweens_1000_Baseline);

}  // namespace
