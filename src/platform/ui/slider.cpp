/*
 * Changes made through the public setters meet in Set, which constrains the number, stores it,
 * moves the anchors and then tells listeners. Pointer input takes the same road: a press or drag
 * becomes a fraction of the slide area and goes through SetNormalizedValue. Awake must run before
 * rectangles named by a template can show the value, because it resolves those references.
 */
#include "platform/ui/slider.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"

namespace engine {

float Slider::Constrain(float v) const {
  // NaN would slip through comparisons, so a non-finite number becomes the lower end before
  // clamping.
  if (!std::isfinite(v)) v = min_;
  v = Clamp(v, min_, max_);
  return wholeNumbers_ ? std::round(v) : v;
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Set(float v, bool notify) {
  v = Constrain(v);
  bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  // Raised last, so a listener that reads value() or the rectangles sees the new state.
  if (changed && notify) onValueChanged_.Raise(value_);
}

void Slider::SetRange(float minValue, float maxValue) {
  // Written as a negation so that a NaN end is refused too.
  if (!(minValue < maxValue)) {
    Log::Warning("Slider \"" + gameObject().name() + "\": range " + std::to_string(minValue) + ".." +
                 std::to_string(maxValue) + " refused");
    return;
  }
  min_ = minValue;
  max_ = maxValue;
  // Fits the old value to the new range: 0.8 under 2..5 becomes 2, and listeners hear of it.
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
  wholeNumbers_ = on;
  Set(value_, true);
}

float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0; }

void Slider::SetNormalizedValue(float t) { SetValue(Lerp(min_, max_, Clamp01(t))); }

void Slider::SetFillRect(RectTransform* rect) {
  fillRect_ = rect;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
  handleRect_ = rect;
  UpdateVisuals();
}

// Only the anchors on the sliding axis change. At t = 0.3 a reversed slider fills 0.7..1 and puts
// its handle at 0.7; otherwise the fill is 0..0.3.
void Slider::UpdateVisuals() {
  float t = normalizedValue();
  int axis = vertical() ? 1 : 0;
  auto set = [axis](Vec2 v, float x) {
    if (axis == 0)
      v.x = x;
    else
      v.y = x;
    return v;
  };
  if (RectTransform* fill = fillRect_.get()) {
    // The fill runs from the start end of the area to the value.
    if (reversed()) {
      fill->SetAnchorMin(set(fill->anchorMin(), 1 - t));
      fill->SetAnchorMax(set(fill->anchorMax(), 1));
    } else {
      fill->SetAnchorMin(set(fill->anchorMin(), 0));
      fill->SetAnchorMax(set(fill->anchorMax(), t));
    }
  }
  if (RectTransform* handle = handleRect_.get()) {
    float at = reversed() ? 1 - t : t;
    handle->SetAnchorMin(set(handle->anchorMin(), at));
    handle->SetAnchorMax(set(handle->anchorMax(), at));
  }
}

void Slider::SetFromPointer(Vec2 screenPoint) {
  // The slide area is the handle's parent (or the fill's), else the slider itself.
  const GameObject* area = &gameObject();
  if (RectTransform* h = handleRect_.get(); h && h->transform().parent()) {
    area = &h->transform().parent()->gameObject();
  } else if (RectTransform* f = fillRect_.get(); f && f->transform().parent()) {
    area = &f->transform().parent()->gameObject();
  }
  std::optional<UiLayout> layout = ComputeLayout(*area);
  if (!layout) return;
  // Into the area's own space, where r.x and r.y need not be 0, so the division below starts from
  // the edge.
  Vec2 local = layout->toScreen.Inverse().Apply(screenPoint);
  const Rect& r = layout->rect;
  float t = vertical() ? (r.h > 0 ? (local.y - r.y) / r.h : 0) : (r.w > 0 ? (local.x - r.x) / r.w : 0);
  t = Clamp01(t);
  SetNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::Awake() {
  Selectable::Awake();
  templateFill_.TakeInto(fillRect_);
  templateHandle_.TakeInto(handleRect_);
  UpdateVisuals();
}

void Slider::OnPointerDown(const PointerEventData& event) {
  Selectable::OnPointerDown(event);
  if (IsInteractable()) SetFromPointer(event.position);
}

void Slider::OnDrag(const PointerEventData& event) {
  if (IsInteractable()) SetFromPointer(event.position);
}

}  // namespace engine
