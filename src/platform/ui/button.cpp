/*
 * Passes a pointer click on to onClick, but only while interactable.
 */
#include "platform/ui/button.h"

namespace engine {

void Button::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) onClick_.Raise();
}

}  // namespace engine
