#pragma once
// A slider: a value between minValue and maxValue (0..1 unless set), set by pressing or dragging along
// its slide area. The fill rectangle's far anchor and the handle's anchors follow the value.

#include "platform/ui/pointer_event.h"
#include "platform/ui/selectable.h"
#include "platform/ui/template_ref.h"
#include "platform/ui/ui_event.h"

namespace engine {

class RectTransform;

class Slider : public Selectable, public UiDragHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  float value() const { return value_; }
  /// Sets the value (kept within the range, rounded when wholeNumbers) and raises onValueChanged if
  /// it changed.
  void SetValue(float value);
  /// Sets the value without raising onValueChanged (showing a stored setting).
  void SetValueWithoutNotify(float value);
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  /// A range whose ends are swapped or equal is refused with a log line.
  void SetRange(float minValue, float maxValue);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool on);
  /// The value as 0..1 of the range.
  float normalizedValue() const;
  void SetNormalizedValue(float t);
  Direction direction() const { return direction_; }
  void SetDirection(Direction d) { direction_ = d; }

  /// The rectangle stretched from the start of the slide area to the value.
  RectTransform* fillRect() const { return fillRect_.get(); }
  void SetFillRect(RectTransform* rect);
  /// The handle, placed at the value. Its parent's rectangle is the slide area.
  RectTransform* handleRect() const { return handleRect_.get(); }
  void SetHandleRect(RectTransform* rect);

  UiEvent<float>& onValueChanged() { return onValueChanged_; }

  void OnPointerDown(const PointerEventData& event) override;
  void OnDrag(const PointerEventData& event) override;
  bool AcceptsDrag() const override { return IsInteractable(); }
  void Awake() override;

  /// Template fields: those of a control, minValue, maxValue, wholeNumbers, direction, value, fillRect
  /// and handleRect (references).
  void ReadTemplate(TemplateReader& r);

 private:
  float Constrain(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(Vec2 screenPoint);
  bool vertical() const {
    return direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
  }
  bool reversed() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  }

  float value_ = 0;
  float min_ = 0, max_ = 1;
  bool wholeNumbers_ = false;
  Direction direction_ = Direction::LeftToRight;
  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
  TemplateRef<RectTransform> templateFill_, templateHandle_;
  UiEvent<float> onValueChanged_;
};

}  // namespace engine
