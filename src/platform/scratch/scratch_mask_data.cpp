#include "platform/scratch/scratch_mask_data.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/log.h"

namespace engine {
namespace {

// 16 bytes in one register, as the vector extension of both compilers we build with (gcc and clang)
// lowers it: SSE2 on x86-64, NEON on arm64.
using Bytes16 = uint8_t __attribute__((vector_size(16)));
constexpr int kVectorBytes = 16;

Bytes16 Load16(const uint8_t* p) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void Store16(uint8_t* p, Bytes16 v) { std::memcpy(p, &v, sizeof v); }

using SignedBytes16 = int8_t __attribute__((vector_size(16)));

// The sum of the 16 bytes of v.
int64_t SumBytes(Bytes16 v) {
  uint64_t half[2];
  std::memcpy(half, &v, sizeof half);
  uint64_t sum = (half[0] & 0x00FF00FF00FF00FFull) + ((half[0] >> 8) & 0x00FF00FF00FF00FFull) +
                 (half[1] & 0x00FF00FF00FF00FFull) + ((half[1] >> 8) & 0x00FF00FF00FF00FFull);
  sum = (sum & 0x0000FFFF0000FFFFull) + ((sum >> 16) & 0x0000FFFF0000FFFFull);
  return static_cast<int64_t>((sum & 0xFFFFFFFFull) + (sum >> 32));
}

// One vector of a hard print row: the pixels under `span` go to 0 (Erase) or 255 (Restore), and each lane
// of `turned` counts one more for a counted pixel whose top bit that changes. Lanes outside the span are
// written back as they were.
template <bool kErase, bool kShaped>
void HardVector(uint8_t* cov, const uint8_t* shape, const uint8_t* span16, Bytes16& turned) {
  const Bytes16 span = Load16(span16);
  const Bytes16 old = Load16(cov);
  Bytes16 flips = (kErase ? old : ~old) & span;
  if constexpr (kShaped) flips &= Load16(shape);
  turned -= reinterpret_cast<Bytes16>(reinterpret_cast<SignedBytes16>(flips) < 0);
  Store16(cov, kErase ? (old & ~span) : (old | span));
}

struct PrintRows {
  int y0 = 0;
  const int* x0 = nullptr;  // per row: the first pixel and how many (0 for an empty row)
  const int* n = nullptr;
  int count = 0;
};

// The rows of a hard print; returns how many counted pixels it turned over. Every row runs the same number
// of vectors (enough for the widest row; a constant for the common narrow brushes), so no row's loop ends
// at a new place for the branch predictor to miss, and an empty row simply changes nothing. The lanes past
// a row's end are written back unchanged, over the next row or the padding. `spanEnd` is the end of a run
// of 0xFF bytes followed by zeros, so the 16 bytes at spanEnd - n + k are the lanes of pixels k..k+15 of a
// row of n.
template <bool kErase, bool kShaped, int kVectors>
int64_t HardPrint(uint8_t* cov, const uint8_t* shape, const uint8_t* spanEnd, size_t stride,
                  const PrintRows& rows, int vectors) {
  auto row = [&](int i, int firstVector, int endVector, Bytes16& lanes) {
    const size_t at = static_cast<size_t>(rows.y0 + i) * stride + static_cast<size_t>(rows.x0[i]);
    const uint8_t* span = spanEnd - rows.n[i];
    for (int j = firstVector; j < endVector; ++j) {
      const size_t offset = at + static_cast<size_t>(j) * kVectorBytes;
      HardVector<kErase, kShaped>(cov + offset, kShaped ? shape + offset : nullptr,
                                  span + static_cast<size_t>(j) * kVectorBytes, lanes);
    }
  };
  int64_t turned = 0;
  if constexpr (kVectors > 0) {
    // A lane gains at most one a vector: empty the lanes before 255 of them.
    constexpr int kRowsPerEmptying = 255 / kVectors;
    for (int start = 0; start < rows.count; start += kRowsPerEmptying) {
      const int end = std::min(rows.count, start + kRowsPerEmptying);
      Bytes16 lanes{};
      for (int i = start; i < end; ++i) row(i, 0, kVectors, lanes);
      turned += SumBytes(lanes);
    }
  } else {
    for (int i = 0; i < rows.count; ++i) {
      for (int j = 0; j < vectors; j += 255) {
        Bytes16 lanes{};
        row(i, j, std::min(vectors, j + 255), lanes);
        turned += SumBytes(lanes);
      }
    }
  }
  return turned;
}

template <bool kErase, bool kShaped>
int64_t HardPrintAnyWidth(uint8_t* cov, const uint8_t* shape, const uint8_t* spanEnd, size_t stride,
                          const PrintRows& rows, int vectors) {
  switch (vectors) {
    case 1:
      return HardPrint<kErase, kShaped, 1>(cov, shape, spanEnd, stride, rows, vectors);
    case 2:
      return HardPrint<kErase, kShaped, 2>(cov, shape, spanEnd, stride, rows, vectors);
    case 3:
      return HardPrint<kErase, kShaped, 3>(cov, shape, spanEnd, stride, rows, vectors);
    case 4:
      return HardPrint<kErase, kShaped, 4>(cov, shape, spanEnd, stride, rows, vectors);
    default:
      return HardPrint<kErase, kShaped, 0>(cov, shape, spanEnd, stride, rows, vectors);
  }
}

// 0xFF in the lanes of the 16 pixels at p whose top bit is set (surface present) and, when shaped, that
// count.
template <bool kShaped>
Bytes16 PresentLanes(const uint8_t* p, const uint8_t* shape, size_t i) {
  Bytes16 v = Load16(p + i);
  if constexpr (kShaped) v &= Load16(shape + i);
  return reinterpret_cast<Bytes16>(reinterpret_cast<SignedBytes16>(v) < 0);
}

// Pixels with the top bit set, counted only where the shape is 0xFF when shaped: the whole-mask recount.
// Four independent byte-lane counters, each emptied before it can overflow.
template <bool kShaped>
int64_t CountPresent(const uint8_t* p, const uint8_t* shape, size_t n) {
  constexpr size_t kStep = 4 * kVectorBytes;
  constexpr size_t kMaxRounds = 255;
  int64_t total = 0;
  size_t i = 0;
  while (n - i >= kStep) {
    const size_t end = i + std::min((n - i) / kStep, kMaxRounds) * kStep;
    Bytes16 a{}, b{}, c{}, d{};
    for (; i < end; i += kStep) {
      a -= PresentLanes<kShaped>(p, shape, i);
      b -= PresentLanes<kShaped>(p, shape, i + 16);
      c -= PresentLanes<kShaped>(p, shape, i + 32);
      d -= PresentLanes<kShaped>(p, shape, i + 48);
    }
    total += SumBytes(a) + SumBytes(b) + SumBytes(c) + SumBytes(d);
  }
  for (; i < n; ++i) total += (kShaped ? (p[i] & shape[i]) : p[i]) >> 7;
  return total;
}

// 1 / sqrt(t) for t > 0 within 5e-6 of it (a brush edge that far off is as good as exact), in plain
// arithmetic: unlike std::sqrt, which may have to set errno, the compiler can run it over four rows at once.
float InverseSqrt(float t) {
  float y = std::bit_cast<float>(0x5F375A86u - (std::bit_cast<uint32_t>(t) >> 1));
  y *= 1.5f - 0.5f * t * y * y;
  y *= 1.5f - 0.5f * t * y * y;
  return y;
}

// One row of a soft print: each pixel takes the stronger of brush and itself rather than a sum, which
// keeps the overlapping prints of one drag even. Returns the change in the scratched count.
template <bool kErase, bool kShaped>
int64_t SoftRow(uint8_t* row, const uint8_t* shapeRow, const int* brush, int n) {
  int64_t delta = 0;
  for (int i = 0; i < n; ++i) {
    const int old = row[i];
    const int now = kErase ? std::min(old, 255 - brush[i]) : std::max(old, brush[i]);
    row[i] = static_cast<uint8_t>(now);
    const int turned = (old >> 7) - (now >> 7);
    delta += kShaped ? (turned & -(shapeRow[i] >> 7)) : turned;
  }
  return delta;
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Rounding of values already held within int range; plain casts keep the row loop free of library calls.
int CeilToInt(float v) {
  const int t = static_cast<int>(v);
  return t + (static_cast<float>(t) < v);
}

int FloorToInt(float v) {
  const int t = static_cast<int>(v);
  return t - (static_cast<float>(t) > v);
}

// The row spans of a print: each row's rest (1 - v², 0 outside the ellipse), then its first pixel and
// pixel count; returns the widest count. rest * (1 / sqrt(rest)) = sqrt(rest), and 0 at the tips, where
// the nudge keeps the root finite. Both ends are held within the mask before rounding, so the roundings
// stay in range. Plain arithmetic without fused multiply-adds: the eight-wide copy (AVX2) below gives
// the same bits as the four-wide one.
[[gnu::always_inline]] inline int SpanRowsBody(float firstV, float invRy, float rx, float cx, float w, int rows,
                                               float* __restrict rests, int* __restrict firsts,
                                               int* __restrict counts) {
  for (int i = 0; i < rows; ++i) {
    const float v = firstV + static_cast<float>(i) * invRy;
    const float rest = 1.0f - v * v;
    rests[i] = rest > 0.0f ? rest : 0.0f;
  }
  int widest = 0;
  for (int i = 0; i < rows; ++i) {
    const float half = rx * rests[i] * InverseSqrt(rests[i] + 1e-30f);
    const int x0 = CeilToInt(std::clamp(cx - half, 0.0f, w));
    const int x1 = FloorToInt(std::clamp(cx + half, -1.0f, w - 1.0f)) + 1;
    firsts[i] = x0;
    counts[i] = std::max(x1 - x0, 0);
    widest = std::max(widest, counts[i]);
  }
  return widest;
}

int SpanRows(float firstV, float invRy, float rx, float cx, float w, int rows, float* rests, int* firsts,
             int* counts) {
  return SpanRowsBody(firstV, invRy, rx, cx, w, rows, rests, firsts, counts);
}

std::atomic<bool> gAvx2SpansAllowed{true};

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
[[gnu::target("avx2")]] int SpanRowsAvx2(float firstV, float invRy, float rx, float cx, float w, int rows,
                                         float* rests, int* firsts, int* counts) {
  return SpanRowsBody(firstV, invRy, rx, cx, w, rows, rests, firsts, counts);
}
bool SpansAvx2() {
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has && gAvx2SpansAllowed.load(std::memory_order_relaxed);
}
#else
int SpanRowsAvx2(float firstV, float invRy, float rx, float cx, float w, int rows, float* rests, int* firsts,
                 int* counts) {
  return SpanRows(firstV, invRy, rx, cx, w, rows, rests, firsts, counts);
}
bool SpansAvx2() { return false; }
#endif

// Clips the segment a..b to the box [lo, hi]; false when none of it is inside.
bool ClipSegment(Vec2& a, Vec2& b, Vec2 lo, Vec2 hi) {
  float t0 = 0.0f, t1 = 1.0f;
  const Vec2 d = b - a;
  const float p[4] = {-d.x, d.x, -d.y, d.y};
  const float q[4] = {a.x - lo.x, hi.x - a.x, a.y - lo.y, hi.y - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0f) {
      if (q[i] < 0.0f) return false;
      continue;
    }
    const float t = q[i] / p[i];
    if (p[i] < 0.0f) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  const Vec2 start = a;
  a = start + d * t0;
  b = start + d * t1;
  return true;
}

}  // namespace

ScratchMaskData::ScratchMaskData(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    Log::Error("scratch mask: size " + std::to_string(width) + "x" + std::to_string(height) +
               " is out of range (1.." + std::to_string(kMaxSide) + " a side); the mask is left empty");
    width = height = 0;
  }
  width_ = width;
  height_ = height;
  pixelCount_ = static_cast<size_t>(width) * static_cast<size_t>(height);
  coverage_.assign(pixelCount_ + Padding(), 255);
  spanMask_.assign(2 * static_cast<size_t>(width_) + 2 * kVectorBytes, 0);
  std::fill_n(spanMask_.begin(), width_, uint8_t{0xFF});
  counted_ = static_cast<int64_t>(pixelCount_);
  MarkDirty(0, height_ - 1);  // the texture starts empty
}

void ScratchMaskData::SetBrushRadius(float radius) {
  if (!std::isfinite(radius) || radius < 0.0f) {
    Log::Error("scratch mask: brush radius " + std::to_string(radius) + " refused; keeping " +
               std::to_string(radius_));
    return;
  }
  radius_ = radius;
}

void ScratchMaskData::SetBrushScale(Vec2 scale) {
  if (!Finite(scale)) {
    Log::Error("scratch mask: brush scale is not a finite number; keeping the last one");
    return;
  }
  scale_ = scale;
}

void ScratchMaskData::SetBrushHardness(float hardness) {
  if (std::isnan(hardness)) {
    Log::Error("scratch mask: brush hardness is not a number; keeping the last one");
    return;
  }
  hardness_ = Clamp01(hardness);
}

bool ScratchMaskData::ValidPosition(Vec2 p) {
  if (Finite(p)) return true;
  // Once per mask: a broken brush position would otherwise log every frame of a drag.
  if (!warnedPosition_) {
    Log::Error("scratch mask: brush position is not a finite number; stamp skipped");
    warnedPosition_ = true;
  }
  return false;
}

void ScratchMaskData::Stamp(Vec2 maskPos) {
  if (!ValidPosition(maskPos)) return;
  StampAt(maskPos);
  UpdateCompleted();
}

Vec2 ScratchMaskData::BrushRadii() const {
  // Anything wider than this already covers every mask; the cap keeps the span arithmetic finite.
  constexpr float kLargest = 4.0f * kMaxSide;
  return {std::min(radius_ * std::fabs(scale_.x), kLargest),
          std::min(radius_ * std::fabs(scale_.y), kLargest)};
}

void ScratchMaskData::StampLine(Vec2 from, Vec2 to) {
  if (!ValidPosition(from) || !ValidPosition(to)) return;
  const auto [rx, ry] = BrushRadii();
  if (!(rx > 0.0f && ry > 0.0f) || pixelCount_ == 0) return;
  // Prints wholly off the mask change nothing, so only the part of the line near it is walked; this also
  // bounds the number of prints however far apart the two ends are.
  const Vec2 lo{-rx - 1.0f, -ry - 1.0f};
  const Vec2 hi{static_cast<float>(width_) + rx + 1.0f, static_cast<float>(height_) + ry + 1.0f};
  if (!ClipSegment(from, to, lo, hi)) return;
  const float spacing = std::max(0.25f * std::min(rx, ry), 0.25f);
  const int steps = static_cast<int>(std::ceil(Distance(from, to) / spacing));
  for (int k = 0; k <= steps; ++k) {
    const float t = steps == 0 ? 0.0f : static_cast<float>(k) / static_cast<float>(steps);
    StampAt(from + (to - from) * t);
  }
  UpdateCompleted();
}

void ScratchMaskData::SetAvx2Spans(bool allowed) { gAvx2SpansAllowed.store(allowed, std::memory_order_relaxed); }

void ScratchMaskData::StampAt(Vec2 c) {
  const Vec2 r = BrushRadii();
  if (!(r.x > 0.0f && r.y > 0.0f) || pixelCount_ == 0) return;
  // Pixel (x, y) is covered when its centre (x + 0.5, y + 0.5) lies inside the ellipse. Bounds are held
  // just outside the mask before rounding, so far-off positions cannot overflow.
  const float w = static_cast<float>(width_);
  const float h = static_cast<float>(height_);
  const int y0 = std::max(CeilToInt(std::clamp(c.y - r.y - 0.5f, -1.0f, h)), 0);
  const int y1 = std::min(FloorToInt(std::clamp(c.y + r.y - 0.5f, -1.0f, h)), height_ - 1);
  if (y0 > y1) return;

  // All row spans first, then the pixels: the span arithmetic is a long chain of float latency, and kept
  // apart from the pixel loops it runs as plain loops over arrays that the compiler can widen. The arrays
  // are worked in whole groups of eight rows (the spare rows are computed and ignored).
  const int rows = y1 - y0 + 1;
  const int rowsInGroups = (rows + 7) & ~7;
  if (spanRest_.size() < static_cast<size_t>(rowsInGroups)) {
    spanRest_.resize(static_cast<size_t>(rowsInGroups));
    spanX0_.resize(static_cast<size_t>(rowsInGroups));
    spanN_.resize(static_cast<size_t>(rowsInGroups));
  }
  const float invRy = 1.0f / r.y;
  const float firstV = (static_cast<float>(y0) + 0.5f - c.y) * invRy;
  float* rests = spanRest_.data();
  int* firsts = spanX0_.data();
  int* counts = spanN_.data();
  const int widest = SpansAvx2() ? SpanRowsAvx2(firstV, invRy, r.x, c.x - 0.5f, w, rowsInGroups, rests, firsts, counts)
                                 : SpanRows(firstV, invRy, r.x, c.x - 0.5f, w, rowsInGroups, rests, firsts, counts);
  // Only the real rows decide where the print starts and ends (a spare row may come out with one pixel).
  int first = 0, last = rows - 1;
  while (first < rows && counts[first] == 0) ++first;
  if (first == rows) return;
  while (counts[last] == 0) --last;
  MarkDirty(y0 + first, y0 + last);

  const bool shaped = !shape_.empty();
  if (hardness_ < 1.0f) {
    for (int i = first; i <= last; ++i) {
      const int y = y0 + i;
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_);
      StampRowSoft(coverage_.data() + at, shaped ? shape_.data() + at : nullptr, y, firsts[i],
                   firsts[i] + counts[i], c, r);
    }
    return;
  }

