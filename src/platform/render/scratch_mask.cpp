/*
 * Turns brush positions in the world into prints on a coverage mask laid over a surface picture.
 * The mask data is made on first need by EnsureData, which the calls that draw on it go through
 * first, while the progress queries simply answer for an absent mask. Update stamps while input is
 * held, and StampAtWorld converts the point with ToMask and joins it to the previous one. A masked
 * surface renderer fetches the same data through a callback, so both sides share one mask.
 */
#include "platform/render/scratch_mask.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/transform.h"
#include "platform/render/scratch_surface.h"
#include "platform/render/sprite_renderer.h"

namespace engine {

ScratchSurfaceRenderer* ScratchMask::SurfaceRenderer() const {
  return surface ? surface->GetComponent<ScratchSurfaceRenderer>() : nullptr;
}

// The renderer's own size wins if both sides are positive, then its picture's world size, then
// `size`. ToMask relies on this and AreaTransform describing the same rectangle.
Vec2 ScratchMask::AreaSize() const {
  if (const ScratchSurfaceRenderer* r = SurfaceRenderer()) {
    if (r->size().x > 0 && r->size().y > 0) return r->size();
    if (r->surface()) return r->surface()->worldSize();
  }
  return size;
}

const Transform& ScratchMask::AreaTransform() const {
  return SurfaceRenderer() ? surface->transform() : transform();
}

// Works once: later changes to the size or pixelsPerUnit have no effect until Prepare drops the
// data. An area 2.5 units wide at 64 pixels per unit gives 160 mask pixels, and a zero size still
// gives one.
void ScratchMask::EnsureData() {
  if (data_) return;
  const Vec2 area = AreaSize();
  // A broken size must not ask for a huge mask: the data refuses sides past its limit anyway.
  const int w =
      std::clamp(static_cast<int>(std::lround(area.x * pixelsPerUnit)), 1, ScratchMaskData::kMaxSide);
  const int h =
      std::clamp(static_cast<int>(std::lround(area.y * pixelsPerUnit)), 1, ScratchMaskData::kMaxSide);
  data_.emplace(w, h);
  data_->SetMode(mode);
  TakeShapeFromSurface();
  if (ScratchSurfaceRenderer* r = SurfaceRenderer()) {
    // The renderer may outlive this mask for a frame (both go with the level): it asks through a ref.
    r->SetMaskSource([self = Ref<ScratchMask>(this)]() -> ScratchMaskData* {
      // Null once the mask or its data is gone; the renderer then draws the whole picture.
      ScratchMask* mask = self.get();
      return mask && mask->data_ ? &*mask->data_ : nullptr;
    });
  }
}

// Expects data_ to exist already, since the samples are taken at its size. Without a usable
// picture the shape stays as it was.
void ScratchMask::TakeShapeFromSurface() {
  const ScratchSurfaceRenderer* r = SurfaceRenderer();
  const Sprite* sprite = r && r->surface() ? r->surface().get() : nullptr;
  if (!sprite || !sprite->texture || !sprite->texture->pixels().Valid()) return;
  // Nearest samples of the picture's alpha at mask resolution: clear pixels never count as dirt.
  const Image& image = sprite->texture->pixels();
  // The sampling matches ScratchSurface::Prepare, so the alpha counted here is the alpha shown.
  // With a rectangle at x 10, 100 wide, and 50 mask columns, column 0 reads texel 11 and column 49
  // reads texel 109.
  const int w = data_->Width(), h = data_->Height();
  std::vector<uint8_t> alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const int sy =
        std::clamp(static_cast<int>(sprite->rect.y + (y + 0.5f) * sprite->rect.h / h), 0, image.height - 1);
    for (int x = 0; x < w; ++x) {
      const int sx =
          std::clamp(static_cast<int>(sprite->rect.x + (x + 0.5f) * sprite->rect.w / w), 0, image.width - 1);
      alpha[static_cast<std::size_t>(y) * w + x] =
          image.rgba[(static_cast<std::size_t>(sy) * image.width + sx) * 4 + 3];
    }
  }
  data_->SetShape(alpha);
}

