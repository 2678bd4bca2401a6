/*
 * Keeps a control's press state and shows it as a tint on one graphic. Pointer calls, enabling and
 * setters change the flags, then RefreshLook picks the tint from them. A press needs both pointer
 * flags, so sliding off lightens the control and sliding back darkens it again.
 */
#include "platform/ui/selectable.h"

#include "platform/core/event_system.h"

namespace engine {

void Selectable::SetInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  if (!on) pointerDown_ = false;
  RefreshLook();
}

Graphic* Selectable::targetGraphic() const {
  if (targetSet_) return targetGraphic_.get();
  return gameObject().GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
  if (Graphic* old = targetGraphic()) old->SetStateTint(Color::White());
  targetGraphic_ = graphic;
  // From here a null target means no tint at all, not a fall back to the object's first graphic.
  targetSet_ = true;
  RefreshLook();
}

void Selectable::OnPointerDown(const PointerEventData&) {
  if (!IsInteractable()) return;
  pointerDown_ = true;
  pointerInside_ = true;
  EventSystem::SetSelectedGameObject(&gameObject());
  RefreshLook();
}

void Selectable::OnPointerUp(const PointerEventData&) {
  pointerDown_ = false;
  RefreshLook();
}

void Selectable::SetPointerInside(bool inside) {
  if (pointerInside_ == inside) return;
  pointerInside_ = inside;
  RefreshLook();
}

void Selectable::CancelPress() {
  pointerDown_ = false;
  RefreshLook();
}

void Selectable::Awake() {
  if (templateTarget_.read) {
    templateTarget_.TakeInto(targetGraphic_);
    targetSet_ = true;
  }
  RefreshLook();
}

void Selectable::OnEnable() { RefreshLook(); }

void Selectable::OnDisable() {
  pointerDown_ = false;
  pointerInside_ = false;
  // The graphic can stay in use without this control, so no pressed or faded tint is left on it.
  if (Graphic* g = targetGraphic()) g->SetStateTint(Color::White());
}

void Selectable::RefreshLook() {
  Graphic* g = targetGraphic();
  if (!g) return;
  if (!interactable_) {
    g->SetStateTint(disabledTint_);
  } else if (pressed()) {
    g->SetStateTint(pressedTint_);
  } else {
    g->SetStateTint(Color::White());
  }
}

}  // namespace engine
