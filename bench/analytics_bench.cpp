// The main-thread cost of a catalogue call with its receivers ready: the primary and secondary
// receivers (and, for a granted video, the publisher log and attribution too). The lines are formatted
// and written by the receivers' writer thread; the loop lets it catch up, untimed, every few thousand
// calls so the queue stays small, as it does in play.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "analytics/publisher/DWHLog.h"
#include "core/EventManager.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "platform/services/analytics_file.h"
#include "platform/services/secondary_analytics.h"
#include "platform/store/data_folder.h"

#ifndef MO_DEFAULT_ASSETS
#define MO_DEFAULT_ASSETS "assets"
#endif

namespace {

class ReadyReceivers {
 public:
  ReadyReceivers() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("mo-bench-analytics-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    engine::DataFolder::Set(dir_);
    engine::Resources::SetRoot(MO_DEFAULT_ASSETS);
    engine::Log::SetEnabled(false);
    engine::SecondaryAnalytics::Initialize();
    makeover::EventManager::primaryInitDone = true;
  }
  ~ReadyReceivers() {
    engine::AnalyticsWriter::WaitIdle();
    makeover::EventManager::primaryInitDone = false;
    engine::SecondaryAnalytics::Reset();
    engine::Log::SetEnabled(true);
    engine::DataFolder::Set({});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::filesystem::path dir_;
};

template <class Call>
void RunCalls(benchmark::State& state, Call call) {
  ReadyReceivers ready;
  std::int64_t n = 0;
  for (auto _ : state) {
    call(n);
    if ((++n & 4095) == 0) {
      state.PauseTiming();
      engine::AnalyticsWriter::WaitIdle();
      makeover::DWHLog::Log.ResetForTests();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Event_DonePlayStep(benchmark::State& state) {
  RunCalls(state, [](std::int64_t n) {
    makeover::EventManager::DONE_PLAY_STEP(static_cast<int>(n % 40) + 1, "Wash_layer_2", "");
  });
}
BENCHMARK(BM_Event_DonePlayStep);

void BM_Event_DonePlayStepChoice(benchmark::State& state) {
  RunCalls(state, [](std::int64_t n) {
    makeover::EventManager::DONE_PLAY_STEP(static_cast<int>(n % 40) + 1, "Hair", "Hair_Long_Curly_3");
  });
}
BENCHMARK(BM_Event_DonePlayStepChoice);

void BM_Event_RewardGranted(benchmark::State& state) {
  RunCalls(state, [](std::int64_t) { makeover::EventManager::SUM_VIDEO_SHOW_SUCCESS_NAME("X3Cash"); });
}
BENCHMARK(BM_Event_RewardGranted);

}  // namespace
