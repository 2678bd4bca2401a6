#pragma once
// The base of everything the UI draws (images, text). A graphic draws into its object's laid-out
// rectangle; the control that owns it (a button) may tint it for its pressed or disabled look without
// changing the colour the game set.

#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_component.h"

namespace engine {

class DrawContext;

class Graphic : public UiComponent {
 public:
  unsigned uiRoles() const override { return kGraphic; }

  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  /// A control's tint over `color` (pressed, disabled); white when none.
  Color stateTint() const { return stateTint_; }
  void SetStateTint(Color tint) { stateTint_ = tint; }
  /// The colour drawn: `color` times the state tint.
  Color drawColor() const {
    return {color_.r * stateTint_.r, color_.g * stateTint_.g, color_.b * stateTint_.b,
            color_.a * stateTint_.a};
  }

  /// Draws into the object's rectangle.
  virtual void Draw(DrawContext& context, const UiLayout& layout) = 0;
  /// Whether a touch on the rectangle hits the UI: images that are raycast targets; text never blocks a
  /// touch.
  virtual bool IsRaycastTarget() const { return false; }

 private:
  Color color_ = Color::White();
  Color stateTint_ = Color::White();
};

}  // namespace engine