Color ScratchMask::surfaceColor() const {
  if (const auto* masked = SurfaceRenderer()) return masked->color();
  const auto* sprite = surface ? surface->GetComponent<SpriteRenderer>() : nullptr;
  return sprite ? sprite->color() : Color::White();
}

void ScratchMask::SetSurfaceColor(Color color) {
  if (auto* masked = SurfaceRenderer()) {
    masked->SetColor(color);
  } else if (auto* sprite = surface ? surface->GetComponent<SpriteRenderer>() : nullptr) {
    sprite->SetColor(color);
  }
}

// Discards all scratches and builds the mask anew from the current sizes and surface.
void ScratchMask::Prepare() {
  data_.reset();
  EnsureData();
}

void ScratchMask::StartMask() {
  EnsureData();
  data_->SetMode(mode);
  // World units become mask pixels: 0.5 at 64 pixels per unit is a radius of 32. Radius and
  // hardness are passed on only here, so a later change waits for the next StartMask, while mode
  // and maxFinish are refreshed at each stamp.
  data_->SetBrushRadius(brushRadius * pixelsPerUnit);
  data_->SetBrushHardness(brushHardness);
  data_->SetBrushScale(brushScale_);
  data_->SetMaxFinish(maxFinish);
}

void ScratchMask::SetBrushScale(Vec2 scale) {
  // Kept here as well, so a scale set before the data exists still reaches it in StartMask.
  brushScale_ = scale;
  if (data_) data_->SetBrushScale(scale);
}

void ScratchMask::Fill() {
  EnsureData();
  data_->Fill();
}

void ScratchMask::Clear() {
  EnsureData();
  data_->Clear();
}

float ScratchMask::currentProgress() const { return data_ ? data_->Progress() : 0.0f; }
bool ScratchMask::completed() const { return data_ && data_->Completed(); }
void ScratchMask::ResetCompleted() {
  if (data_) data_->ResetCompleted();
}
void ScratchMask::CalculateProgress() {
  if (data_) data_->Recompute();
}

Vec2 ScratchMask::ToMask(Vec2 world) const {
  // The mask's pixel rows run top to bottom over the area, y up in the world.
  const Vec2 local = AreaTransform().InverseTransformPoint(world);
  const Vec2 area = AreaSize();
  // Uses the data's real size, so rounding or clamping in EnsureData cannot shift the brush. For a
  // 4 × 2 area and a 256 × 128 mask, the centre maps to (128, 64) and the top left corner (-2, 1)
  // to (0, 0). Points outside the area are not clamped.
  return {(local.x + area.x * 0.5f) * data_->Width() / area.x,
          (area.y * 0.5f - local.y) * data_->Height() / area.y};
}

void ScratchMask::StampAtWorld(Vec2 world) {
  EnsureData();
  data_->SetMode(mode);
  data_->SetMaxFinish(maxFinish);
  const Vec2 at = ToMask(world);
  // Joining to the last print closes the gaps a fast stroke would leave between frames.
  if (lastStamp_)
    data_->StampLine(*lastStamp_, at);
  else
    data_->Stamp(at);
  lastStamp_ = at;
}

void ScratchMask::Update() {
  const bool touched = Input::touchCount() > 0 && (Input::GetTouch(0).phase == TouchPhase::Moved ||
                                                   Input::GetTouch(0).phase == TouchPhase::Stationary);
  if (!inputOn || !brush_ || !(touched || Input::GetMouseButton(0))) {
    // Ends the stroke; otherwise the next touch would draw a line from where the last one stopped.
    lastStamp_.reset();
    return;
  }
  // The print goes where the brush transform is, not where the touch is, so the brush has to be
  // moved separately.
  const Vec3 p = brush_->position();
  StampAtWorld({p.x, p.y});
}

}  // namespace engine
