#pragma once
// A UI picture: a sprite stretched over the object's rectangle (or a solid rectangle of its colour
// without one), optionally nine-sliced or filled (bars, timers). Named UiImage because Image is the
// engine's picture in memory.

#include <string_view>

#include "platform/render/draw.h"
#include "platform/ui/graphic.h"

namespace engine {

class TemplateReader;

class UiImage : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Filled = 2 };

  const SpritePtr& sprite() const { return sprite_; }
  void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }
  /// Loads through the sprite cache; a missing sprite leaves the image empty (drawn as nothing).
  void SetSprite(std::string_view resourcePath);

  Type type() const { return type_; }
  void SetType(Type type) { type_ = type; }
  FillMethod fillMethod() const { return fill_.method; }
  void SetFillMethod(FillMethod method) { fill_.method = method; }
  /// How much is shown, 0..1 (Filled images only).
  float fillAmount() const { return fill_.amount; }
  /// Kept within 0..1.
  void SetFillAmount(float amount) { fill_.amount = Clamp01(amount); }
  FillOrigin fillOrigin() const { return fill_.origin; }
  void SetFillOrigin(FillOrigin origin) { fill_.origin = origin; }
  bool fillClockwise() const { return fill_.clockwise; }
  void SetFillClockwise(bool clockwise) { fill_.clockwise = clockwise; }
  /// Shows the sprite at its own aspect, as large as fits in the rectangle, placed by the pivot.
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on) { preserveAspect_ = on; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }
  /// Draws nothing (but still hit-tests) when there is no sprite; otherwise a solid rectangle is drawn.
  bool hideWithoutSprite() const { return hideWithoutSprite_; }
  void SetHideWithoutSprite(bool on) { hideWithoutSprite_ = on; }

  /// The part of `rect` the sprite is drawn in (smaller than `rect` when the aspect is preserved).
  Rect DrawRect(const Rect& rect) const;

  void Draw(DrawContext& context, const UiLayout& layout) override;
  bool IsRaycastTarget() const override { return raycastTarget_; }

  /// Template fields: sprite (a resource path), color, imageType, fillMethod, fillAmount, fillOrigin,
  /// fillClockwise, preserveAspect, raycastTarget, hideWithoutSprite.
  void ReadTemplate(TemplateReader& r);

 private:
  SpritePtr sprite_;
  Type type_ = Type::Simple;
  Fill fill_{FillMethod::Horizontal, 1, FillOrigin::Left, true};
  bool preserveAspect_ = false;
  bool raycastTarget_ = true;
  bool hideWithoutSprite_ = false;
};

}  // namespace engine
