#pragma once
// The drawing API shared by the world renderers and the UI: textures, sprites, a draw context that
// puts textured quads, solid rectangles and triangle lists on screen, clipping, and the list of
// passes drawn over the world.
//
// Screen coordinates are device pixels with the origin at the bottom left and y up, like Input and
// Camera; texture coordinates are pixels of the picture with the origin at its top left, like the
// rows of an Image. The flip to SDL's top-left screen origin happens inside the context.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/png/image.h"
#include "platform/render/raster.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// ---------------------------------------------------------------------------------------------
// Textures

/// A picture that can be drawn. It keeps its pixels on the CPU and makes the renderer's copy when
/// first drawn (so sprites load without a renderer, and survive a renderer being replaced). Pixels
/// changed after that are uploaded by the dirty rows only.
class Texture : public std::enable_shared_from_this<Texture> {
 public:
  /// A texture of the image's pixels (straight alpha); null (and a log line) if the image is invalid.
  static std::shared_ptr<Texture> FromImage(Image image);
  /// A texture of any SDL surface (SDL_ttf's ARGB glyph runs, for one); the surface stays the caller's.
  /// Null (and a log line) if the surface cannot be converted.
  static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface);
  /// A transparent texture of the given size, for pixels written later (MarkDirty after writing).
  static std::shared_ptr<Texture> Blank(int width, int height);

  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return pixels_.width; }
  int height() const { return pixels_.height; }
  /// The CPU pixels (RGBA, straight alpha, rows top to bottom).
  const Image& pixels() const { return pixels_; }
  /// Writable pixels; call MarkDirty for the rows changed so the renderer's copy follows.
  Image& mutablePixels() { return pixels_; }
  /// Rows [firstRow, firstRow + rowCount) changed; they are uploaded before the next draw.
  void MarkDirty(int firstRow, int rowCount);
  void MarkAllDirty() { MarkDirty(0, pixels_.height); }
  /// Bilinear filtering when scaled (the default); off gives crisp pixels.
  void SetSmooth(bool smooth);
  bool smooth() const { return smooth_; }

  /// The renderer's copy, made or refreshed for this renderer. Null if SDL refuses it (logged once).
  SDL_Texture* Realize(SDL_Renderer* renderer, uint64_t rendererId);
  /// Rows copied by the last Realize or Texels (for tests and benchmarks of the dirty-row path).
  int lastUploadRows() const { return lastUploadRows_; }
  /// The premultiplied copy our own fill loops read, its dirty rows refreshed first.
  raster::Texels Texels();

 private:
  explicit Texture(Image image);

  Image pixels_;
  SDL_Texture* sdl_ = nullptr;
  uint64_t rendererId_ = 0;
  int dirtyBegin_ = 0, dirtyEnd_ = 0;  // row range still to upload
  std::vector<uint32_t> premultiplied_;
  std::vector<int32_t> extents_;         // two a row: the visible texels of the premultiplied copy
  std::vector<int32_t> opaqueRuns_;      // two a row: its longest run of opaque texels
  int texelsBegin_ = 0, texelsEnd_ = 0;  // row range of the premultiplied copy still to refresh
  bool texelsMade_ = false;
  uint64_t id_;                // unique for the run: drawn quads are remembered by it
  uint64_t texelsVersion_ = 0;  // counts the refreshes of the premultiplied copy
  int lastUploadRows_ = 0;
  bool smooth_ = true;
  bool failed_ = false;
};

// ---------------------------------------------------------------------------------------------
// Sprites

/// A part of a texture with a pivot and a size in world units.
struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect rect;                  ///< texture pixels; x from the left, y from the top
  Vec2 pivot{0.5f, 0.5f};     ///< 0..1 of the rect, from its bottom left
  float pixelsPerUnit = 100;  ///< texture pixels per world unit
  /// Nine-slice borders in texture pixels (left, bottom, right, top); all 0 = not sliced.
  float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
  std::string path;  ///< the resource path it was loaded from (empty if made in code)

  /// Size in world units.
  Vec2 worldSize() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }
  bool sliced() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
  /// The whole texture as a sprite.
  static std::shared_ptr<Sprite> Whole(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100,
                                       Vec2 pivot = {0.5f, 0.5f});
};

using SpritePtr = std::shared_ptr<const Sprite>;

/// Sprites by resource path, cached: "Sprites/Character/face" → <assets>/Sprites/Character/face.png.
/// A missing or damaged file logs one line naming it (once: the failure is cached too) and is null.
class Sprites {
 public:
  static SpritePtr Load(std::string_view resourcePath);
  /// A PNG file anywhere (a saved picture), decoded into a whole-texture sprite with its pivot at the
  /// centre; not cached. Null and one log line naming the file when it is missing or damaged.
  static SpritePtr LoadFile(const std::filesystem::path& file, float pixelsPerUnit = 100);
  /// Places a sprite in the cache under a path (made in code, or a test's picture).
  static void Put(std::string resourcePath, SpritePtr sprite);
  /// A copy of a packaged sprite nine-sliced with `borderPixels` texture pixels, its corners drawn
  /// `drawnBorder` canvas units wide (0: at the sprite's own scale). Null (logged by Load) when missing.
  static SpritePtr LoadSliced(std::string_view resourcePath, float borderPixels, float drawnBorder);
  static void ClearCache();
};

// ---------------------------------------------------------------------------------------------
// Drawing

/// One corner of a triangle list. `position` is in screen pixels (bottom-left origin); `uv` is 0..1
/// of the texture with (0, 0) at its top left.
struct Vertex {
  Vec2 position;
  Color color = Color::White();
  Vec2 uv;
};

/// How much of a quad is shown (the UI's filled images: bars, timers).
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

