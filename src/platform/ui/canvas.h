#pragma once
// A canvas is the root of a screen-space UI drawn over the world. Its rectangle is the whole screen in
// canvas units (screen pixels ÷ the scale factor of its scaler), origin at the bottom left, y up.
// Canvases draw in sorting order (lower first), and those of one order in hierarchy order; within one
// canvas the hierarchy is the draw order, children after their parent, so the last sibling is on top.
// A canvas under another canvas is a plain part of the outer one.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_component.h"

namespace engine {

class CanvasScaler;
class TemplateReader;

class Canvas : public UiComponent {
 public:
  unsigned uiRoles() const override { return kCanvas; }
  ~Canvas() override;

  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  /// Device pixels per canvas unit: the scaler's factor, or 1 without a scaler.
  float scaleFactor() const;
  /// The canvas rectangle in canvas units: (0, 0, screen width ÷ scale, screen height ÷ scale).
  Rect rect() const;
  /// The layout the canvas gives its children.
  UiLayout RootLayout() const;

  /// Enabled outermost canvases in draw order (the first is drawn first, so is at the bottom).
  static std::vector<Canvas*> RootCanvasesInDrawOrder();

  void OnEnable() override;
  void OnDisable() override;
  /// Runs the UI's input pass if the frame loop has not run it this frame (see ui_system.h).
  void Update() override;
  /// Template fields: sortingOrder.
  void ReadTemplate(TemplateReader& r);

 private:
  int sortingOrder_ = 0;
};

/// Fits a layout made for a reference resolution to the screen. The scale is a blend in log space
/// between fitting the width (match 0) and fitting the height (match 1):
/// scale = 2^lerp(log2(screenW / refW), log2(screenH / refH), match).
class CanvasScaler : public Component {
 public:
  Vec2 referenceResolution() const { return reference_; }
  void SetReferenceResolution(Vec2 r) { reference_ = r; }
  float matchWidthOrHeight() const { return match_; }
  /// 0 = scale with the width, 1 = scale with the height; kept within 0..1.
  void SetMatchWidthOrHeight(float match) { match_ = Clamp01(match); }

  /// The scale for a screen of this size; 1 (logged once) for a non-positive size or reference.
  float ScaleFor(int screenWidth, int screenHeight) const;
  /// Template fields: referenceResolution, matchWidthOrHeight.
  void ReadTemplate(TemplateReader& r);

 private:
  Vec2 reference_{1080, 1920};
  float match_ = 0;
  mutable bool warned_ = false;
};

/// Clips the drawing and the hit tests of its object's children to its rectangle (scroll viewports).
class RectMask : public UiComponent {
 public:
  unsigned uiRoles() const override { return kMask; }
};

}  // namespace engine
