// Brush cost with the running scratched count against the same stamp followed by a full recount.
// The running count should cost the same on any mask size; the recount grows with the mask.

#include <benchmark/benchmark.h>

#include "platform/scratch/scratch_mask_data.h"

namespace {

using engine::ScratchMaskData;
using engine::ScratchMode;
using engine::Vec2;

// Walks the brush over the whole mask in fixed steps, erasing on one pass and painting back on the next,
// so most prints land on pixels that change.
class BrushWalk {
 public:
  explicit BrushWalk(int size) : size_(static_cast<float>(size)) {}
  Vec2 Next(ScratchMaskData& mask) {
    const Vec2 at = pos_;
    pos_.x += 37.3f;
    if (pos_.x >= size_) {
      pos_.x -= size_;
      pos_.y += 23.9f;
      if (pos_.y >= size_) {
        pos_.y -= size_;
        mask.SetMode(mask.Mode() == ScratchMode::Erase ? ScratchMode::Restore : ScratchMode::Erase);
      }
    }
    return at;
  }

 private:
  float size_;
  Vec2 pos_{5.5f, 7.25f};
};

template <bool kFullScan>
void StampAndRead(benchmark::State& state, float radius, float hardness) {
  const int size = static_cast<int>(state.range(0));
  ScratchMaskData mask(size, size);
  mask.SetBrushRadius(radius);
  mask.SetBrushHardness(hardness);
  BrushWalk walk(size);
  for (auto _ : state) {
    mask.Stamp(walk.Next(mask));
    float progress = kFullScan ? mask.FullScanProgress() : mask.Progress();
    benchmark::DoNotOptimize(progress);
    benchmark::ClobberMemory();
  }
}

// A 32-pixel brush: radius 16.
void BM_ScratchStamp_Incremental(benchmark::State& state) { StampAndRead<false>(state, 16.0f, 1.0f); }
void BM_ScratchStamp_FullScan(benchmark::State& state) { StampAndRead<true>(state, 16.0f, 1.0f); }
// The same print with its row spans worked four rows at a time, as before eight-row spans (AVX2).
void BM_ScratchStamp_IncrementalFourRowSpans(benchmark::State& state) {
  ScratchMaskData::SetAvx2Spans(false);
  StampAndRead<false>(state, 16.0f, 1.0f);
  ScratchMaskData::SetAvx2Spans(true);
}
// Radius 32, for scale.
void BM_ScratchStamp_IncrementalWide(benchmark::State& state) { StampAndRead<false>(state, 32.0f, 1.0f); }
void BM_ScratchStamp_FullScanWide(benchmark::State& state) { StampAndRead<true>(state, 32.0f, 1.0f); }
// The soft-edged brush goes pixel by pixel.
void BM_ScratchStamp_IncrementalSoft(benchmark::State& state) { StampAndRead<false>(state, 16.0f, 0.5f); }

// The recount alone, for reading the two above.
void BM_ScratchFullScanOnly(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  ScratchMaskData mask(size, size);
  for (auto _ : state) {
    float progress = mask.FullScanProgress();
    benchmark::DoNotOptimize(progress);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * size * size);
}

BENCHMARK(BM_ScratchStamp_Incremental)->Arg(256)->Arg(1024);
BENCHMARK(BM_ScratchStamp_FullScan)->Arg(256)->Arg(1024);
BENCHMARK(BM_ScratchStamp_IncrementalFourRowSpans)->Arg(256)->Arg(1024);
BENCHMARK(BM_ScratchStamp_IncrementalWide)->Arg(256)->Arg(1024);
BENCHMARK(BM_ScratchStamp_FullScanWide)->Arg(256)->Arg(1024);
BENCHMARK(BM_ScratchStamp_IncrementalSoft)->Arg(256)->Arg(1024);
BENCHMARK(BM_ScratchFullScanOnly)->Arg(256)->Arg(1024);

}  // namespace
