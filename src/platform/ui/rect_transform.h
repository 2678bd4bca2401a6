#pragma once
// UI rectangles. An object under a canvas is laid out from its parent's rectangle by its anchors and
// offsets (all in canvas units, y up), and then its Transform applies as usual: localScale and
// localRotation act about the pivot, and localPosition moves it (canvas units) on top of the anchored
// position. So a tween of a panel's local position or scale works on a laid-out panel without touching
// its anchors, and the panel's rest place stays what its anchors say.
//
// An object under a canvas without a RectTransform covers its parent (anchors 0..1, no offsets, pivot in
// the middle), which makes plain grouping objects harmless.

#include <optional>

#include "platform/core/math.h"
#include "platform/ui/ui_component.h"

namespace engine {

class Canvas;
class TemplateReader;
class GameObject;

/// Where an object of the UI lies: its rectangle in its own space (origin at the pivot) and the matrix
/// from its own space to screen pixels.
struct UiLayout {
  Rect rect;
  Affine2 toScreen;
  /// Device pixels per canvas unit of the canvas it belongs to (local scales not included).
  float canvasScale = 1;
};

class RectTransform : public UiComponent {
 public:
  unsigned uiRoles() const override { return kRect; }

  Vec2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vec2 v) { anchorMin_ = v; }
  Vec2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vec2 v) { anchorMax_ = v; }
  /// Offset of the rectangle's bottom-left corner from the bottom-left anchor.
  Vec2 offsetMin() const { return offsetMin_; }
  void SetOffsetMin(Vec2 v) { offsetMin_ = v; }
  /// Offset of the rectangle's top-right corner from the top-right anchor.
  Vec2 offsetMax() const { return offsetMax_; }
  void SetOffsetMax(Vec2 v) { offsetMax_ = v; }
  /// The point (0..1 of the rectangle) that scale and rotation act about and that anchoredPosition places.
  Vec2 pivot() const { return pivot_; }
  /// Changes the pivot and keeps the rectangle where it is (offsets unchanged).
  void SetPivot(Vec2 v) { pivot_ = v; }

  /// The pivot's position relative to the anchors' reference point (the anchors blended by the pivot).
  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);
  /// The rectangle's size minus the distance between the anchors.
  Vec2 sizeDelta() const { return offsetMax_ - offsetMin_; }
  void SetSizeDelta(Vec2 s);
  /// Sets the size along one axis (0 = x, 1 = y) whatever the anchors, keeping the pivot in place.
  void SetSizeWithCurrentAnchors(int axis, float size);

  /// Stretches over the parent: anchors (0, 0) to (1, 1), no offsets, pivot in the middle, no local
  /// offset, local scale 1. The rectangle then covers the parent exactly.
  void StretchOverParent();
  /// A rectangle of `size` anchored and pivoted at `anchor` of the parent, its pivot `pos` from there.
  void PlaceAt(Vec2 anchor, Vec2 pos, Vec2 size);

  /// The laid-out rectangle in the object's own space (x, y = bottom left, relative to the pivot).
  /// Empty when the object is not under a canvas.
  Rect rect() const;
  /// Own space to screen pixels; identity when not under a canvas.
  Affine2 LocalToScreen() const;
  /// The screen-pixel box around the rectangle (what a tap must hit).
  Rect ScreenRect() const;
  /// The pivot in screen pixels.
  Vec2 ScreenPosition() const;
  /// Moves the object (through its local position) so that its pivot lands on a screen point.
  void SetScreenPosition(Vec2 screenPoint);
  bool ContainsScreenPoint(Vec2 screenPoint) const;

  /// The rectangle in the parent's own space and the local matrix to it, given the parent's rectangle.
  /// `extraScale` multiplies the local scale (the pressed look of buttons).
  void LayoutIn(const Rect& parentRect, Rect& ownRect, Affine2& toParent, float extraScale = 1) const;

  /// Template fields: anchorMin, anchorMax, offsetMin, offsetMax, pivot, then anchoredPosition and
  /// sizeDelta (which apply over the offsets).
  void ReadTemplate(TemplateReader& r);

 private:
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 offsetMin_{-50, -50};
  Vec2 offsetMax_{50, 50};
  Vec2 pivot_{0.5f, 0.5f};
};

/// The canvas an object is laid out in: the outermost canvas among it and its ancestors; null if none.
Canvas* CanvasOf(const GameObject& object);

/// The layout of an object, computed through its parents up to its canvas; nullopt when it is not
/// under a canvas.
std::optional<UiLayout> ComputeLayout(const GameObject& object);

/// The layout of `child` given its parent's layout. `drawing` adds the pressed look of buttons, which
/// is drawn but not hit-tested (a shrinking button must not lose the finger at its edge).
UiLayout LayoutChild(const UiLayout& parent, const GameObject& child, bool drawing = false);

/// The layout of an object with this transform and rect transform (null: it covers the parent) given
/// its parent's layout; `extraScale` multiplies its local scale.
UiLayout LayoutWith(const UiLayout& parent, const Transform& transform, const RectTransform* rect,
                    float extraScale = 1);

/// The screen-pixel box around a layout's rectangle.
Rect ScreenBounds(const UiLayout& layout);

}  // namespace engine
