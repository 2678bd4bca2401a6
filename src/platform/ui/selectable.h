#pragma once
// The base of the controls a touch can press (buttons, sliders, input fields). A pressed control looks
// darker (and optionally smaller) while the finger stays on it; a control that is not interactable
// looks faded and ignores touches. Pressing an interactable control makes it the event system's
// selected object.

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/template_ref.h"
#include "platform/ui/ui_component.h"

namespace engine {

class TemplateReader;

class Selectable : public UiComponent {
 public:
  unsigned uiRoles() const override { return kSelectable; }

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  /// Interactable, enabled and active.
  bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }

  /// The graphic tinted by the pressed and disabled looks; by default the first graphic of the object.
  Graphic* targetGraphic() const;
  void SetTargetGraphic(Graphic* graphic);
  Color pressedTint() const { return pressedTint_; }
  void SetPressedTint(Color tint) { pressedTint_ = tint; }
  Color disabledTint() const { return disabledTint_; }
  void SetDisabledTint(Color tint) { disabledTint_ = tint; }
  /// Drawn scale while pressed (1: not scaled). Only the drawing shrinks, not the area that takes touches.
  float pressedScale() const { return pressedScale_; }
  void SetPressedScale(float scale) { pressedScale_ = scale; }

  /// The finger went down on it and is still over it.
  bool pressed() const { return pointerDown_ && pointerInside_; }
  /// The scale the drawing uses now.
  float visualScale() const { return pressed() ? pressedScale_ : 1.0f; }

  // Called by the UI input pass.
  virtual void OnPointerDown(const PointerEventData& event);
  virtual void OnPointerUp(const PointerEventData& event);
  /// Press and release both over this control, with no drag taken over by another control.
  virtual void OnPointerClick(const PointerEventData& /*event*/) {}
  void SetPointerInside(bool inside);
  /// Another control took the touch (a drag of the scroll view under it): no click will follow.
  void CancelPress();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Template fields: interactable, targetGraphic (a reference), pressedTint, disabledTint, pressedScale.
  void ReadTemplate(TemplateReader& r);

 protected:
  void RefreshLook();

 private:
  Ref<Graphic> targetGraphic_;
  TemplateRef<Graphic> templateTarget_;
  bool targetSet_ = false;
  Color pressedTint_{0.78f, 0.78f, 0.78f, 1};
  Color disabledTint_{0.78f, 0.78f, 0.78f, 0.5f};
  float pressedScale_ = 1;
  bool interactable_ = true;
  bool pointerDown_ = false;
  bool pointerInside_ = false;
};

}  // namespace engine
