#pragma once
// Our own fill loops for textured and solid quads, straight into the frame's pixels.
//
// SDL's software renderer costs far too much for a phone-sized frame: its scaled, filtered copies run
// at several nanoseconds a pixel on one core and its triangles at about 30. The draw context records
// quads as commands instead, and a flush runs them over bands of rows on worker threads: every band
// runs every command in order, so the result is the same as drawing them one after another, and a
// pixel never depends on how the frame was split.
//
// Texels are premultiplied ARGB words (Texture keeps that copy beside its RGBA pixels), which makes
// the bilinear filter exact at transparent edges and the blend one multiply per channel pair.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"

namespace engine::raster {

/// A frame of ARGB8888 pixels, rows top down.
struct Target {
  uint32_t* pixels = nullptr;
  int pitch = 0;  ///< in pixels
  int width = 0, height = 0;
};

/// Premultiplied ARGB texels, rows top down, with each row's visible extent: the texels of row y that
/// are not wholly transparent lie in [extents[2y], extents[2y + 1]) (an empty row has begin ≥ end).
struct Texels {
  const uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  const int32_t* extents = nullptr;  ///< null: every texel may be visible
  /// The longest run of opaque texels of row y: [opaqueRuns[2y], opaqueRuns[2y + 1]); null: none known.
  const int32_t* opaqueRuns = nullptr;
  /// Which picture these are (unique in the run) and which state of its pixels: a quad drawn again from
  /// the same id and version with the same transform may reuse what it drew before. Id 0: never reused.
  uint64_t id = 0, version = 0;
};

/// The texture part to show: texel coordinates at unit (0, 0) and their change over the unit square,
/// clamped to [x0, x1) × [y0, y1) (so filtering and rounding never read outside the source rectangle).
struct Source {
  Texels texels;  ///< no pixels: a solid quad
  float u0 = 0, v0 = 0, du = 0, dv = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool bilinear = false;
};

/// A clip rectangle in frame pixels: [x0, x1) × [y0, y1).
struct Clip {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

/// One recorded drawing operation.
struct Command {
  enum class Kind : uint8_t { Quad, Clear };
  Kind kind = Kind::Quad;
  Affine2 unitFromPixel;  ///< top-down pixel coordinates → the quad's unit square
  Vec2 f0, f1;            ///< the part of the unit square shown
  Source source;
  Color color = Color::White();           ///< tint (quads) or the colour written (clears)
  Clip clip;                              ///< already inside the frame
  int rowBegin = 0, rowEnd = 0;           ///< the rows it can touch
  std::shared_ptr<const void> keepAlive;  ///< the texture, alive until the command has run
};

/// Commands waiting for a flush, in drawing order.
class CommandList {
 public:
  /// Records a quad: the pixels whose centres `unitFromPixel` maps into [f0, f1) of the unit square,
  /// sampled from `source` (nearest or bilinear), tinted by `color`, blended over the frame. Nothing is
  /// recorded for an empty clip, a transparent tint or a quad outside the clip.
  void AddQuad(const Affine2& unitFromPixel, Vec2 f0, Vec2 f1, const Source& source, Color color, Clip clip,
               std::shared_ptr<const void> keepAlive = nullptr);
  /// Records writing `color` over the clip (no blending).
  void AddClear(Color color, Clip clip);

  bool empty() const { return commands_.empty(); }
  size_t size() const { return commands_.size(); }
  /// Runs every command into the target, on the worker threads when there is enough to share, then
  /// forgets them.
  void Flush(const Target& target);
  void Clear() { commands_.clear(); }

 private:
  std::vector<Command> commands_;
  double area_ = 0;  ///< pixels the commands may touch, to decide whether threads pay
};

/// How many threads share a flush, the calling one included (default: the machine's cores, at most 8).
/// 1 runs everything on the caller. Returns the count in force.
int SetThreadCount(int count);
int ThreadCount();

/// Straight-alpha RGBA bytes → premultiplied ARGB words, `count` pixels.
void Premultiply(const uint8_t* rgba, uint32_t* argb, size_t count);
/// The visible extent [begin, end) of one row of premultiplied texels (begin = end = 0 when empty).
void RowExtent(const uint32_t* argb, int width, int32_t& begin, int32_t& end);
/// The longest run [begin, end) of wholly opaque texels in one row (begin = end = 0 when there is none).
void RowOpaqueRun(const uint32_t* argb, int width, int32_t& begin, int32_t& end);

/// Pixels that a later command of the same flush covers with opaque pixels are not drawn (the default;
/// the frame is the same to the byte either way). Off is for tests and benchmarks.
void SetSkipHiddenPixels(bool skip);

/// A filtered quad of at least 1024 pixels drawn again with nothing changed (the same picture and
/// pixels, transform, part, tint and clip) blends what it drew the flush before instead of filtering
/// anew (the default; the frame is the same to the byte either way). It is remembered from its second
/// flush in a row unchanged, forgotten when not drawn for a few flushes, and 64 MiB is the most kept.
/// Off draws every quad anew and leaves what is remembered as it is (a flush with it on again may use
/// it: the pictures' versions tell what is still true); it is for tests and benchmarks.
void SetReuseUnchangedQuads(bool reuse);
/// Drops every remembered quad.
void ForgetUnchangedQuads();

struct QuadCacheStats {
  size_t remembered = 0;  ///< quads whose pixels are kept
  size_t bytes = 0;       ///< what they take
  uint64_t reused = 0;    ///< draws served from them since the start
};
QuadCacheStats ReuseStats();

/// A turned quad's row is drawn only where the texture rows it reads have visible texels (the default;
/// the frame is the same to the byte either way). Off is for tests and benchmarks.
void SetNarrowTurnedRows(bool narrow);

/// A screen-aligned copy at one texel a pixel, untinted (the menu's backdrop), blends
/// each row's texels as they are, several at a time, rather than looking each one up (the default; the
/// frame is the same to the byte either way). Off is for tests and benchmarks.
void SetCopyRows(bool copy);

/// Filtered turned quads go four pixels at a time where the processor allows (the default; the frame
/// is the same to the byte either way). Off is for tests and benchmarks.
void SetWideSpans(bool wide);

/// Where the processor has AVX2 (asked once, at the first quad), filtered turned quads go eight pixels
/// at a time, the SSE2 loop taking what that cannot, and remembered quads and row copies blend eight
/// pixels at a time (the default; the frame is the same to the byte either way). Returns whether the
/// eight-pixel loops are now in force. Off is for tests and benchmarks.
bool SetAvx2Spans(bool avx2);

}  // namespace engine::raster
