/*
 * Turns the brush's movement into strokes on a pixel mask. While input is held, Update passes the
 * brush's world position to StampAtWorld, which converts it to mask pixels and joins it to the
 * previous stamp. Sizes here are in world units and the mask data is in pixels, with pixelsPerUnit
 * linking the two. The data is created on first need, and until then progress reads as 0 and
 * completed as false.
 */
#include "gameplay/ScratchMask.h"

#include <algorithm>
#include <cmath>

#include "platform/core/input.h"
#include "platform/core/transform.h"
#include "platform/render/sprite_renderer.h"

namespace makeover {

// Does nothing when the data exists, so strokes survive repeated calls, and a later change of size
// takes effect only through Prepare. A side of 2 units at 100 pixels per unit gives 200; a side of
// 0 still gives 1.
void ScratchMask::EnsureData() {
  if (data_) return;
  // A broken size must not ask for a huge mask: the data refuses sides past its limit anyway.
  const int w =
      std::clamp(static_cast<int>(std::lround(size.x * pixelsPerUnit)), 1, engine::ScratchMaskData::kMaxSide);
  const int h =
      std::clamp(static_cast<int>(std::lround(size.y * pixelsPerUnit)), 1, engine::ScratchMaskData::kMaxSide);
  data_.emplace(w, h);
  data_->SetMode(mode);
}

engine::Color ScratchMask::surfaceColor() const {
  const auto* sprite = surface ? surface->GetComponent<engine::SpriteRenderer>() : nullptr;
  return sprite ? sprite->color() : engine::Color::White();
}

void ScratchMask::SetSurfaceColor(engine::Color color) {
  if (auto* sprite = surface ? surface->GetComponent<engine::SpriteRenderer>() : nullptr)
    sprite->SetColor(color);
}

void ScratchMask::Prepare() {
  // Must come first, since EnsureData keeps data that is already there.
  data_.reset();
  EnsureData();
}

void ScratchMask::StartMask() {
  EnsureData();
  data_->SetMode(mode);
  data_->SetBrushRadius(brushRadius * pixelsPerUnit);
  data_->SetBrushScale(brushScale_);
  data_->SetMaxFinish(maxFinish);
}

void ScratchMask::SetBrushScale(engine::Vec2 scale) {
  // Kept here as well, so a scale set before the data exists is still applied by StartMask.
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

// For an area of 4 by 2 at 100 pixels per unit, the centre maps to (200, 100) and the upper left
// corner, local (-2, 1), to (0, 0).
engine::Vec2 ScratchMask::ToMask(engine::Vec2 world) const {
  // The mask's pixel rows run top to bottom over the area, y up in the world.
  const engine::Vec2 local = transform().InverseTransformPoint(world);
  return {(local.x + size.x * 0.5f) * pixelsPerUnit, (size.y * 0.5f - local.y) * pixelsPerUnit};
}

void ScratchMask::StampAtWorld(engine::Vec2 world) {
  EnsureData();
  data_->SetMode(mode);
  data_->SetMaxFinish(maxFinish);
  const engine::Vec2 at = ToMask(world);
  // Joining the stamps with a line keeps a fast stroke from breaking into separate dots.
  if (lastStamp_)
    data_->StampLine(*lastStamp_, at);
  else
    data_->Stamp(at);
  lastStamp_ = at;
}

void ScratchMask::Update() {
  const bool touched =
      engine::Input::touchCount() > 0 && (engine::Input::GetTouch(0).phase == engine::TouchPhase::Moved ||
                                          engine::Input::GetTouch(0).phase == engine::TouchPhase::Stationary);
  if (!inputOn || !brush_ || !(touched || engine::Input::GetMouseButton(0))) {
    // Forgetting the last point when input stops keeps the next stroke from being joined to the
    // end of this one.
    lastStamp_.reset();
    return;
  }
  const engine::Vec3 p = brush_->position();
  StampAtWorld({p.x, p.y});
}

}  // namespace makeover
