/*
 * Runs the UI for one frame: it feeds queued text and keys to the focused field, follows one touch
 * from press to release, passes the wheel to a scroll view, and separately walks the canvases to
 * draw them. Hit testing and drawing go down the tree in the same order, so a later hit is also
 * drawn on top. A press finds its control and its drag handler by climbing from the object hit,
 * and later moves and the release use those two. The press, the focused field and the last
 * processed frame are shared in one static State.
 */
#include "platform/ui/ui_system.h"

#include <optional>
#include <vector>

#include "platform/core/event_system.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/render/draw.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"

namespace engine {
namespace {

// The touch being followed from its press to its release.
struct Press {
  bool active = false;
  Ref<Selectable> pressed;
  Ref<Component> drag;  // a component that is also a UiDragHandler
  bool dragging = false;
  // Cleared once a drag takes the touch away from the pressed control; the release then makes no
  // click.
  bool eligibleForClick = false;
  Vec2 pressPosition;
  Vec2 lastPosition;
};

struct State {
  Press press;
  Ref<InputField> focused;
  long lastFrame = -1;
};

State& S() {
  static State state;
  return state;
}

Rect Intersect(Rect a, Rect b) {
  float x0 = std::fmax(a.x, b.x), y0 = std::fmax(a.y, b.y);
  float x1 = std::fmin(a.x + a.w, b.x + b.w), y1 = std::fmin(a.y + a.h, b.y + b.h);
  // Rectangles that do not meet give a size of 0, not a negative one: 0..10 with 20..30 starts at
  // 20 with width max(0, 10 - 20) = 0.
  return {x0, y0, std::fmax(0.0f, x1 - x0), std::fmax(0.0f, y1 - y0)};
}

// What the walks need to know of one object, found in one look at its components.
struct Parts {
  const RectTransform* rect = nullptr;
  const Selectable* selectable = nullptr;
  bool mask = false;
  bool hiddenCanvas = false;  // a nested canvas that is disabled hides its part of the tree
  bool takesTouches = false;
};

// Also lists the object's enabled graphics in `graphics` when given.
Parts Look(const GameObject& object, std::vector<Graphic*>* graphics = nullptr) {
  Parts p;
  if (graphics) graphics->clear();
  for (const auto& c : object.components()) {
    // One dynamic_cast per component, after which the role bits alone justify the static_casts
    // below. A class that reports a role must therefore really derive from the matching type.
    auto* ui = dynamic_cast<UiComponent*>(c.get());
    if (!ui) continue;
    unsigned roles = ui->uiRoles();
    if (roles & UiComponent::kRect) p.rect = static_cast<const RectTransform*>(ui);
    if (roles & UiComponent::kCanvas) p.hiddenCanvas = p.hiddenCanvas || !ui->enabled();
    if (roles & UiComponent::kMask) p.mask = p.mask || ui->enabled();
    if (roles & UiComponent::kGraphic) {
      auto* g = static_cast<Graphic*>(ui);
      if (g->isActiveAndEnabled()) {
        p.takesTouches = p.takesTouches || g->IsRaycastTarget();
        if (graphics) graphics->push_back(g);
      }
    }
    if (roles & UiComponent::kSelectable) {
      auto* s = static_cast<const Selectable*>(ui);
      if (!p.selectable) p.selectable = s;
      p.takesTouches = p.takesTouches || s->isActiveAndEnabled();
    }
  }
  return p;
}

// Goes depth first, testing a parent before its children, and a later hit overwrites the earlier
// one, so hit ends as the topmost object. The clip is passed by value: a mask narrows it for its
// own subtree and leaves siblings alone.
void RaycastNode(const GameObject& object, const Parts& parts, const UiLayout& layout,
                 std::optional<Rect> clip, Vec2 point, GameObject*& hit) {
  if (object.destroyed()) return;
  if (parts.mask) {
    Rect bounds = ScreenBounds(layout);
    clip = clip ? Intersect(*clip, bounds) : bounds;
  }
  // Nothing below a clip that misses the point can be hit.
  if (clip && !clip->Contains(point)) return;
  // The point is taken into the object's own space, so a rotated rectangle is tested by its real
  // outline, while the clip above works with screen bounds.
  if (parts.takesTouches && layout.rect.Contains(layout.toScreen.Inverse().Apply(point))) {
    hit = const_cast<GameObject*>(&object);
  }
  for (const Transform* child : object.transform().children()) {
    const GameObject& c = child->gameObject();
    if (!c.activeInHierarchy()) continue;
    Parts childParts = Look(c);
    if (childParts.hiddenCanvas) continue;
    RaycastNode(c, childParts, LayoutWith(layout, c.transform(), childParts.rect), clip, point, hit);
  }
}

// `graphics` holds the object's graphics on entry; the vector is reused down the walk.
void DrawNode(DrawContext& context, const GameObject& object, bool mask, const UiLayout& layout,
              std::vector<Graphic*>& graphics) {
  if (mask) context.PushClip(ScreenBounds(layout));
  // The object's own graphics must be drawn before the loop, because Look clears and refills the
  // shared vector for each child.
  for (Graphic* g : graphics) g->Draw(context, layout);
  for (const Transform* child : object.transform().children()) {
    const GameObject& c = child->gameObject();
    if (!c.activeInHierarchy()) continue;
    Parts childParts = Look(c, &graphics);
    if (childParts.hiddenCanvas) continue;
    // The pressed look enters through the layout, which the child's own children are then laid out
    // from. RaycastNode passes no such scale.
    float pressed = childParts.selectable ? childParts.selectable->visualScale() : 1;
    DrawNode(context, c, childParts.mask, LayoutWith(layout, c.transform(), childParts.rect, pressed),
             graphics);
  }
  if (mask) context.PopClip();
}

// Climbs from the object itself to the root and returns the first active, enabled component
// accepted; a null start gives null.
template <class F>
Component* FindUp(GameObject* from, F&& accepts) {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      if (c->isActiveAndEnabled() && accepts(c.get())) return c.get();
    }
  }
  return nullptr;
}

