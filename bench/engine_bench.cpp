#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"
#include "platform/loop/engine.h"

namespace {

class Sleeper : public engine::Component {
 public:
  engine::Routine Wait() {
    for (;;) co_await engine::WaitForSeconds{3600.0f};
  }
};

// One frame's routine pass over 1000 routines that are all waiting (the usual state in a level).
void BM_Routines_1000(benchmark::State& state) {
  engine::Engine eng;
  std::vector<Sleeper*> sleepers;
  for (int i = 0; i < 1000; ++i) {
    auto* s = engine::GameObject::Create("s")->AddComponent<Sleeper>();
    s->StartRoutine(s->Wait());
  }
  for (auto _ : state) {
    engine::Time::BeginFrame(1.0f / 60);  // a new frame, so every wait is looked at
    engine::RoutineRunner::Get().RunMain(1.0f / 60, 1.0f / 60);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Routines_1000);

}  // namespace
