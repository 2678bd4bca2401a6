// What taking the end-of-level picture costs the frame loop, on the frame the game takes it from: the
// first packaged level played by the bot to its take-picture button and drawn at 1080 × 1920. The
// measured part is the capture routine's work at the end of the frame, step for step: read the
// 914 × 1371 rectangle, queue a copy on the writer's thread, make the gallery's texture of it. The
// encode and the write happen on the writer's thread, off the clock; the same picture's encode is
// timed in the same run and reported beside it as `encode_ms`. The frame loop's budget for the
// capture frame's extra work is 8 ms (`budget_ms`).
//
// The CPU column is the main thread's own time; the real-time column also holds what the writer's
// thread takes from it while both run (on one core, all of it).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include "gameplay/GamePlayUIManager.h"
#include "platform/png/png.h"
#include "platform/png/png_writer.h"
#include "platform/render/capture.h"
#include "platform/render/draw.h"
#include "play_support.h"

namespace {

// The picture's rectangle on a 1080 × 1920 screen, bottom-left origin.
constexpr engine::Rect kPicture{83, 183, 914, 1371};
constexpr double kBudgetMs = 8;

/// Milliseconds of the median of `runs` encodes of `image` at the capture's speed.
double EncodeMs(const engine::Image& image, int runs) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    std::optional<std::vector<uint8_t>> png = engine::EncodePng(image, engine::PngSpeed::Fast);
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(png);
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
  return ms[ms.size() / 2];
}

void BM_CaptureAndSave(benchmark::State& state) {
  bench::PlayRun run;
  if (!run.Start(true)) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  auto* bot = run.PlayUntil([](makeover::GamePlayManager&) {
    makeover::GamePlayUIManager* hud = makeover::GamePlayUIManager::Instance;
    return hud && hud->btnTakePicture && hud->btnTakePicture->activeSelf();
  });
  if (!bot) {
    state.SkipWithError("the bot never reached the take-picture button");
    return;
  }
  engine::GameObject::Destroy(&bot->gameObject());
  // Pressed, the button goes before the picture is taken.
  if (auto* hud = makeover::GamePlayUIManager::Instance) hud->btnTakePicture->SetActive(false);

  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "makeover-capture-bench";
  engine::PngWriter writer;
  int written = 0;
  std::optional<engine::Image> last;
  for (auto _ : state) {
    // The frame is drawn anew before each capture, as the game reads the frame it has just drawn.
    state.PauseTiming();
    run.drawing->Draw();
    state.ResumeTiming();

    std::optional<engine::Image> picture = engine::CaptureRect(kPicture);
    if (!picture) {
      state.SkipWithError("the frame could not be read");
      break;
    }
    writer.EncodeAndWrite(*picture, folder / "3.png", [&written](bool ok) { written += ok ? 1 : 0; });
    engine::SpritePtr sprite = engine::Sprite::Whole(engine::Texture::FromImage(std::move(*picture)));
    benchmark::DoNotOptimize(sprite);

    state.PauseTiming();
    writer.WaitIdle();
    writer.DeliverCompleted();
    if (!last) last = sprite->texture->pixels();
    state.ResumeTiming();
  }
  if (last) state.counters["encode_ms"] = EncodeMs(*last, 9);
  state.counters["budget_ms"] = kBudgetMs;
  state.counters["written"] = written;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_CaptureAndSave)->Unit(benchmark::kMillisecond);

}  // namespace