Selectable* SelectableAt(GameObject* hit) {
  return static_cast<Selectable*>(
      FindUp(hit, [](Component* c) { return dynamic_cast<Selectable*>(c) != nullptr; }));
}

Component* DragHandlerAt(GameObject* hit) {
  return FindUp(hit, [](Component* c) {
    auto* d = dynamic_cast<UiDragHandler*>(c);
    // A control that refuses drags right now is passed over, so a press on a slider that is not
    // interactable can still drag a list around it.
    return d && d->AcceptsDrag();
  });
}

UiDragHandler* AsDrag(Component* c) { return dynamic_cast<UiDragHandler*>(c); }

void BeginPress(Vec2 p) {
  State& s = S();
  GameObject* hit = UiSystem::Raycast(p);
  Selectable* selectable = SelectableAt(hit);
  Component* drag = DragHandlerAt(hit);
  // A press selects the control it lands on, and a press anywhere else (the world, a plain image)
  // clears the selection: "something is selected" then means "this touch began on a control", which
  // the menu camera relies on to not pan under a button.
  EventSystem::SetSelectedGameObject(selectable && selectable->IsInteractable() ? &selectable->gameObject()
                                                                                : nullptr);
  // Pressing anything but the focused field ends its editing before the new control hears of the
  // press.
  if (InputField* f = s.focused.get(); f && f != selectable) UiSystem::Focus(nullptr);

  // The record is complete before the pointer handlers are called, so one that leads back here
  // finds the new press.
  s.press = Press{};
  s.press.active = true;
  s.press.pressed = selectable;
  s.press.drag = drag;
  s.press.eligibleForClick = selectable != nullptr;
  s.press.pressPosition = s.press.lastPosition = p;
  PointerEventData event{p, p, {}};
  if (selectable) selectable->OnPointerDown(event);
  if (drag) AsDrag(drag)->OnInitializePotentialDrag(event);
}

void MovePress(Vec2 p) {
  Press& press = S().press;
  PointerEventData event{p, press.pressPosition, p - press.lastPosition};
  press.lastPosition = p;
  Component* drag = press.drag.get();
  // Measured from where the press began, not from the last move, so a slow drag still adds up to
  // the threshold.
  if (!press.dragging && drag && Distance(p, press.pressPosition) >= UiSystem::dragThreshold()) {
    press.dragging = true;
    Selectable* pressed = press.pressed.get();
    // When both are on one object, as with a slider, the press goes on and stays eligible for a
    // click.
    if (pressed && &pressed->gameObject() != &drag->gameObject()) {
      // The drag belongs to a control under the pressed one (a scroll list under its buttons).
      pressed->CancelPress();
      press.eligibleForClick = false;
    }
    AsDrag(drag)->OnBeginDrag(event);
  }
  if (press.dragging && drag) AsDrag(drag)->OnDrag(event);
  if (Selectable* pressed = press.pressed.get(); pressed && press.eligibleForClick) {
    pressed->SetPointerInside(SelectableAt(UiSystem::Raycast(p)) == pressed);
  }
}

