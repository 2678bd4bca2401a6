// Reading outside JSON with its nesting bound: the count over the text that comes before every parse
// of a packaged file, against the parse alone, on the largest packaged level template.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/core/json_text.h"
#include "platform/resources/template.h"
#include "platform/store/file_io.h"

namespace {

std::string LevelText() {
  const auto text = engine::ReadAllText(std::filesystem::path(MO_DEFAULT_ASSETS) / "PrefabManager" /
                                        "LevelManager" / "Level 2.json");
  return text.value_or("");
}

// Arg 0: the parse alone (the baseline); arg 1: the nesting count and the parse, as the game reads.
void BM_TemplateTextRead(benchmark::State& state) {
  const std::string text = LevelText();
  if (text.empty()) {
    state.SkipWithError("Level 2 is not packaged");
    return;
  }
  const bool bounded = state.range(0) == 1;
  for (auto _ : state) {
    engine::Json value = bounded ? engine::ParseJsonText<engine::Json>(text)
                                 : engine::Json::parse(text, nullptr, /*allow_exceptions=*/false);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TemplateTextRead)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The count alone.
void BM_JsonNestingScan(benchmark::State& state) {
  const std::string text = LevelText();
  for (auto _ : state) benchmark::DoNotOptimize(engine::JsonNestingFault(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonNestingScan)->Unit(benchmark::kMicrosecond);

}  // namespace