/// Where the fill starts. Horizontal: Left, Right. Vertical: Bottom, Top. Radial: Bottom, Right, Top,
/// Left (the edge the sweep starts from, at its middle).
enum class FillOrigin {
  Left = 0,
  Right = 1,
  Bottom = 0,
  Top = 1,
  RadialBottom = 0,
  RadialRight = 1,
  RadialTop = 2,
  RadialLeft = 3
};

struct Fill {
  FillMethod method = FillMethod::None;
  float amount = 1;  ///< 0..1
  FillOrigin origin = FillOrigin::Left;
  bool clockwise = true;  ///< radial only
};

/// A textured (or, with no texture, solid) quad.
struct QuadDraw {
  const Texture* texture = nullptr;  ///< null: a solid quad of `color`
  Rect source;                       ///< texture pixels (y from the top); w or h ≤ 0 = the whole texture
  Rect local{0, 0, 1, 1};            ///< the quad in its own space (x, y = bottom left)
  Affine2 toScreen;                  ///< own space → screen pixels
  Color color = Color::White();      ///< tint and alpha
  bool flipX = false, flipY = false;
  Fill fill;
};

struct UvMap;

/// Draws into one target. Made by the backend (or an OffscreenTarget) for each frame; the world
/// renderers and the UI get it from their pass.
class DrawContext {
 public:
  /// `surface` is the renderer's target when it is a software renderer on a surface: quads (all but
  /// radial fills) and clears are then recorded and filled into it by our own loops at Flush. Null
  /// leaves everything to the renderer.
  DrawContext(SDL_Renderer* renderer, uint64_t rendererId, int width, int height,
              SDL_Surface* surface = nullptr);

  int width() const { return width_; }
  int height() const { return height_; }

  /// Runs what is recorded into the frame. The backend calls it when a frame is drawn and before its
  /// pixels are read; drawing through SDL (triangle lists) calls it first so the order holds.
  void Flush();

  void DrawQuad(const QuadDraw& quad);
  /// A sprite in its own units: size = sprite pixels / pixels per unit, the pivot at the origin.
  void DrawSprite(const Sprite& sprite, const Affine2& toScreen, Color color = Color::White(),
                  bool flipX = false, bool flipY = false);
  /// A sprite stretched over `local` (UI images); sliced sprites keep their borders at `borderScale`
  /// own-space units per texture pixel when `sliced` is set.
  void DrawSpriteInRect(const Sprite& sprite, Rect local, const Affine2& toScreen,
                        Color color = Color::White(), Fill fill = {}, bool sliced = false,
                        float borderScale = 1);
  /// An axis-aligned texture at a screen rectangle (text runs, pictures).
  void DrawTexture(const Texture& texture, Rect screenRect, Color color = Color::White());
  void FillRect(Rect screenRect, Color color);
  void FillQuad(Rect local, const Affine2& toScreen, Color color);
  /// A triangle list; `indices` may be empty (then every three vertices are a triangle).
  void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                    std::span<const int> indices = {});

  /// Limits drawing to the intersection of `screenRect` and the current clip until the matching PopClip.
  void PushClip(Rect screenRect);
  void PopClip();
  /// The current clip in screen pixels; nullopt when not clipped.
  std::optional<Rect> clip() const;

  /// Clears the whole target (ignores the clip).
  void Clear(Color color);

  SDL_Renderer* renderer() const { return renderer_; }
  uint64_t rendererId() const { return rendererId_; }

 private:
  void ApplyClip();
  bool Drawable() const;
  /// A screen-aligned quad as one copy; false when it needs triangles after all.
  bool CopyUpright(const QuadDraw& quad, const UvMap& uv, Vec2 lo, Vec2 hi);
  /// A quad (the part [f0, f1] of its unit square) recorded for our own fill loops.
  void Record(const QuadDraw& quad, Vec2 f0, Vec2 f1);
  raster::Clip CurrentClip() const;

  SDL_Renderer* renderer_;
  uint64_t rendererId_;
  SDL_Surface* surface_;
  int width_, height_;
  std::vector<Rect> clips_;
  std::vector<Vertex> scratchVertices_;
  std::vector<int> scratchIndices_;
  raster::CommandList commands_;
};

/// A target in memory with the software renderer: tests and tools draw and read pixels with no
/// window and no video driver.
class OffscreenTarget {
 public:
  /// Null (and a log line) if the size is not positive or SDL fails.
  static std::unique_ptr<OffscreenTarget> Create(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  DrawContext& context() { return *context_; }
  int width() const { return width_; }
  int height() const { return height_; }
  /// The pixels of a screen rectangle (bottom-left origin), rows top to bottom; nullopt if it leaves
  /// the target or is empty.
  std::optional<Image> Read(Rect screenRect) const;
  /// One pixel at a screen point (bottom-left origin); transparent black outside.
  Color PixelAt(int x, int y) const;

 private:
  OffscreenTarget() = default;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  uint64_t rendererId_ = 0;
  int width_ = 0, height_ = 0;
  std::unique_ptr<DrawContext> context_;
};

/// An id for each renderer made, so textures can tell a live renderer from a replaced one.
uint64_t RegisterRenderer(SDL_Renderer* renderer);
/// The renderer is going away: textures of it forget their copies without touching them.
void UnregisterRenderer(uint64_t rendererId);

// ---------------------------------------------------------------------------------------------
// Passes drawn over the world

/// Passes the backend draws after the world, lowest order first (the UI registers one). Passes of one
/// order draw in the order they were added.
class OverlayPasses {
 public:
  using Pass = std::function<void(DrawContext&)>;
  /// Returns an id for Remove.
  static int Add(int order, Pass pass);
  static void Remove(int id);
  static void DrawAll(DrawContext& context);
  static void Clear();
};

}  // namespace engine
