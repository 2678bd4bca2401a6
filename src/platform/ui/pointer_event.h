#pragma once
// What the UI's input pass tells the controls about touch 0, and the interface of controls that follow
// a drag (scroll views, sliders).

#include "platform/core/math.h"

namespace engine {

struct PointerEventData {
  /// Where the pointer is now, in screen pixels.
  Vec2 position;
  /// Where it went down.
  Vec2 pressPosition;
  /// Movement since the last frame, in screen pixels.
  Vec2 delta;
};

/// A control that follows the pointer once it has moved past the drag threshold. The first such
/// control found from the touched element up through its parents gets the drag; a press on a
/// different control below it (a button in a scroll list) is then cancelled, so no click fires.
class UiDragHandler {
 public:
  virtual ~UiDragHandler() = default;
  /// The pointer went down over the handler (a scroll view stops gliding).
  virtual void OnInitializePotentialDrag(const PointerEventData& /*event*/) {}
  virtual void OnBeginDrag(const PointerEventData& /*event*/) {}
  virtual void OnDrag(const PointerEventData& event) = 0;
  virtual void OnEndDrag(const PointerEventData& /*event*/) {}
  /// Whether it takes drags now (enabled, active, interactable).
  virtual bool AcceptsDrag() const = 0;
};

}  // namespace engine
