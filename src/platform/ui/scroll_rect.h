#pragma once
// A scroll view: a content rectangle moved inside a viewport by dragging or by the mouse wheel,
// horizontally, vertically or both. The content never leaves the viewport uncovered (it is clamped at
// both ends); after a drag it glides on and slows down (inertia), stopping at an end. Scrolling follows
// real time, so it works while the game is paused.
//
// Positions: the normalised position is 0..1 along each axis: x 0 = the content's left end in view,
// 1 = its right end; y 0 = its bottom end, 1 = its top end. A content not larger than the viewport along
// an axis cannot scroll along it and is kept at its left (or top) end.

#include <optional>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/template_ref.h"
#include "platform/ui/ui_event.h"

namespace engine {

class RectTransform;
class TemplateReader;

class ScrollRect : public Component, public UiDragHandler {
 public:
  RectTransform* content() const { return content_.get(); }
  void SetContent(RectTransform* content) { content_ = content; }
  /// The visible area; the scroll view's own object when not set. It clips its children.
  RectTransform* viewport() const { return viewport_.get(); }
  void SetViewport(RectTransform* viewport);
  bool horizontal() const { return horizontal_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool vertical() const { return vertical_; }
  void SetVertical(bool on) { vertical_ = on; }
  bool inertia() const { return inertia_; }
  void SetInertia(bool on) { inertia_ = on; }
  /// The share of the glide speed left after one second (0.135 by default).
  float decelerationRate() const { return deceleration_; }
  void SetDecelerationRate(float rate) { deceleration_ = Clamp01(rate); }

  /// How far one wheel notch moves the content, in viewport units (150 by default).
  float wheelStep() const { return wheelStep_; }
  void SetWheelStep(float units) { wheelStep_ = units > 0 ? units : 0; }

  /// Glide speed in viewport units per second.
  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  Vec2 normalizedPosition() const;
  /// Moves the content (clamped to 0..1) and stops any glide along the axes set.
  void SetNormalizedPosition(Vec2 position);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float x);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float y);

  /// The viewport's size in its own units.
  Vec2 ViewportSize() const;
  /// The content's size, in viewport units.
  Vec2 ContentSize() const;
  /// The content's rectangle in the viewport's own space.
  Rect ContentBoundsInViewport() const;
  /// The viewport's rectangle in its own space.
  Rect ViewportBounds() const;
  /// Whether a screen point lies inside the viewport.
  bool ViewportContains(Vec2 screenPoint) const;
  /// Moves the content by a distance in viewport units, then clamps it. Returns the correction the
  /// clamp made (zero along an axis that did not reach an end).
  Vec2 MoveContent(Vec2 delta);
  /// Puts the content back within its bounds (after its size changed).
  void Clamp() { MoveContent({}); }

  /// True when the content is longer than the viewport along an axis the view scrolls on.
  bool CanScroll() const;
  /// The mouse wheel over the view (notches: x to the right, y away from the user). Up shows what is
  /// above, right what is to the right; a view that scrolls only sideways takes the vertical wheel as
  /// sideways too, down moving toward its right end. The content moves wheelStep a notch, clamped at
  /// its ends, and any glide stops. False (nothing done) when the view cannot scroll.
  bool OnScroll(Vec2 notches);

  /// Raised with the normalised position whenever the content moves.
  UiEvent<Vec2>& onValueChanged() { return onValueChanged_; }

  void OnInitializePotentialDrag(const PointerEventData& event) override;
  void OnBeginDrag(const PointerEventData& event) override;
  void OnDrag(const PointerEventData& event) override;
  void OnEndDrag(const PointerEventData& event) override;
  bool AcceptsDrag() const override { return isActiveAndEnabled() && content_.get() != nullptr; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// The glide, after the frame's input and updates.
  void LateUpdate() override;

  /// Template fields: content and viewport (references), horizontal, vertical, inertia,
  /// decelerationRate.
  void ReadTemplate(TemplateReader& r);

 private:
  GameObject& viewObject() const;
  /// The pointer in the viewport's own space.
  std::optional<Vec2> PointerInView(Vec2 screenPoint) const;
  /// Where the content would have to move (viewport units) to be within bounds.
  Vec2 ClampOffset(const Rect& content, const Rect& view) const;
  void ApplyDelta(Vec2 delta);

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  TemplateRef<RectTransform> templateContent_, templateViewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  bool inertia_ = true;
  float deceleration_ = 0.135f;
  float wheelStep_ = 150;
  Vec2 velocity_;
  bool dragging_ = false;
  Vec2 dragStartPointer_;
  Vec2 lastContentMin_;
  bool haveLast_ = false;
  UiEvent<Vec2> onValueChanged_;
  bool missingContentLogged_ = false;
};

}  // namespace engine
