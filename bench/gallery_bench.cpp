// The gallery list: 20 saved pictures of the capture's size (914 × 1371, drawn once into a temporary
// data folder: pastel gradients, outlined shapes, stripes and strokes, a different palette each)
// loaded for the gallery.
//
// BM_GalleryLoad_20 is the game's way: CreatGalleryList starts the decodes on worker threads and the
// main thread, running frames at 60 Hz, hands the pictures over at each frame. Its time is the wall
// time until every entry is in; max_stall_ms is the longest single call the main thread made into
// the loader (CreatGalleryList, or one frame's PumpGallery), against a frame budget of 16 ms.
// BM_GalleryLoadOnMainThread_20 is the baseline: every file decoded on the main thread in one call,
// as the list used to be read; its stall is the whole call, per_picture_ms its longest single decode.
// BM_GalleryPictureFirstDraw_914x1371 is what a picture costs the frame that first draws it: the
// premultiplied copy the fill loops read is made then.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/ContentTables.h"
#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/loop/engine.h"
#include "platform/png/png.h"
#include "platform/png/png_writer.h"
#include "platform/render/draw.h"
#include "platform/store/data_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
using makeover::DataManager;

constexpr int kPictures = 20;
constexpr int kWidth = 914;
constexpr int kHeight = 1371;
constexpr auto kFrame = std::chrono::microseconds(16667);

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Rgb {
  float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

/// A colour of hue `h` (0..1) at the given lightness and saturation, as RGB 0..255.
Rgb Hue(float h, float light, float sat) {
  auto channel = [&](float n) {
    const float k = std::fmod(n + h * 12, 12.0f);
    const float a = sat * std::min(light, 1 - light);
    return 255 * (light - a * std::max(-1.0f, std::min({k - 3, 9 - k, 1.0f})));
  };
  return {channel(0), channel(8), channel(4)};
}

/// A cartoon frame of its own palette: a gradient backdrop, soft stripes, outlined discs and
/// rounded shapes, and rows of short strokes like a caption.
engine::Image DrawPicture(int seed) {
  engine::Image image{kWidth, kHeight, std::vector<uint8_t>(engine::Image::ByteSize(kWidth, kHeight))};
  const float hue = static_cast<float>(seed) / kPictures;
  const Rgb top = Hue(hue, 0.86f, 0.7f), bottom = Hue(hue + 0.08f, 0.72f, 0.6f);
  struct Disc {
    float x, y, r;
    Rgb fill;
  };
  std::vector<Disc> discs;
  for (int i = 0; i < 7; ++i) {
    const float k = static_cast<float>((seed * 7 + i * 13) % 17) / 17.0f;
    discs.push_back({kWidth * (0.15f + 0.7f * k), kHeight * (0.12f + 0.11f * i), 60.0f + 70 * k,
                     Hue(hue + 0.3f + 0.1f * i, 0.62f, 0.75f)});
  }
  const Rgb ink = Hue(hue + 0.5f, 0.25f, 0.4f);
  for (int y = 0; y < kHeight; ++y) {
    const float t = static_cast<float>(y) / (kHeight - 1);
    for (int x = 0; x < kWidth; ++x) {
      Rgb c = Mix(top, bottom, t);
      if (((x + 2 * y) / 70) % 5 == 0) c = Mix(c, {255, 255, 255}, 0.18f);
      for (const Disc& d : discs) {
        const float dist = std::hypot(x - d.x, y - d.y) - d.r;  // negative inside
        if (dist < -4) c = Mix(d.fill, {255, 255, 255}, std::clamp(-dist / d.r * 0.3f, 0.0f, 0.3f));
        if (std::abs(dist + 2) < 4) c = Mix(c, ink, std::clamp(4 - std::abs(dist + 2), 0.0f, 1.0f));
      }
      // A caption band at the bottom with rows of strokes.
      if (y > kHeight * 0.86f) {
        c = Mix(c, {255, 250, 245}, 0.85f);
        const int row = (y - static_cast<int>(kHeight * 0.86f)) / 36;
        if ((y % 36) > 12 && (y % 36) < 22 && ((x / 24 + row * 3 + seed) % 7) < 5 && x > 60 && x < kWidth - 60)
          c = ink;
      }
      uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
      p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 255.0f));
      p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 255.0f));
      p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 255.0f));
      p[3] = 255;
    }
  }
  return image;
}