void EndPress(Vec2 p, bool canceled) {
  Press press = S().press;  // a click handler may start another press through the hooks
  // Cleared before the handlers run; clearing afterwards would wipe a press that one of them
  // started.
  S().press = Press{};
  PointerEventData event{p, press.pressPosition, p - press.lastPosition};
  if (Component* drag = press.drag.get(); drag && press.dragging) AsDrag(drag)->OnEndDrag(event);
  Selectable* pressed = press.pressed.get();
  if (!pressed) return;
  // Worked out before OnPointerUp, whose handlers could change what lies under the point.
  bool over = SelectableAt(UiSystem::Raycast(p)) == pressed;
  pressed->OnPointerUp(event);
  if (!canceled && over && press.eligibleForClick) pressed->OnPointerClick(event);
}

}  // namespace

void UiSystem::ProcessInputIfMissed() {
  if (Time::frameCount() != S().lastFrame) ProcessInput();
}

void UiSystem::ProcessInput() {
  State& s = S();
  s.lastFrame = Time::frameCount();
  for (const TextInputEvents::Event& e : TextInputEvents::Drain()) {
    if (e.isKey) {
      KeyInput(e.key);
    } else {
      TextInput(e.text);
    }
  }
  ProcessTouch();
  ProcessWheel();
  // Done last, since a key or touch above may have moved the focus.
  TextInputEvents::SetWanted(WantsTextInput());
}

void UiSystem::ProcessWheel() {
  Vec2 notches = Input::mouseScrollDelta();
  if (notches.x == 0 && notches.y == 0) return;
  if (ScrollRect* view = ScrollViewAt(Input::mousePosition())) view->OnScroll(notches);
}

ScrollRect* UiSystem::ScrollViewAt(Vec2 screenPoint) {
  GameObject* hit = Raycast(screenPoint);
  // A view that cannot scroll is passed over, so the wheel can reach an outer one.
  return static_cast<ScrollRect*>(FindUp(hit, [screenPoint](Component* c) {
    auto* view = dynamic_cast<ScrollRect*>(c);
    return view && view->ViewportContains(screenPoint) && view->CanScroll();
  }));
}

void UiSystem::ProcessTouch() {
  State& s = S();
  if (Input::touchCount() == 0) {
    // The touch vanished without an end phase: the press is closed as canceled at its last known
    // position, so the control is released but not clicked.
    if (s.press.active) EndPress(s.press.lastPosition, true);
    return;
  }
  Touch touch = Input::GetTouch(0);
  switch (touch.phase) {
    case TouchPhase::Began:
      if (s.press.active) EndPress(s.press.lastPosition, true);
      BeginPress(touch.position);
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      if (s.press.active) MovePress(touch.position);
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (s.press.active) EndPress(touch.position, touch.phase == TouchPhase::Canceled);
      break;
  }
}

GameObject* UiSystem::Raycast(Vec2 screenPoint) {
  GameObject* hit = nullptr;
  // Later canvases draw on top, so the last hit found is the topmost.
  for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
    const GameObject& root = canvas->gameObject();
    RaycastNode(root, Look(root), canvas->RootLayout(), std::nullopt, screenPoint, hit);
  }
  return hit;
}

void UiSystem::Draw(DrawContext& context) {
  std::vector<Graphic*> graphics;  // reused by every object of the walk
  for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
    const GameObject& root = canvas->gameObject();
    bool mask = Look(root, &graphics).mask;
    DrawNode(context, root, mask, canvas->RootLayout(), graphics);
  }
}

int UiSystem::InstallOverlayPass(int order) {
  return OverlayPasses::Add(order, [](DrawContext& context) { UiSystem::Draw(context); });
}

void UiSystem::InstallHitTest() {
  EventSystem::SetHitTest([](Vec2 p) { return UiSystem::IsPointOverUi(p); });
}

InputField* UiSystem::focusedField() { return S().focused.get(); }

bool UiSystem::WantsTextInput() {
  InputField* f = focusedField();
  return f && f->IsInteractable();
}

void UiSystem::Focus(InputField* field) {
  State& s = S();
  InputField* old = s.focused.get();
  if (old == field) return;
  // Stored before the event, so a listener of onEndEdit sees the new focus and may change it
  // again.
  s.focused = field;
  if (old) old->onEndEdit().Raise(old->text());
}

void UiSystem::TextInput(std::string_view utf8) {
  if (WantsTextInput()) focusedField()->AppendText(utf8);
}

void UiSystem::KeyInput(UiKey key) {
  if (!WantsTextInput()) return;
  InputField* f = focusedField();
  switch (key) {
    case UiKey::Backspace:
      f->Backspace();
      break;
    case UiKey::Enter:
    case UiKey::Escape:
      f->DeactivateInputField();
      break;
  }
}

void UiSystem::Reset() {
  // Drops press and focus without calling handlers: no release, no onEndEdit. The last frame goes
  // back to -1, so ProcessInputIfMissed runs again even within the same frame.
  S() = State{};
  TextInputEvents::Clear();
}

}  // namespace engine