  const PrintRows print{y0 + first, firsts + first, counts + first, last - first + 1};
  const int vectors = (widest + kVectorBytes - 1) / kVectorBytes;
  const size_t stride = static_cast<size_t>(width_);
  uint8_t* cov = coverage_.data();
  const uint8_t* shape = shaped ? shape_.data() : nullptr;
  const uint8_t* spanEnd = spanMask_.data() + width_;
  if (mode_ == ScratchMode::Erase) {
    scratched_ += shaped ? HardPrintAnyWidth<true, true>(cov, shape, spanEnd, stride, print, vectors)
                         : HardPrintAnyWidth<true, false>(cov, shape, spanEnd, stride, print, vectors);
  } else {
    scratched_ -= shaped ? HardPrintAnyWidth<false, true>(cov, shape, spanEnd, stride, print, vectors)
                         : HardPrintAnyWidth<false, false>(cov, shape, spanEnd, stride, print, vectors);
  }
}

// The soft edge needs each pixel's own distance from the centre. Worked as three plain loops (strength,
// brush byte, pixels) because each alone is simple enough for the compiler to widen.
void ScratchMaskData::StampRowSoft(uint8_t* row, const uint8_t* shapeRow, int y, int x0, int x1, Vec2 c,
                                   Vec2 r) {
  const int n = x1 - x0;
  if (n <= 0) return;
  if (softStrength_.size() < static_cast<size_t>(n)) {
    softStrength_.resize(static_cast<size_t>(n));
    softBrush_.resize(static_cast<size_t>(n));
  }
  // A fade narrower than a thousandth of the radius is as good as hard, and keeps the strengths small.
  const float invFade = 1.0f / std::max(1.0f - hardness_, 1e-3f);
  const float du = 1.0f / r.x;
  const float u0 = (static_cast<float>(x0) + 0.5f - c.x) * du;
  const float v = (static_cast<float>(y) + 0.5f - c.y) / r.y;
  const float v2 = v * v;
  float* strength = softStrength_.data();
  int* brush = softBrush_.data();
  for (int i = 0; i < n; ++i) {
    const float u = u0 + static_cast<float>(i) * du;
    const float d2 = u * u + v2;
    const float s = (1.0f - d2 * InverseSqrt(d2 + 1e-30f)) * invFade;  // 1 - distance, over the fade
    strength[i] = s < 1.0f ? s : 1.0f;
  }
  for (int i = 0; i < n; ++i) {
    const int b = static_cast<int>(strength[i] * 255.0f + 0.5f);
    brush[i] = b > 0 ? b : 0;
  }
  uint8_t* pixels = row + x0;
  const bool erase = mode_ == ScratchMode::Erase;
  if (shapeRow == nullptr) {
    scratched_ += erase ? SoftRow<true, false>(pixels, nullptr, brush, n)
                        : SoftRow<false, false>(pixels, nullptr, brush, n);
  } else {
    const uint8_t* shape = shapeRow + x0;
    scratched_ +=
        erase ? SoftRow<true, true>(pixels, shape, brush, n) : SoftRow<false, true>(pixels, shape, brush, n);
  }
}

