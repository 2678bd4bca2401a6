#pragma once
// A button: a press and a release on it, with the finger not taken over by a drag, raise onClick.

#include "platform/core/notification.h"
#include "platform/ui/selectable.h"

namespace engine {

class Button : public Selectable {
 public:
  /// Raised on a click while interactable.
  Notification& onClick() { return onClick_; }

  void OnPointerClick(const PointerEventData& event) override;

 private:
  Notification onClick_;
};

}  // namespace engine
