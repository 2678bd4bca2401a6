// The fill loops on their own, on one thread: one large screen-aligned picture scaled up by 1.7, as
// the zoomed character's parts are, drawn bilinear into a 1080 × 1920 frame. The counter is the cost
// per pixel of the quad's area on screen (with `blob`, its transparent corners are skipped).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/render/raster.h"

namespace {

using namespace engine::raster;

// Drawn art: flat colour regions with one-texel soft edges; `blob` leaves the corners transparent.
struct Picture {
  int width = 640, height = 692;
  std::vector<uint32_t> texels;
  std::vector<int32_t> extents, runs;
  explicit Picture(bool blob) {
    texels.resize(static_cast<size_t>(width) * height);
    extents.resize(2 * static_cast<size_t>(height));
    runs.resize(2 * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        uint32_t c = ((x / 80 + y / 90) % 3 == 0)   ? 0xFFF2C4A8u
                     : ((x / 80 + y / 90) % 3 == 1) ? 0xFF8A5A3Cu
                                                    : 0xFFA6E3CFu;
        if (blob) {
          const float dx = (x - width / 2.0f) / (width / 2.0f), dy = (y - height / 2.0f) / (height / 2.0f);
          const float d = std::sqrt(dx * dx + dy * dy);
          if (d > 1) c = 0;
        }
        texels[static_cast<size_t>(y) * width + x] = c;
      }
      RowExtent(&texels[static_cast<size_t>(y) * width], width, extents[2 * y], extents[2 * y + 1]);
      RowOpaqueRun(&texels[static_cast<size_t>(y) * width], width, runs[2 * y], runs[2 * y + 1]);
    }
  }
};

void BM_Raster_UprightScaled(benchmark::State& state) {
  const bool blob = state.range(0) != 0;
  engine::raster::SetWideSpans(state.range(1) != 0);
  Picture picture(blob);
  std::vector<uint32_t> frame(1080u * 1920u, 0xFF202020u);
  Target target{frame.data(), 1080, 1080, 1920};
  const int w = 1088, h = 1176;
  Source source;
  source.texels = {picture.texels.data(), picture.width, picture.height, picture.extents.data(),
                   picture.runs.data()};
  source.du = static_cast<float>(picture.width);
  source.dv = static_cast<float>(picture.height);
  source.x1 = picture.width;
  source.y1 = picture.height;
  source.bilinear = true;
  // Pixel → unit square: x / w, y / h, the picture at (0, 300).
  engine::Affine2 unitFromPixel{1.0f / w, 0, 0, 1.0f / h, 0, -300.0f / h};
  const int previous = ThreadCount();
  SetThreadCount(1);
  CommandList list;
  for (auto _ : state) {
    list.AddQuad(unitFromPixel, {0, 0}, {1, 1}, source, engine::Color::White(), {0, 0, 1080, 1920});
    list.Flush(target);
    benchmark::DoNotOptimize(frame.data());
  }
  SetThreadCount(previous);
  SetWideSpans(true);
  state.counters["per_pixel"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1080 * h,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Raster_UprightScaled)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->ArgNames({"blob", "wide"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
