/*
 * Shows a picture through a scratch mask by keeping a copy of it at mask resolution and scaling
 * that copy's alpha by the mask's coverage. Each draw asks the source for the mask, rebuilds the
 * copy when the mask, its size or the picture changed, and otherwise applies just the rows the
 * mask reports as dirty. Without a mask the plain picture is drawn.
 */
#include "platform/render/scratch_surface.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace engine {

bool ScratchSurface::Prepare(const Sprite& surface, int maskWidth, int maskHeight) {
  // Dropped before the checks, so a failed call leaves no stale copy to draw.
  texture_.reset();
  sprite_.reset();
  baseAlpha_.clear();
  if (!surface.texture || surface.rect.w <= 0 || surface.rect.h <= 0 || maskWidth <= 0 || maskHeight <= 0) {
    Log::Error("Scratch surface: no picture or an empty mask (" + std::to_string(maskWidth) + "x" +
               std::to_string(maskHeight) + ") for \"" + surface.path + "\"");
    return false;
  }
  const Image& from = surface.texture->pixels();
  texture_ = Texture::Blank(maskWidth, maskHeight);
  if (!texture_) return false;
  Image& to = texture_->mutablePixels();
  baseAlpha_.resize(static_cast<size_t>(maskWidth) * maskHeight);
  // Nearest texel of the sprite's rectangle for each mask pixel centre.
  for (int y = 0; y < maskHeight; ++y) {
    int sy = std::clamp(static_cast<int>(surface.rect.y + (y + 0.5f) * surface.rect.h / maskHeight), 0,
                        from.height - 1);
    for (int x = 0; x < maskWidth; ++x) {
      int sx = std::clamp(static_cast<int>(surface.rect.x + (x + 0.5f) * surface.rect.w / maskWidth), 0,
                          from.width - 1);
      const uint8_t* s = &from.rgba[(static_cast<size_t>(sy) * from.width + sx) * 4];
      uint8_t* d = &to.rgba[(static_cast<size_t>(y) * maskWidth + x) * 4];
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      d[3] = s[3];
      // The picture's own alpha is kept aside because ApplyRows overwrites the texture's;
      // multiplying that again would fade it further with each update.
      baseAlpha_[static_cast<size_t>(y) * maskWidth + x] = s[3];
    }
  }
  texture_->MarkAllDirty();
  auto sprite = std::make_shared<Sprite>(surface);
  sprite->texture = texture_;
  sprite->rect = {0, 0, static_cast<float>(maskWidth), static_cast<float>(maskHeight)};
  // Keeps the world size: 200 texels at 100 per unit are 2 units wide, and a 50-pixel copy gets
  // 100 * 50 / 200 = 25 per unit, again 2 units.
  sprite->pixelsPerUnit = surface.pixelsPerUnit * maskWidth / surface.rect.w;
  sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 0;
  sprite_ = std::move(sprite);
  return true;
}

// The coverage must span the whole mask even for a few rows, as it is indexed from the mask's
// first pixel.
void ScratchSurface::ApplyRows(std::span<const uint8_t> coverage, RowRange rows) {
  if (!texture_) return;
  const int w = texture_->width(), h = texture_->height();
  if (coverage.size() < static_cast<size_t>(w) * h) {
    Log::Error("Scratch surface: the mask is smaller than the picture it covers");
    return;
  }
  int first = std::clamp(rows.first, 0, h), last = std::clamp(rows.first + rows.count, 0, h);
  if (last <= first) return;
  uint8_t* px = texture_->mutablePixels().rgba.data();
  for (size_t i = static_cast<size_t>(first) * w, end = static_cast<size_t>(last) * w; i < end; ++i) {
    // Divides by 255 with rounding, without a division: alpha 200 at coverage 128 gives 100, and
    // coverage 255 gives back 200 exactly.
    uint32_t a = baseAlpha_[i] * coverage[i] + 128;
    px[i * 4 + 3] = static_cast<uint8_t>((a + (a >> 8)) >> 8);
  }
  texture_->MarkDirty(first, last - first);
}

void ScratchSurface::Update(ScratchMaskData& mask) {
  if (!texture_) return;
  // Checked before the dirty rows are taken, so a mismatch does not use them up.
  if (mask.Width() != texture_->width() || mask.Height() != texture_->height()) {
    Log::Error("Scratch surface: the mask changed size");
    return;
  }
  if (std::optional<RowRange> rows = mask.TakeDirtyRows()) ApplyRows(mask.Pixels(), *rows);
}

void ScratchSurfaceRenderer::SetSurface(SpritePtr surface) {
  surface_ = std::move(surface);
  // Makes the next masked draw copy the new picture, even though the mask itself is the same.
  preparedFor_ = nullptr;
}

void ScratchSurfaceRenderer::Draw(DrawContext& context, const Affine2& worldToScreen) {
  if (!surface_ || color_.a <= 0) return;
  ScratchMaskData* mask = source_ ? source_() : nullptr;
  const Sprite* shown = surface_.get();
  if (mask && mask->Width() > 0) {
    if (preparedFor_ != mask || !masked_.prepared() || masked_.texture()->width() != mask->Width() ||
        masked_.texture()->height() != mask->Height()) {
      // A new mask: every row of it is new to the picture.
      if (masked_.Prepare(*surface_, mask->Width(), mask->Height())) {
        masked_.ApplyRows(mask->Pixels(), {0, mask->Height()});
        // All rows were just applied, so the pending ones are discarded rather than done again
        // next draw.
        mask->TakeDirtyRows();
      }
      preparedFor_ = mask;
    } else {
      masked_.Update(*mask);
    }
    // If the copy could not be made, the unmasked picture is shown instead.
    if (masked_.sprite()) shown = masked_.sprite().get();
  }
  // The same rule as ScratchMask::AreaSize; the two must agree for prints to land under the brush.
  Vec2 size = size_.x > 0 && size_.y > 0 ? size_ : surface_->worldSize();
  context.DrawSpriteInRect(*shown, {-size.x / 2, -size.y / 2, size.x, size.y},
                           worldToScreen * transform().LocalToWorld(), color_);
}

}  // namespace engine