/// A data folder holding the 20 pictures, drawn and written once for the run (and removed at its end);
/// null when they cannot be written.
const std::filesystem::path* PictureFolder() {
  static const std::filesystem::path* folder = []() -> const std::filesystem::path* {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("mo-gallery-bench-" + std::to_string(getpid()));
    engine::DataFolder::Set(path);
    engine::DataFolder::Ensure(nullptr);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    });
    for (int i = 0; i < kPictures; ++i) {
      std::optional<std::vector<uint8_t>> png = engine::EncodePng(DrawPicture(i));
      if (!png || !engine::WriteFileAtomically(DataManager::GalleryFile(i), *png)) return nullptr;
    }
    return &path;
  }();
  return folder;
}

/// An engine with the data holder over the picture folder and a catalogue of 20 levels.
struct GalleryRun {
  explicit GalleryRun(const std::filesystem::path& folder) {
    engine::Log::SetEnabled(false);
    engine::DataFolder::Set(folder);
    makeover::DataParamManager::ResetToStartValues();
    makeover::DataParamManager::createLevel.info.clear();
    for (int i = 1; i <= kPictures; ++i) makeover::DataParamManager::createLevel.info.push_back({i, i});
    eng = std::make_unique<engine::Engine>(engine::EngineConfig{});
    holder = engine::GameObject::Create("DataManager")
                 ->AddComponent<DataManager>(makeover::ContentTables{}, makeover::DataManagerSettings{});
  }
  ~GalleryRun() {
    eng.reset();
    makeover::DataParamManager::ResetToStartValues();
    engine::DataFolder::Set({});
    engine::Log::SetEnabled(true);
  }
  std::unique_ptr<engine::Engine> eng;
  DataManager* holder = nullptr;
};

bool AllIn(const std::vector<engine::SpritePtr>& list) {
  return list.size() == static_cast<std::size_t>(kPictures) &&
         std::all_of(list.begin(), list.end(), [](const engine::SpritePtr& s) { return s != nullptr; });
}

void BM_GalleryLoad_20(benchmark::State& state) {
  const std::filesystem::path* folder = PictureFolder();
  if (!folder) return state.SkipWithError("cannot write the pictures");
  GalleryRun run(*folder);
  DataManager* holder = run.holder;
  Clock::duration stall{};
  int frames = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    holder->CreatGalleryList();
    stall = std::max(stall, Clock::now() - start);
    Clock::time_point nextFrame = start + kFrame;
    frames = 0;
    while (holder->GalleryLoading()) {
      std::this_thread::sleep_until(nextFrame);
      nextFrame += kFrame;
      const Clock::time_point pump = Clock::now();
      holder->PumpGallery();
      stall = std::max(stall, Clock::now() - pump);
      ++frames;
    }
    if (!AllIn(holder->GetLstSpriteGallery())) return state.SkipWithError("a picture did not load");
    state.PauseTiming();
    holder->GetLstSpriteGallery().clear();  // a run loads the list once, into an empty one
    state.ResumeTiming();
  }
  state.counters["max_stall_ms"] = Ms(stall);
  state.counters["frames"] = frames;
}
BENCHMARK(BM_GalleryLoad_20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

void BM_GalleryLoadOnMainThread_20(benchmark::State& state) {
  const std::filesystem::path* folder = PictureFolder();
  if (!folder) return state.SkipWithError("cannot write the pictures");
  GalleryRun run(*folder);
  Clock::duration stall{}, longest{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    std::vector<engine::SpritePtr> list;
    for (int i = 0; i < kPictures; ++i) {
      const Clock::time_point one = Clock::now();
      list.push_back(engine::Sprites::LoadFile(DataManager::GalleryFile(i)));
      longest = std::max(longest, Clock::now() - one);
    }
    stall = std::max(stall, Clock::now() - start);
    if (!AllIn(list)) return state.SkipWithError("a picture did not load");
    state.PauseTiming();
    list.clear();
    state.ResumeTiming();
  }
  state.counters["max_stall_ms"] = Ms(stall);
  state.counters["per_picture_ms"] = Ms(longest);
}
BENCHMARK(BM_GalleryLoadOnMainThread_20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

void BM_GalleryPictureFirstDraw_914x1371(benchmark::State& state) {
  const engine::Image picture = DrawPicture(3);
  std::shared_ptr<engine::Texture> texture;
  for (auto _ : state) {
    state.PauseTiming();
    texture = engine::Texture::FromImage(picture);  // the last one goes here, outside the timing
    state.ResumeTiming();
    benchmark::DoNotOptimize(texture->Texels());
  }
}
BENCHMARK(BM_GalleryPictureFirstDraw_914x1371)->Unit(benchmark::kMillisecond);

}  // namespace
