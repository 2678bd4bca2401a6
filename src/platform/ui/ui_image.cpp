#include "platform/ui/ui_image.h"

namespace engine {

void UiImage::SetSprite(std::string_view resourcePath) { sprite_ = Sprites::Load(resourcePath); }

Rect UiImage::DrawRect(const Rect& rect) const {
  if (!preserveAspect_ || !sprite_ || sprite_->rect.w <= 0 || sprite_->rect.h <= 0 || rect.w <= 0 ||
      rect.h <= 0) {
    return rect;
  }
  float aspect = sprite_->rect.w / sprite_->rect.h;
  Rect r = rect;
  if (rect.w / rect.h > aspect) {
    r.w = rect.h * aspect;
  } else {
    r.h = rect.w / aspect;
  }
  // The spare room is shared out by the pivot, which sits at the rectangle's origin (0, 0) in own space.
  float px = rect.w > 0 ? -rect.x / rect.w : 0.5f, py = rect.h > 0 ? -rect.y / rect.h : 0.5f;
  r.x = rect.x + (rect.w - r.w) * px;
  r.y = rect.y + (rect.h - r.h) * py;
  return r;
}

void UiImage::Draw(DrawContext& context, const UiLayout& layout) {
  Color c = drawColor();
  if (c.a <= 0 || layout.rect.w <= 0 || layout.rect.h <= 0) return;
  Rect r = DrawRect(layout.rect);
  Fill fill = type_ == Type::Filled ? fill_ : Fill{};
  if (!sprite_ || !sprite_->texture) {
    if (hideWithoutSprite_) return;
    QuadDraw quad;
    quad.local = r;
    quad.toScreen = layout.toScreen;
    quad.color = c;
    quad.fill = fill;
    context.DrawQuad(quad);
    return;
  }
  // Canvas units per texture pixel for the borders of a sliced sprite: a sprite of 100 pixels per unit
  // keeps one canvas unit per pixel.
  float borderScale = 100.0f / sprite_->pixelsPerUnit;
  context.DrawSpriteInRect(*sprite_, r, layout.toScreen, c, fill, type_ == Type::Sliced, borderScale);
}

}  // namespace engine