void ScratchMaskData::Fill() {
  std::memset(coverage_.data(), 0, pixelCount_);
  scratched_ = counted_;
  MarkDirty(0, height_ - 1);
}

void ScratchMaskData::Clear() {
  std::memset(coverage_.data(), 255, pixelCount_);
  scratched_ = 0;
  MarkDirty(0, height_ - 1);
}

bool ScratchMaskData::SetShape(std::span<const uint8_t> alpha, uint8_t threshold) {
  if (alpha.size() != pixelCount_) {
    Log::Error("scratch mask: shape has " + std::to_string(alpha.size()) + " bytes for a " +
               std::to_string(width_) + "x" + std::to_string(height_) + " mask; every pixel counts");
    ClearShape();
    return false;
  }
  return BuildShape(alpha, 1, 0, threshold);
}

bool ScratchMaskData::SetShapeFromRgba(std::span<const uint8_t> rgba, uint8_t threshold) {
  if (rgba.size() != pixelCount_ * 4) {
    Log::Error("scratch mask: shape has " + std::to_string(rgba.size()) + " RGBA bytes for a " +
               std::to_string(width_) + "x" + std::to_string(height_) + " mask; every pixel counts");
    ClearShape();
    return false;
  }
  return BuildShape(rgba, 4, 3, threshold);
}

