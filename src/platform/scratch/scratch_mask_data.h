#pragma once
// The CPU side of a scratch area: an 8-bit coverage mask of the surface (255 = surface present, 0 = gone),
// a round brush that erases or paints it back, and a scratched count kept up to date by the brush itself,
// so the progress costs nothing to read and a stamp costs only what the brush covers.
//
// "Scratched" always means the surface is gone from a pixel (coverage below one half), in both modes:
// the progress is 0 while the surface is whole and 1 when all of it is scratched away. An Erase brush
// raises it; a Restore brush paints the surface back and lowers it.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/math.h"

namespace engine {

enum class ScratchMode { Erase, Restore };

/// Rows [first, first + count) of the mask.
struct RowRange {
  int first = 0;
  int count = 0;
  constexpr bool operator==(const RowRange&) const = default;
};

class ScratchMaskData {
 public:
  /// Larger sides are refused (an empty mask and a log line): they would only come from broken data.
  static constexpr int kMaxSide = 8192;
  /// A pixel is scratched while its coverage is below this (the top bit clear).
  static constexpr uint8_t kScratchedBelow = 128;
  /// Shape pixels whose alpha is above this count towards the progress.
  static constexpr uint8_t kDefaultShapeThreshold = 127;

  /// A width × height mask with the surface whole (progress 0); every pixel counts.
  ScratchMaskData(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  /// Erase: the brush removes the surface. Restore: the brush paints it back.
  void SetMode(ScratchMode mode) { mode_ = mode; }
  ScratchMode Mode() const { return mode_; }

  /// Brush radius in mask pixels, before the brush scale.
  void SetBrushRadius(float radius);
  float BrushRadius() const { return radius_; }
  /// Per-axis factor on the radius (an uneven scale gives an elliptic brush).
  void SetBrushScale(Vec2 scale);
  Vec2 BrushScale() const { return scale_; }
  /// 1 = hard edge (the default); below 1 the brush fades out over the outer (1 - hardness) of its radius
  /// (at least a thousandth of it).
  void SetBrushHardness(float hardness);
  float BrushHardness() const { return hardness_; }

  /// One brush print centred at a point in mask pixels (x right, y down; pixel centres at +0.5).
  void Stamp(Vec2 maskPos);
  /// Whether a print's row spans may be worked eight rows at a time where the processor has AVX2 (the
  /// default; the same bits as four at a time). For tests and benchmarks.
  static void SetAvx2Spans(bool allowed);
  /// Prints along a segment at most a quarter radius apart, so a fast drag leaves no gaps.
  void StampLine(Vec2 from, Vec2 to);

  /// The whole surface scratched away at once: progress 1.
  void Fill();
  /// Nothing scratched: the surface whole again, progress 0.
  void Clear();

  /// Only pixels whose shape alpha is above the threshold count (usually the surface sprite's alpha,
  /// width × height bytes). A wrong size, or a shape where nothing would count, is refused with a log line
  /// and every pixel counts. Returns whether the shape was taken.
  bool SetShape(std::span<const uint8_t> alpha, uint8_t threshold = kDefaultShapeThreshold);
  /// The same from RGBA pixels (4 bytes each, alpha last, row stride = 4 × width).
  bool SetShapeFromRgba(std::span<const uint8_t> rgba, uint8_t threshold = kDefaultShapeThreshold);
  /// Every pixel counts again.
  void ClearShape();
  /// How many pixels count towards the progress.
  int64_t CountedPixels() const { return counted_; }

  /// The scratched share of the counted pixels, 0..1, kept by the brush (no scan).
  float Progress() const;
  /// Counts the scratched pixels again from the mask.
  void Recompute();
  /// The progress counted from scratch over the whole mask (the check on the running count).
  float FullScanProgress() const;

  /// The progress that counts as complete for this mask (written by its area; 1 by default).
  void SetMaxFinish(float maxFinish);
  float MaxFinish() const { return maxFinish_; }
  /// The share of the mode's work done, 0..1: Erase progress / maxFinish; Restore (maxFinish - progress) /
  /// maxFinish, since a Restore mask starts at its maximum and is painted back towards 0.
  float Completion() const;
  /// Set by the brush when Completion() reaches 1 and kept until ResetCompleted(); Fill, Clear and
  /// Recompute leave it alone.
  bool Completed() const { return completed_; }
  void ResetCompleted() { completed_ = false; }

  /// Coverage bytes, row stride = width: the alpha the surface is drawn with.
  std::span<const uint8_t> Pixels() const { return {coverage_.data(), pixelCount_}; }
  /// Rows the brush, Fill or Clear touched since the last call (all of them on a new mask; nothing when
  /// none), and forgets them.
  std::optional<RowRange> TakeDirtyRows();

 private:
  Vec2 BrushRadii() const;
  void StampAt(Vec2 c);
  void StampRowSoft(uint8_t* row, const uint8_t* shapeRow, int y, int x0, int x1, Vec2 c, Vec2 r);
  bool BuildShape(std::span<const uint8_t> bytes, size_t step, size_t offset, uint8_t threshold);
  double ExactCompletion() const;
  int64_t CountScratched() const;
  void MarkDirty(int first, int last);
  void UpdateCompleted();
  bool ValidPosition(Vec2 p);

  int width_ = 0;
  int height_ = 0;
  size_t pixelCount_ = 0;
  // Both buffers run a row and a little past the last pixel, so the print loops may read and write back
  // whole vectors past the end of a span.
  size_t Padding() const { return static_cast<size_t>(width_) + 32; }
  std::vector<uint8_t> coverage_;
  std::vector<uint8_t> shape_;  // 0xFF where a pixel counts, 0 elsewhere; empty when all count
  int64_t counted_ = 0;
  // Per row of the print being made: 1 - v² (v its height from the centre over the vertical radius), then
  // its first pixel and pixel count.
  std::vector<float> spanRest_;
  std::vector<int> spanX0_;
  std::vector<int> spanN_;
  // Per pixel of the soft print row being made: its strength, then its brush byte.
  std::vector<float> softStrength_;
  std::vector<int> softBrush_;
  // A width of 0xFF bytes then zeros: where a print row reads the lane masks of its span.
  std::vector<uint8_t> spanMask_;
  int64_t scratched_ = 0;

  ScratchMode mode_ = ScratchMode::Erase;
  float radius_ = 16.0f;
  Vec2 scale_{1.0f, 1.0f};
  float hardness_ = 1.0f;

  int dirtyFirst_ = 0;
  int dirtyLast_ = -1;

  float maxFinish_ = 1.0f;
  bool completed_ = false;
  bool warnedPosition_ = false;
};

}  // namespace engine
