/*
 * Draws quads, sprites and triangles given in bottom-left-origin screen space onto an SDL
 * renderer, by one of two paths. With a matching surface, clears and quads are recorded and Flush
 * fills them straight into its pixels; radial fans and raw triangles go to SDL. Without one,
 * everything goes to SDL as copies or triangles. Recorded work is flushed before triangles are
 * drawn, which keeps the drawing order. Textures hold their pixels in memory and refresh a
 * premultiplied copy for the first path and an SDL texture for the second, redoing only the rows
 * marked dirty.
 */
#include "platform/render/draw.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/render/capture.h"
#include "platform/render/raster.h"

namespace engine {
namespace {

// The renderer keeps its copies in the target's own format, so drawing takes SDL's same-format blits.
constexpr Uint32 kDeviceFormat = SDL_PIXELFORMAT_ARGB8888;

// Never destroyed: cached textures are released at exit, perhaps after every other static is gone, and
// still ask whether their renderer lives.
std::unordered_set<uint64_t>& LiveRenderers() {
  static auto* live = new std::unordered_set<uint64_t>();
  return *live;
}

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// RGBA bytes → ARGB8888 words, one row span at a time.
void ConvertRows(const Image& image, int firstRow, int rows, std::vector<Uint32>& out) {
  const size_t count = static_cast<size_t>(image.width) * rows;
  out.resize(count);
  const uint8_t* src = image.rgba.data() + static_cast<size_t>(firstRow) * image.width * 4;
  for (size_t i = 0; i < count; ++i, src += 4) {
    // Built with shifts, so the word is right on either byte order: the bytes 10 20 30 FF (hex)
    // become FF102030.
    out[i] = (Uint32{src[3]} << 24) | (Uint32{src[0]} << 16) | (Uint32{src[1]} << 8) | Uint32{src[2]};
  }
}

// Rectangles that do not touch give a width or height of zero, never a negative one, and Drawable
// then refuses to draw.
Rect Intersect(Rect a, Rect b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Renderer ids

uint64_t RegisterRenderer(SDL_Renderer* renderer) {
  static uint64_t next = 0;
  (void)renderer;
  // Ids count up and are not handed out again, whereas a new renderer may get the address of a
  // freed one. Textures therefore remember the id to tell whether their renderer still lives.
  uint64_t id = ++next;
  LiveRenderers().insert(id);
  return id;
}

// Call this before SDL_DestroyRenderer. SDL frees a renderer's textures along with it, and an id
// still listed as live would make each Texture destroy its own a second time.
void UnregisterRenderer(uint64_t rendererId) { LiveRenderers().erase(rendererId); }

// ---------------------------------------------------------------------------------------------
// Texture

namespace {
// Atomic, so textures made on different threads still get different ids.
std::atomic<uint64_t> nextTextureId{1};
}  // namespace

Texture::Texture(Image image) : pixels_(std::move(image)), id_(nextTextureId.fetch_add(1)) {}

Texture::~Texture() {
  // If the renderer is gone, SDL has already freed this texture with it and the pointer must not
  // be used.
  if (sdl_ && LiveRenderers().contains(rendererId_)) SDL_DestroyTexture(sdl_);
}

std::shared_ptr<Texture> Texture::FromImage(Image image) {
  // Texels and Realize index the buffer by width and height without checking again, so a mismatch
  // has to be stopped here.
  if (!image.Valid()) {
    Log::Error("Texture: the picture is empty or its pixel buffer does not match its size");
    return nullptr;
  }
  return std::shared_ptr<Texture>(new Texture(std::move(image)));
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface) {
  if (!surface || surface->w <= 0 || surface->h <= 0) {
    Log::Error("Texture: no surface to make a texture of");
    return nullptr;
  }
  // The converted surface is a new one that this function owns and frees below; the caller keeps
  // the original.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) {
    Log::Error(std::string("Texture: cannot convert the surface: ") + SDL_GetError());
    return nullptr;
  }
  Image image;
  image.width = rgba->w;
  image.height = rgba->h;
  image.rgba.resize(Image::ByteSize(rgba->w, rgba->h));
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // A surface's pitch may be larger than its width times 4, so rows are copied one by one to
    // pack them without the padding.
    std::memcpy(image.rgba.data() + static_cast<size_t>(y) * rgba->w * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return FromImage(std::move(image));
}

std::shared_ptr<Texture> Texture::Blank(int width, int height) {
  Image image;
  image.width = width;
  image.height = height;
  image.rgba.assign(Image::ByteSize(width, height), 0);
  return FromImage(std::move(image));
}

// Call this after changing pixels, or the copies keep showing the old rows. The range is clamped
// to the picture: first row -2 with 5 rows marks rows 0 to 2. Two ranges are kept because the SDL
// texture and the premultiplied texels are refreshed at different times, each clearing its own
// range.
void Texture::MarkDirty(int firstRow, int rowCount) {
  int begin = std::clamp(firstRow, 0, pixels_.height);
  int end = std::clamp(firstRow + std::max(0, rowCount), 0, pixels_.height);
  if (end <= begin) return;
  // Each copy has a single range, so separate edits merge with the gap between them: rows 2 to 4
  // and then 10 to 12 leave 2 to 12 dirty. An empty range is replaced, since its zeros would
  // otherwise pull the start to row 0.
  auto widen = [begin, end](int& from, int& to) {
    if (to <= from) {
      from = begin;
      to = end;
    } else {
      from = std::min(from, begin);
      to = std::max(to, end);
    }
  };
  widen(dirtyBegin_, dirtyEnd_);
  widen(texelsBegin_, texelsEnd_);
}

// Returns the texels that the fill loops read, bringing the dirty rows up to date first. The
// result points into this texture's own vectors, so whoever keeps it must keep the texture alive
// too.
raster::Texels Texture::Texels() {
  const size_t width = static_cast<size_t>(pixels_.width);
  if (!texelsMade_) {
    premultiplied_.resize(width * pixels_.height);
    extents_.resize(static_cast<size_t>(pixels_.height) * 2);
    opaqueRuns_.resize(static_cast<size_t>(pixels_.height) * 2);
    // The first call has to convert the whole picture, whatever smaller range MarkDirty has left.
    texelsBegin_ = 0;
    texelsEnd_ = pixels_.height;
    texelsMade_ = true;
  }
  lastUploadRows_ = 0;
  if (texelsEnd_ > texelsBegin_) {
    lastUploadRows_ = texelsEnd_ - texelsBegin_;
    raster::Premultiply(pixels_.rgba.data() + texelsBegin_ * width * 4,
                        premultiplied_.data() + texelsBegin_ * width, (texelsEnd_ - texelsBegin_) * width);
    // The extents and runs are measured on the premultiplied row, so this loop must come after
    // Premultiply. Each row has two entries, at 2y and 2y + 1.
    for (int y = texelsBegin_; y < texelsEnd_; ++y) {
      const uint32_t* row = premultiplied_.data() + y * width;
      raster::RowExtent(row, pixels_.width, extents_[2 * y], extents_[2 * y + 1]);
      raster::RowOpaqueRun(row, pixels_.width, opaqueRuns_[2 * y], opaqueRuns_[2 * y + 1]);
    }
    texelsBegin_ = texelsEnd_ = 0;
    // Goes up only when texels were rewritten, so the same id and version mean the same contents.
    ++texelsVersion_;
  }
  return {premultiplied_.data(), pixels_.width, pixels_.height, extents_.data(), opaqueRuns_.data(),
          id_,                   texelsVersion_};
}

// Changes an SDL texture that already exists; otherwise Realize applies the setting when it makes
// one. Quads already recorded keep the filter chosen when they were recorded.
void Texture::SetSmooth(bool smooth) {
  smooth_ = smooth;
  if (sdl_ && LiveRenderers().contains(rendererId_)) {
    SDL_SetTextureScaleMode(sdl_, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
}

// Returns the SDL copy for this renderer, creating it on first use and uploading the dirty rows.
// Null means there is nothing to draw with. After one refusal failed_ makes later calls return
// null at once, so the error is logged once and not every frame.
SDL_Texture* Texture::Realize(SDL_Renderer* renderer, uint64_t rendererId) {
  lastUploadRows_ = 0;
  if (failed_ || !renderer) return nullptr;
  // An SDL texture works only with the renderer that made it. Only one copy is kept, so drawing
  // the same Texture on two renderers in turn makes and uploads it afresh at each switch.
  if (sdl_ && rendererId_ != rendererId) {
    if (LiveRenderers().contains(rendererId_)) SDL_DestroyTexture(sdl_);
    sdl_ = nullptr;
  }
  static thread_local std::vector<Uint32> converted;
  if (!sdl_) {
    sdl_ =
        SDL_CreateTexture(renderer, kDeviceFormat, SDL_TEXTUREACCESS_STATIC, pixels_.width, pixels_.height);
    if (!sdl_) {
      failed_ = true;
      Log::Error("Texture: the renderer refused a " + std::to_string(pixels_.width) + "x" +
                 std::to_string(pixels_.height) + " texture: " + SDL_GetError());
      return nullptr;
    }
    rendererId_ = rendererId;
    SDL_SetTextureBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sdl_, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // A new SDL texture has no defined contents, so the whole picture is uploaded even if few rows
    // were marked.
    dirtyBegin_ = 0;
    dirtyEnd_ = pixels_.height;
  }
  if (dirtyEnd_ > dirtyBegin_) {
    int rows = dirtyEnd_ - dirtyBegin_;
    // The converted buffer starts at the first dirty row, not at row 0, which is why the upload
    // below passes it without an offset.
    ConvertRows(pixels_, dirtyBegin_, rows, converted);
    SDL_Rect region{0, dirtyBegin_, pixels_.width, rows};
    SDL_UpdateTexture(sdl_, &region, converted.data(), pixels_.width * 4);
    lastUploadRows_ = rows;
    dirtyBegin_ = dirtyEnd_ = 0;
  }
  return sdl_;
}

// ---------------------------------------------------------------------------------------------
// DrawContext

DrawContext::DrawContext(SDL_Renderer* renderer, uint64_t rendererId, int width, int height,
                         SDL_Surface* surface)
    : renderer_(renderer), rendererId_(rendererId), surface_(surface), width_(width), height_(height) {
  // The fill loops write 32-bit words straight into the surface and take its size to be the
  // context's. With any other format or size the context draws through SDL alone.
  if (surface_ &&
      (surface_->format->format != kDeviceFormat || surface_->w != width || surface_->h != height)) {
    surface_ = nullptr;  // not a frame our fill loop knows
  }
  if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Runs the recorded commands into the surface. This has to happen before SDL draws over them and
// before the pixels are read.
void DrawContext::Flush() {
  if (commands_.empty() || !surface_) return;
  // What SDL has queued lands first: it was drawn before anything still recorded here.
  if (renderer_) SDL_RenderFlush(renderer_);
  // The pitch is in bytes and the target counts pixels: 2560 bytes are 640 pixels a row.
  raster::Target target{static_cast<uint32_t*>(surface_->pixels), surface_->pitch / 4, width_, height_};
  commands_.Flush(target);
}

// The top clip in frame pixels with the origin at the top left, rounded outwards and kept inside
// the frame. In a frame 100 high, a clip with y 10.5 and height 20 covers rows 69 up to 90: 100 -
// ceil(30.5) and 100 - floor(10.5).
raster::Clip DrawContext::CurrentClip() const {
  raster::Clip clip{0, 0, width_, height_};
  if (!clips_.empty()) {
    const Rect& r = clips_.back();
    clip.x0 = std::max(0, static_cast<int>(std::floor(r.x)));
    clip.x1 = std::min(width_, static_cast<int>(std::ceil(r.x + r.w)));
    clip.y0 = std::max(0, height_ - static_cast<int>(std::ceil(r.y + r.h)));
    clip.y1 = std::min(height_, height_ - static_cast<int>(std::floor(r.y)));
  }
  return clip;
}

// Covers the whole target whatever clip is pushed. The recorded clear carries the full frame as
// its area; the SDL path lifts the clip and has ApplyClip put it back.
void DrawContext::Clear(Color color) {
  if (surface_) {
    commands_.AddClear(color, {0, 0, width_, height_});
    return;
  }
  if (!renderer_) return;
  SDL_Color c = ToSdl(color);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderClear(renderer_);
  ApplyClip();
}

// A nested clip can only shrink the one around it, because the stack stores the intersection.
// PopClip therefore just drops the last entry to restore the outer clip.
void DrawContext::PushClip(Rect screenRect) {
  Rect r = clips_.empty() ? screenRect : Intersect(clips_.back(), screenRect);
  // Intersect gives no negative sizes, but the outermost clip comes directly from the caller.
  r.w = std::max(0.0f, r.w);
  r.h = std::max(0.0f, r.h);
  clips_.push_back(r);
  ApplyClip();
}

void DrawContext::PopClip() {
  if (clips_.empty()) {
    Log::Warning("DrawContext: PopClip without a matching PushClip");
    return;
  }
  clips_.pop_back();
  ApplyClip();
}

std::optional<Rect> DrawContext::clip() const {
  if (clips_.empty()) return std::nullopt;
  return clips_.back();
}

// SDL knows one clip and not a stack, so this runs after every push and pop. Recorded quads do not
// depend on it: Record stores the clip with each of them.
void DrawContext::ApplyClip() {
  if (!renderer_) return;
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const Rect& r = clips_.back();
  int x0 = static_cast<int>(std::floor(r.x)), x1 = static_cast<int>(std::ceil(r.x + r.w));
  int y0 = static_cast<int>(std::floor(r.y)), y1 = static_cast<int>(std::ceil(r.y + r.h));
  // Rounds outwards like CurrentClip, so both paths cut at the same pixels.
  SDL_Rect sdl{x0, height_ - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  SDL_RenderSetClipRect(renderer_, &sdl);
}

bool DrawContext::Drawable() const {
  return renderer_ && (clips_.empty() || (clips_.back().w > 0 && clips_.back().h > 0));
}

// Without indices, each three vertices in a row form a triangle. Leftovers are ignored, so 7
// vertices draw two triangles. An index outside the list drops the whole call before anything
// reaches SDL.
void DrawContext::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                               std::span<const int> indices) {
  if (!Drawable() || vertices.empty()) return;
  Flush();  // what is recorded was drawn before these triangles
  SDL_Texture* sdlTexture = nullptr;
  if (texture) {
    // The cast is needed because Realize updates the cached copy and the dirty range; the picture
    // itself stays as it is.
    sdlTexture = const_cast<Texture*>(texture)->Realize(renderer_, rendererId_);
    if (!sdlTexture) return;
    // The vertex colours carry the tint; a copy may have left its own on the texture.
    SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdlTexture, 255);
  }
  // Every triangle gets vertices of its own. SDL's software path reads two triangles that share an
  // edge and cover a screen-aligned rectangle as a plain copy of the texture between two corners,
  // which mirrors a quarter-turned picture and misplaces a vertical strip of a line; triangles that
  // share no vertex index are always drawn as triangles.
  static thread_local std::vector<SDL_Vertex> sdlVertices;
  static thread_local std::vector<int> sdlIndices;
  const size_t count =
      indices.empty() ? vertices.size() - vertices.size() % 3 : indices.size() - indices.size() % 3;
  sdlVertices.resize(count);
  sdlIndices.resize(count);
  const float h = static_cast<float>(height_);
  for (size_t i = 0; i < count; ++i) {
    size_t k = i;
    if (!indices.empty()) {
      if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertices.size()) {
        Log::Error("DrawContext: a triangle index is outside the vertex list; the list is not drawn");
        return;
      }
      k = static_cast<size_t>(indices[i]);
    }
    const Vertex& v = vertices[k];
    sdlVertices[i] = {{v.position.x, h - v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}};
    sdlIndices[i] = static_cast<int>(i);
  }
  if (count == 0) return;
  SDL_RenderGeometry(renderer_, sdlTexture, sdlVertices.data(), static_cast<int>(count), sdlIndices.data(),
                     static_cast<int>(count));
}

// Maps a point of the quad's own space to the texture's 0..1 coordinates.
struct UvMap {
  Rect local;
  float u0, v0, u1, v1;  // u0/v1 at the local bottom left, u1/v0 at the top right
  Vec2 operator()(Vec2 p) const {
    // A side of zero length maps to its starting coordinate instead of dividing by zero.
    float fx = local.w != 0 ? (p.x - local.x) / local.w : 0;
    float fy = local.h != 0 ? (p.y - local.y) / local.h : 0;
    // Texture rows run downwards, so v falls as y rises: a quarter of the way up a full texture, v
    // is 1 + 0.25 * (0 - 1) = 0.75.
    return {u0 + fx * (u1 - u0), v1 + fy * (v0 - v1)};
  }
};

namespace {

// The point where a ray from the centre of the unit square at `angle` (radians) leaves it.
Vec2 SquareEdge(float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  // Stretches the ray until its longer component reaches half a side: 0° gives (1, 0.5) and 45°
  // gives the corner (1, 1). The larger of the two is at least about 0.7, so the division has no
  // zero case.
  float t = 0.5f / std::max(std::fabs(c), std::fabs(s));
  return {0.5f + c * t, 0.5f + s * t};
}

// The visible part of a unit square under a fill, as a fan (first point the centre) or a quad.
std::vector<Vec2> FillPolygon(const Fill& fill, bool& fan) {
  // Quads list their corners from the bottom left, counter-clockwise. DrawQuad relies on this and
  // takes points 0 and 2 as the opposite corners of the shown part.
  fan = false;
  float amount = Clamp01(fill.amount);
  switch (fill.method) {
    case FillMethod::None:
      return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    case FillMethod::Horizontal: {
      bool fromRight = fill.origin == FillOrigin::Right;
      // An amount of 0.25 from the right shows x from 0.75 to 1.
      float x0 = fromRight ? 1 - amount : 0, x1 = fromRight ? 1 : amount;
      return {{x0, 0}, {x1, 0}, {x1, 1}, {x0, 1}};
    }
    case FillMethod::Vertical: {
      bool fromTop = fill.origin == FillOrigin::Top;
      float y0 = fromTop ? 1 - amount : 0, y1 = fromTop ? 1 : amount;
      return {{0, y0}, {1, y0}, {1, y1}, {0, y1}};
    }
    case FillMethod::Radial360: {
      // A full circle is the plain square, so it can be recorded or copied like any other quad.
      if (amount >= 1) return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      fan = true;
      static constexpr float kStart[] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
      // The table is indexed by the enum's value, so its order has to match FillOrigin's; the
      // clamp keeps odd values inside it.
      float start = kStart[std::clamp(static_cast<int>(fill.origin), 0, 3)];
      float dir = fill.clockwise ? -1.0f : 1.0f;
      float sweep = amount * 2 * kPi;
      std::vector<Vec2> points{{0.5f, 0.5f}, SquareEdge(start)};
      // The square's corners lie at odd multiples of 45°; add each one the sweep passes, in order.
      std::vector<float> corners;
      for (int k = 0; k < 4; ++k) {
        // How far along the sweep the corner lies, from 0 to a full turn. Starting at the bottom
        // (-90°), counter-clockwise with amount 0.25, the sweep is 90° and the corners lie at
        // 135°, 225°, 315° and 45°. Only the last is inside, so the fan is the centre, (0.5, 0),
        // (1, 0) and (1, 0.5).
        float rel = std::fmod(dir * (kPi / 4 + k * kPi / 2 - start), 2 * kPi);
        if (rel < 0) rel += 2 * kPi;
        if (rel > 0 && rel < sweep) corners.push_back(rel);
      }
      // The loop meets the corners in a fixed order, not in sweep order; unsorted, the fan would
      // fold over itself.
      std::sort(corners.begin(), corners.end());
      for (float rel : corners) points.push_back(SquareEdge(start + dir * rel));
      points.push_back(SquareEdge(start + dir * sweep));
      return points;
    }
  }
  // Reached only by a method value outside the cases above; DrawQuad skips a list of fewer than
  // three points.
  return {};
}

}  // namespace

// Draws a screen-aligned quad as an SDL fill or copy. True means the quad is dealt with, even if
// it rounded to nothing or has no texture to draw with. False means that nothing was drawn and
// DrawQuad must use triangles.
bool DrawContext::CopyUpright(const QuadDraw& quad, const UvMap& uv, Vec2 lo, Vec2 hi) {
  Vec2 p0 = quad.toScreen.Apply(lo), p1 = quad.toScreen.Apply(hi);
  // Whole pixels on screen, so slices and neighbouring quads meet without seams or overlaps.
  float left = std::round(std::min(p0.x, p1.x)), right = std::round(std::max(p0.x, p1.x));
  float bottom = std::round(std::min(p0.y, p1.y)), top = std::round(std::max(p0.y, p1.y));
  if (right <= left || top <= bottom) return true;
  SDL_FRect dst{left, height_ - top, right - left, top - bottom};
  if (!quad.texture) {
    SDL_Color c = ToSdl(quad.color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &dst);
    return true;
  }
  // The own-space corners that land at the screen's top left and bottom right.
  Vec2 tl{p0.x <= p1.x ? lo.x : hi.x, p0.y >= p1.y ? lo.y : hi.y};
  Vec2 br{p0.x <= p1.x ? hi.x : lo.x, p0.y >= p1.y ? hi.y : lo.y};
  Vec2 uvTl = uv(tl), uvBr = uv(br);
  float tw = static_cast<float>(quad.texture->width()), th = static_cast<float>(quad.texture->height());
  float sx0 = std::min(uvTl.x, uvBr.x) * tw, sx1 = std::max(uvTl.x, uvBr.x) * tw;
  float sy0 = std::min(uvTl.y, uvBr.y) * th, sy1 = std::max(uvTl.y, uvBr.y) * th;
  // A copy takes whole texture pixels; a part that splits one is left to the triangles.
  auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
  if (!whole(sx0) || !whole(sx1) || !whole(sy0) || !whole(sy1)) return false;
  SDL_Rect src{static_cast<int>(std::round(sx0)), static_cast<int>(std::round(sy0)),
               static_cast<int>(std::round(sx1 - sx0)), static_cast<int>(std::round(sy1 - sy0))};
  if (src.w <= 0 || src.h <= 0) return true;
  SDL_Texture* sdlTexture = const_cast<Texture*>(quad.texture)->Realize(renderer_, rendererId_);
  if (!sdlTexture) return true;
  int flip = SDL_FLIP_NONE;
  // A mirrored transform and a flip flag both reverse this order, so either one mirrors the copy
  // and the two together cancel out.
  if (uvTl.x > uvBr.x) flip |= SDL_FLIP_HORIZONTAL;
  if (uvTl.y > uvBr.y) flip |= SDL_FLIP_VERTICAL;
  SDL_Color c = ToSdl(quad.color);
  SDL_SetTextureColorMod(sdlTexture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(sdlTexture, c.a);
  SDL_RenderCopyExF(renderer_, sdlTexture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  return true;
}

// Stores the part of a quad between the unit-square corners f0 and f1 for the next Flush. The fill
// loops start from pixels, so what is stored is the inverse map, from frame pixel to unit square.
void DrawContext::Record(const QuadDraw& quad, Vec2 f0, Vec2 f1) {
  // Unit square → own space → screen (bottom-left origin) → frame pixels (top-left origin).
  const Affine2 unitToLocal{quad.local.w, 0, 0, quad.local.h, quad.local.x, quad.local.y};
  const Affine2 flip{1, 0, 0, -1, 0, static_cast<float>(height_)};
  Affine2 pixelFromUnit = flip * quad.toScreen * unitToLocal;
  // A quad squashed to a line or a point covers nothing, and its map has no inverse.
  if (std::fabs(pixelFromUnit.a * pixelFromUnit.d - pixelFromUnit.b * pixelFromUnit.c) < 1e-9f) return;
  const bool upright = std::fabs(pixelFromUnit.b) < 1e-6f && std::fabs(pixelFromUnit.c) < 1e-6f;
  if (upright) {
    // Whole pixels on screen, so slices and neighbouring quads meet without seams or overlaps: the
    // shown part's corners are rounded and the unit square stretched to match.
    const Vec2 p0 = pixelFromUnit.Apply(f0), p1 = pixelFromUnit.Apply(f1);
    const float x0 = std::round(p0.x), x1 = std::round(p1.x), y0 = std::round(p0.y), y1 = std::round(p1.y);
    if (x0 == x1 || y0 == y1) return;
    // Equal corners would have rounded to equal pixels and returned above, so these divisors are
    // not zero. A full quad from 10.4 to 20.6 becomes 10 to 21: scale 11, offset 10.
    const float sx = (x1 - x0) / (f1.x - f0.x), sy = (y1 - y0) / (f1.y - f0.y);
    pixelFromUnit = {sx, 0, 0, sy, x0 - f0.x * sx, y0 - f0.y * sy};
  }
  const Affine2 unitFromPixel = pixelFromUnit.Inverse();

  raster::Source source;
  std::shared_ptr<const void> keepAlive;
  if (quad.texture) {
    Texture* texture = const_cast<Texture*>(quad.texture);
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    const Rect s = quad.source.w > 0 && quad.source.h > 0 ? quad.source : Rect{0, 0, tw, th};
    source.texels = texture->Texels();
    // Unit x runs left to right over the source; unit y bottom to top, so texture rows upwards.
    source.u0 = quad.flipX ? s.x + s.w : s.x;
    source.du = quad.flipX ? -s.w : s.w;
    source.v0 = quad.flipY ? s.y : s.y + s.h;
    source.dv = quad.flipY ? s.h : -s.h;
    // The texels this quad may use: the source rounded outwards, kept inside the texture and at
    // least one texel wide. An x of 3.2 with width 4.5 gives columns 3 up to 8.
    source.x0 = std::clamp(static_cast<int>(std::floor(s.x)), 0, texture->width() - 1);
    source.x1 = std::clamp(static_cast<int>(std::ceil(s.x + s.w)), source.x0 + 1, texture->width());
    source.y0 = std::clamp(static_cast<int>(std::floor(s.y)), 0, texture->height() - 1);
    source.y1 = std::clamp(static_cast<int>(std::ceil(s.y + s.h)), source.y0 + 1, texture->height());
    // A copy at one texel a pixel samples the nearest texel; anything scaled or turned is filtered
    // unless the texture asks for crisp pixels.
    const float texelsPerPixelX = source.du * unitFromPixel.a, texelsPerPixelY = source.dv * unitFromPixel.d;
    const bool oneToOne = upright && std::fabs(std::fabs(texelsPerPixelX) - 1) < 1e-4f &&
                          std::fabs(std::fabs(texelsPerPixelY) - 1) < 1e-4f;
    source.bilinear = texture->smooth() && !oneToOne;
    // The command points into the texture's texels until Flush, so it holds a share of the texture
    // in case the caller lets go first.
    keepAlive = texture->weak_from_this().lock();
  }
  // The clip is taken now because the stack may have changed by the time of the flush.
  commands_.AddQuad(unitFromPixel, f0, f1, source, quad.color, CurrentClip(), std::move(keepAlive));
}

// Every sprite, picture and plain fill comes through here. Invisible quads and empty fills end at
// once; the rest are recorded, copied or turned into triangles.
void DrawContext::DrawQuad(const QuadDraw& quad) {
  if (quad.color.a <= 0 || !Drawable()) return;
  if (quad.fill.method != FillMethod::None && quad.fill.amount <= 0) return;
  UvMap uv{quad.local, 0, 0, 1, 1};
  if (quad.texture) {
    float tw = static_cast<float>(quad.texture->width()), th = static_cast<float>(quad.texture->height());
    // A source without area stands for the whole texture.
    Rect s = quad.source.w > 0 && quad.source.h > 0 ? quad.source : Rect{0, 0, tw, th};
    uv.u0 = s.x / tw;
    uv.u1 = (s.x + s.w) / tw;
    uv.v0 = s.y / th;
    uv.v1 = (s.y + s.h) / th;
  }
  // Swapping the edges serves the copy and the triangles; Record reads the flip flags from the
  // quad itself.
  if (quad.flipX) std::swap(uv.u0, uv.u1);
  if (quad.flipY) std::swap(uv.v0, uv.v1);

  bool fan = false;
  std::vector<Vec2> unit = FillPolygon(quad.fill, fan);
  if (unit.size() < 3) return;
  auto toLocal = [&quad](Vec2 f) {
    return Vec2{quad.local.x + f.x * quad.local.w, quad.local.y + f.y * quad.local.h};
  };

  // A frame we can write records every quad but the radial fans for our own fill loops. Any other
  // target leaves it to SDL: screen-aligned ones as copies, the rest as triangles.
  if (surface_ && !fan) {
    Record(quad, unit[0], unit[2]);
    return;
  }
  Flush();
  bool upright = std::fabs(quad.toScreen.b) < 1e-6f && std::fabs(quad.toScreen.c) < 1e-6f;
  if (upright && !fan) {
    if (CopyUpright(quad, uv, toLocal(unit[0]), toLocal(unit[2]))) return;
  }

  scratchVertices_.clear();
  scratchIndices_.clear();
  for (Vec2 f : unit) {
    Vec2 local = toLocal(f);
    scratchVertices_.push_back({quad.toScreen.Apply(local), quad.color, uv(local)});
  }
  if (fan) {
    // Each triangle joins the centre to two neighbouring edge points: 4 points give (0, 1, 2) and
    // (0, 2, 3).
    for (int i = 1; i + 1 < static_cast<int>(unit.size()); ++i) {
      scratchIndices_.insert(scratchIndices_.end(), {0, i, i + 1});
    }
  } else {
    scratchIndices_ = {0, 1, 2, 0, 2, 3};
  }
  DrawGeometry(quad.texture, scratchVertices_, scratchIndices_);
}

void DrawContext::DrawSprite(const Sprite& sprite, const Affine2& toScreen, Color color, bool flipX,
                             bool flipY) {
  Vec2 size = sprite.worldSize();
  QuadDraw quad;
  quad.texture = sprite.texture.get();
  quad.source = sprite.rect;
  // Places the pivot at the local origin, so the transform turns and scales around it. A 2 by 4
  // sprite with pivot (0.5, 0.5) starts at (-1, -2).
  quad.local = {-sprite.pivot.x * size.x, -sprite.pivot.y * size.y, size.x, size.y};
  quad.toScreen = toScreen;
  quad.color = color;
  quad.flipX = flipX;
  quad.flipY = flipY;
  if (quad.texture) DrawQuad(quad);
}

void DrawContext::DrawSpriteInRect(const Sprite& sprite, Rect local, const Affine2& toScreen, Color color,
                                   Fill fill, bool sliced, float borderScale) {
  if (!sprite.texture) return;
  // The fill applies only to this undivided quad; slices are drawn whole.
  if (!sliced || !sprite.sliced()) {
    QuadDraw quad;
    quad.texture = sprite.texture.get();
    quad.source = sprite.rect;
    quad.local = local;
    quad.toScreen = toScreen;
    quad.color = color;
    quad.fill = fill;
    DrawQuad(quad);
    return;
  }
  // Nine slices: the corners keep their size, the edges and the middle stretch. Borders that do not
  // fit shrink together so the corners meet.
  float l = sprite.borderLeft * borderScale, r = sprite.borderRight * borderScale;
  float b = sprite.borderBottom * borderScale, t = sprite.borderTop * borderScale;
  if (l + r > local.w && l + r > 0) {
    // Borders of 30 and 10 in a width of 20 give k = 0.5 and become 15 and 5. The test for a
    // positive sum keeps the divisor from being zero.
    float k = local.w / (l + r);
    l *= k;
    r *= k;
  }
  if (b + t > local.h && b + t > 0) {
    float k = local.h / (b + t);
    b *= k;
    t *= k;
  }
  const Rect& s = sprite.rect;
  // The cuts between slices, from left to right and from bottom to top. borderScale changes only
  // these drawn sizes; the texture cuts below use the borders as they are.
  float xs[4] = {local.x, local.x + l, local.x + local.w - r, local.x + local.w};
  float ys[4] = {local.y, local.y + b, local.y + local.h - t, local.y + local.h};
  // Texture rows run top down, so the bottom slice is the last rows of the rect.
  float us[4] = {s.x, s.x + sprite.borderLeft, s.x + s.w - sprite.borderRight, s.x + s.w};
  // With a rect at y 0, height 30, bottom border 8 and top border 5, the cuts are 30, 22, 5 and 0,
  // so the bottom slices read rows 22 up to 30.
  float vs[4] = {s.y + s.h, s.y + s.h - sprite.borderBottom, s.y + sprite.borderTop, s.y};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
      QuadDraw quad;
      quad.texture = sprite.texture.get();
      quad.source = {us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]};
      // This slice must be skipped here, since DrawQuad would take a source without area for the
      // whole texture.
      if (quad.source.w <= 0 || quad.source.h <= 0) continue;
      quad.local = {xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
      quad.toScreen = toScreen;
      quad.color = color;
      DrawQuad(quad);
    }
  }
}

void DrawContext::DrawTexture(const Texture& texture, Rect screenRect, Color color) {
  QuadDraw quad;
  quad.texture = &texture;
  quad.local = screenRect;
  quad.color = color;
  DrawQuad(quad);
}

void DrawContext::FillRect(Rect screenRect, Color color) { FillQuad(screenRect, Affine2{}, color); }

// A quad without a texture takes the same route as a picture, so fills and pictures share
// clipping, pixel rounding and drawing order.
void DrawContext::FillQuad(Rect local, const Affine2& toScreen, Color color) {
  QuadDraw quad;
  quad.local = local;
  quad.toScreen = toScreen;
  quad.color = color;
  DrawQuad(quad);
}

// ---------------------------------------------------------------------------------------------
// OffscreenTarget

std::unique_ptr<OffscreenTarget> OffscreenTarget::Create(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("OffscreenTarget: size " + std::to_string(width) + "x" + std::to_string(height) +
               " is not drawable");
    return nullptr;
  }
  // Owned from the start, so a failure below runs the destructor, which frees whatever has been
  // made by then.
  std::unique_ptr<OffscreenTarget> target(new OffscreenTarget());
  target->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kDeviceFormat);
  if (!target->surface_) {
    Log::Error(std::string("OffscreenTarget: cannot make the surface: ") + SDL_GetError());
    return nullptr;
  }
  target->renderer_ = SDL_CreateSoftwareRenderer(target->surface_);
  if (!target->renderer_) {
    Log::Error(std::string("OffscreenTarget: cannot make the renderer: ") + SDL_GetError());
    return nullptr;
  }
  target->rendererId_ = RegisterRenderer(target->renderer_);
  target->width_ = width;
  target->height_ = height;
  // The context gets the very surface the renderer draws into, so recorded quads and SDL's drawing
  // land in the same pixels.
  target->context_ =
      std::make_unique<DrawContext>(target->renderer_, target->rendererId_, width, height, target->surface_);
  return target;
}

OffscreenTarget::~OffscreenTarget() {
  // The order matters. The context goes first: its recorded commands may hold the last share of a
  // texture, which needs a live renderer to be destroyed. The id is retired before SDL frees the
  // renderer's remaining textures, and the surface goes last because the renderer draws into it.
  context_.reset();
  if (renderer_) {
    UnregisterRenderer(rendererId_);
    SDL_DestroyRenderer(renderer_);
  }
  if (surface_) SDL_FreeSurface(surface_);
}

std::optional<Image> OffscreenTarget::Read(Rect screenRect) const {
  // Recorded quads are not in the surface until they are flushed, so the read would miss them.
  context_->Flush();
  return ReadRendererPixels(renderer_, width_, height_, screenRect);
}

Color OffscreenTarget::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  context_->Flush();
  // y counts from the bottom and surface rows from the top: y 0 in a target 100 high is row 99.
  const auto* row =
      static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(height_ - 1 - y) * surface_->pitch;
  Uint32 p;
  std::memcpy(&p, row + static_cast<size_t>(x) * 4, 4);
  return {((p >> 16) & 0xff) / 255.0f, ((p >> 8) & 0xff) / 255.0f, (p & 0xff) / 255.0f,
          ((p >> 24) & 0xff) / 255.0f};
}

// ---------------------------------------------------------------------------------------------
// OverlayPasses

namespace {
struct PassEntry {
  int id;
  int order;
  OverlayPasses::Pass pass;
};
// Kept sorted by order, so DrawAll can simply walk it. It is made on first use, so a pass may be
// added while other statics are still being built.
std::vector<PassEntry>& Passes() {
  static std::vector<PassEntry> passes;
  return passes;
}
}  // namespace

int OverlayPasses::Add(int order, Pass pass) {
  static int nextId = 0;
  int id = ++nextId;
  auto& passes = Passes();
  // Finds the place after all entries of the same order, so passes with equal order run in the
  // order they were added.
  auto at = std::upper_bound(passes.begin(), passes.end(), order,
                             [](int o, const PassEntry& e) { return o < e.order; });
  passes.insert(at, PassEntry{id, order, std::move(pass)});
  return id;
}

void OverlayPasses::Remove(int id) {
  // Ids are not reused, so removing one twice, or one that was never added, changes nothing.
  std::erase_if(Passes(), [id](const PassEntry& e) { return e.id == id; });
}

void OverlayPasses::DrawAll(DrawContext& context) {
  // A copy, so a pass may add or remove passes while drawing.
  std::vector<PassEntry> passes = Passes();
  // A pass removed during this loop still runs this time, and one added now waits for the next
  // DrawAll.
  for (auto& entry : passes) {
    if (entry.pass) entry.pass(context);
  }
}

void OverlayPasses::Clear() { Passes().clear(); }

}  // namespace engine