// Reads one alpha byte a pixel: bytes[i * step + offset].
bool ScratchMaskData::BuildShape(std::span<const uint8_t> bytes, size_t step, size_t offset,
                                 uint8_t threshold) {
  std::vector<uint8_t> shape(pixelCount_ + Padding(), 0);
  int64_t counted = 0;
  for (size_t i = 0; i < pixelCount_; ++i) {
    const bool counts = bytes[i * step + offset] > threshold;
    shape[i] = counts ? 0xFF : 0;
    counted += counts;
  }
  if (counted == 0 && pixelCount_ > 0) {
    // An area that nothing of could count would never finish and would divide by zero further up.
    Log::Error("scratch mask: no shape pixel has alpha above " + std::to_string(threshold) +
               "; every pixel counts");
    ClearShape();
    return false;
  }
  if (counted == static_cast<int64_t>(pixelCount_)) {
    ClearShape();  // the same as no shape, and the faster path
    return true;
  }
  shape_ = std::move(shape);
  counted_ = counted;
  Recompute();
  return true;
}

void ScratchMaskData::ClearShape() {
  shape_.clear();
  counted_ = static_cast<int64_t>(pixelCount_);
  Recompute();
}

int64_t ScratchMaskData::CountScratched() const {
  const int64_t present = shape_.empty() ? CountPresent<false>(coverage_.data(), nullptr, pixelCount_)
                                         : CountPresent<true>(coverage_.data(), shape_.data(), pixelCount_);
  return counted_ - present;
}

