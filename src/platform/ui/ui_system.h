#pragma once
// The UI's passes over the frame and its hooks into the engine.
//
// Frame order assumed (see platform/loop/engine.h):
//   1. input: after Input::BeginFrame, UiSystem::ProcessInput() delivers the typed text the backend
//      queued (TextInputEvents) to the focused input field, then hands touch 0 to the controls:
//      presses, clicks (Button::onClick runs here), drags of sliders and scroll views, the selected
//      object; and the mouse wheel to the scroll view under the pointer (ScrollViewAt).
//      Game code reading the event system in its Update then sees this frame's press.
//      If the loop does not call it, the first Canvas to update in a frame runs it
//      (ProcessInputIfMissed), which is later in the frame than game code made before the canvas.
//   3. Update (game code)
//   5. LateUpdate: scroll views glide (real time) and recycling lists follow
//   6. drawing: the overlay pass draws every canvas after the world
//
// Hit tests: UiSystem::Raycast finds the topmost element under a screen point: an active, enabled
// raycast-target image or an interactable-or-not control (button, slider, input field) of an enabled
// canvas, inside every clipping viewport above it. EventSystem's pointer-over-UI test uses it once
// InstallHitTest() has run.

#include <string_view>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/text_input.h"

namespace engine {

class DrawContext;
class InputField;
class ScrollRect;

class UiSystem {
 public:
  /// Hands this frame's touch 0 to the controls. Call once a frame, right after Input::BeginFrame.
  static void ProcessInput();
  /// ProcessInput, unless it already ran this frame (the canvases call this from their Update).
  static void ProcessInputIfMissed();

  /// Draws every enabled canvas, lowest sorting order first, each in hierarchy order.
  static void Draw(DrawContext& context);
  /// Registers Draw as an overlay pass (drawn after the world) and returns its id; once per run.
  static int InstallOverlayPass(int order = 100);
  /// Makes EventSystem's pointer-over-UI test ask the UI.
  static void InstallHitTest();

  /// The topmost UI element under a screen point that takes touches; null if none.
  static GameObject* Raycast(Vec2 screenPoint);
  static bool IsPointOverUi(Vec2 screenPoint) { return Raycast(screenPoint) != nullptr; }
  /// The scroll view the wheel turns at a screen point: from the element Raycast finds up through its
  /// parents, the first active, enabled ScrollRect whose viewport holds the point and that can scroll
  /// (so the innermost of nested views, and none under a popup that covers it). Null if none.
  static ScrollRect* ScrollViewAt(Vec2 screenPoint);

  /// Typed text (UTF-8), for the focused input field, delivered at once. The backend goes through
  /// TextInputEvents (text_input.h) instead, which ProcessInput delivers.
  static void TextInput(std::string_view utf8);
  /// An editing key, for the focused input field.
  static void KeyInput(UiKey key);
  /// True while an input field is focused and shown: the backend should have SDL text input started.
  static bool WantsTextInput();
  static InputField* focusedField();
  /// Focuses a field (null: none); the field losing focus raises its onEndEdit.
  static void Focus(InputField* field);

  /// Movement (device pixels) before a press becomes a drag.
  static float dragThreshold() { return dragThreshold_; }
  static void SetDragThreshold(float pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }

  /// Forgets the touch in progress and the focus (between runs and tests).
  static void Reset();

 private:
  static void ProcessTouch();
  static void ProcessWheel();
  static inline float dragThreshold_ = 10;
};

/// Registers the UI components for templates: "Canvas", "CanvasScaler", "RectTransform", "RectMask",
/// "Image", "Text", "SkeletonGraphic", "Button", "Slider", "InputField", "ScrollRect", "RecyclingScrollList".
void RegisterUiComponents();

}  // namespace engine