float ScratchMaskData::Progress() const {
  if (counted_ == 0) return 0.0f;
  return static_cast<float>(static_cast<double>(scratched_) / static_cast<double>(counted_));
}

void ScratchMaskData::Recompute() { scratched_ = CountScratched(); }

float ScratchMaskData::FullScanProgress() const {
  if (counted_ == 0) return 0.0f;
  return static_cast<float>(static_cast<double>(CountScratched()) / static_cast<double>(counted_));
}

void ScratchMaskData::SetMaxFinish(float maxFinish) {
  if (!std::isfinite(maxFinish)) {
    Log::Error("scratch mask: maxFinish is not a finite number; keeping " + std::to_string(maxFinish_));
    return;
  }
  maxFinish_ = maxFinish;
}

float ScratchMaskData::Completion() const { return static_cast<float>(ExactCompletion()); }

double ScratchMaskData::ExactCompletion() const {
  // Nothing to do counts as done, and keeps the division safe.
  if (maxFinish_ <= 0.0f) return 1.0;
  const double max = maxFinish_;
  const double progress =
      counted_ == 0 ? 0.0 : static_cast<double>(scratched_) / static_cast<double>(counted_);
  const double done = mode_ == ScratchMode::Erase ? progress / max : (max - progress) / max;
  return std::clamp(done, 0.0, 1.0);
}

void ScratchMaskData::UpdateCompleted() {
  // ExactCompletion() >= 1 - slack without its divisions, as this runs after every print. The slack
  // absorbs maxFinish having been rounded to a float from a reported progress.
  constexpr double kSlack = 1e-7;
  if (completed_) return;
  if (maxFinish_ <= 0.0f) {
    completed_ = true;
    return;
  }
  const double full = static_cast<double>(maxFinish_) * static_cast<double>(counted_);
  const double scratched = static_cast<double>(scratched_);
  completed_ = mode_ == ScratchMode::Erase ? scratched >= (1.0 - kSlack) * full : scratched <= kSlack * full;
}

void ScratchMaskData::MarkDirty(int first, int last) {
  if (last < first) return;
  if (dirtyLast_ < dirtyFirst_) {
    dirtyFirst_ = first;
    dirtyLast_ = last;
  } else {
    dirtyFirst_ = std::min(dirtyFirst_, first);
    dirtyLast_ = std::max(dirtyLast_, last);
  }
}

std::optional<RowRange> ScratchMaskData::TakeDirtyRows() {
  if (dirtyLast_ < dirtyFirst_) return std::nullopt;
  const RowRange rows{dirtyFirst_, dirtyLast_ - dirtyFirst_ + 1};
  dirtyFirst_ = 0;
  dirtyLast_ = -1;
  return rows;
}

}  // namespace engine
