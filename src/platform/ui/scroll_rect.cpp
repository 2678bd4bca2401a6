/*
 * Moves a content rectangle inside a viewport and holds it at its ends. Drags, wheel notches,
 * normalised positions and the glide all become a distance in viewport units and go through
 * MoveContent, which clamps it before ApplyDelta writes the anchored position and raises the
 * change event. While a drag lasts, LateUpdate measures the content's speed; after release it
 * spends that speed frame by frame.
 */
#include "platform/ui/scroll_rect.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {
// Below this glide speed (viewport units per second) the content stops.
constexpr float kStopSpeed = 1.0f;

// The box around `of`'s rectangle in `space`'s own units.
Rect BoundsIn(const UiLayout& space, const UiLayout& of) {
  return ScreenBounds({of.rect, space.toScreen.Inverse() * of.toScreen, of.canvasScale});
}

void EnsureMask(GameObject& object) {
  if (!object.GetComponent<RectMask>()) object.AddComponent<RectMask>();
}
}  // namespace

GameObject& ScrollRect::viewObject() const {
  if (RectTransform* v = viewport_.get()) return v->gameObject();
  return gameObject();
}

void ScrollRect::SetViewport(RectTransform* viewport) {
  viewport_ = viewport;
  if (viewport) EnsureMask(viewport->gameObject());
}

void ScrollRect::Awake() {
  templateContent_.TakeInto(content_);
  templateViewport_.TakeInto(viewport_);
}

void ScrollRect::OnEnable() {
  // The viewport clips its content, whatever the template said.
  EnsureMask(viewObject());
  // The content may have been moved while this was off; measuring from the old corner would turn
  // that jump into drag speed.
  haveLast_ = false;
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

Rect ScrollRect::ViewportBounds() const {
  std::optional<UiLayout> v = ComputeLayout(viewObject());
  return v ? v->rect : Rect{};
}

Vec2 ScrollRect::ViewportSize() const {
  Rect r = ViewportBounds();
  return {r.w, r.h};
}

Rect ScrollRect::ContentBoundsInViewport() const {
  RectTransform* content = content_.get();
  if (!content) return {};
  std::optional<UiLayout> v = ComputeLayout(viewObject());
  std::optional<UiLayout> c = ComputeLayout(content->gameObject());
  if (!v || !c) return {};
  return BoundsIn(*v, *c);
}

Vec2 ScrollRect::ContentSize() const {
  Rect r = ContentBoundsInViewport();
  return {r.w, r.h};
}

// With y pointing up, the top edge is y + h. In a view spanning 0 to 100, content 300 wide at x 20
// gets -20; at x -250 its right edge is at 50, so it gets +50. Content longer than the view can
// miss only one end at a time.
Vec2 ScrollRect::ClampOffset(const Rect& content, const Rect& view) const {
  Vec2 offset;
  if (horizontal_) {
    if (content.w <= view.w) {
      offset.x = view.x - content.x;  // too small to scroll: held at its left end
    } else if (content.x > view.x) {
      offset.x = view.x - content.x;
    } else if (content.x + content.w < view.x + view.w) {
      offset.x = (view.x + view.w) - (content.x + content.w);
    }
  }
  if (vertical_) {
    float contentTop = content.y + content.h, viewTop = view.y + view.h;
    if (content.h <= view.h) {
      offset.y = viewTop - contentTop;  // held at its top end
    } else if (contentTop < viewTop) {
      offset.y = viewTop - contentTop;
    } else if (content.y > view.y) {
      offset.y = view.y - content.y;
    }
  }
  return offset;
}

Vec2 ScrollRect::MoveContent(Vec2 delta) {
  RectTransform* content = content_.get();
  if (!content) {
    if (!missingContentLogged_) {
      Log::Warning("ScrollRect \"" + gameObject().name() + "\": no content to scroll");
      missingContentLogged_ = true;
    }
    return {};
  }
  std::optional<UiLayout> v = ComputeLayout(viewObject());
  std::optional<UiLayout> c = ComputeLayout(content->gameObject());
  if (!v || !c) return {};
  if (!horizontal_) delta.x = 0;
  if (!vertical_) delta.y = 0;
  Rect bounds = BoundsIn(*v, *c);
  bounds.x += delta.x;
  bounds.y += delta.y;
  // The clamp sees the place the content would reach, so one write and one event cover both. A
  // left edge at -30 moved by 50 would land at 20 in a view starting at 0; the fix is -20 and the
  // content moves 30.
  Vec2 fix = ClampOffset(bounds, v->rect);
  ApplyDelta(delta + fix);
  return fix;
}

void ScrollRect::ApplyDelta(Vec2 delta) {
  // A clamp that changes nothing raises no event.
  if (delta.x == 0 && delta.y == 0) return;
  RectTransform* content = content_.get();
  std::optional<UiLayout> v = ComputeLayout(viewObject());
  const Transform* parent = content->transform().parent();
  std::optional<UiLayout> p = parent ? ComputeLayout(parent->gameObject()) : std::nullopt;
  if (!v || !p) return;
  // The content's anchored position lives in its parent's units, which need not be the viewport's.
  Vec2 inParent = p->toScreen.Inverse().ApplyVector(v->toScreen.ApplyVector(delta));
  // Only scale and rotation act on a vector: with the viewport drawn at twice the parent's scale,
  // 10 viewport units become 20 here.
  content->SetAnchoredPosition(content->anchoredPosition() + inParent);
  onValueChanged_.Raise(normalizedPosition());
}

Vec2 ScrollRect::normalizedPosition() const {
  Rect c = ContentBoundsInViewport();
  Rect v = ViewportBounds();
  // Kept for an axis where the content fits, which also avoids dividing by zero. Content 300 wide
  // at x -50 in a view 100 wide at 0 gives 50 / 200 = 0.25.
  Vec2 n{0, 1};
  if (c.w > v.w) n.x = (v.x - c.x) / (c.w - v.w);
  if (c.h > v.h) n.y = (v.y - c.y) / (c.h - v.h);
  return n;
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
  Rect c = ContentBoundsInViewport();
  Rect v = ViewportBounds();
  Vec2 delta;
  if (horizontal_ && c.w > v.w) {
    delta.x = (v.x - Clamp01(position.x) * (c.w - v.w)) - c.x;
    velocity_.x = 0;
  }
  if (vertical_ && c.h > v.h) {
    delta.y = (v.y - Clamp01(position.y) * (c.h - v.h)) - c.y;
    velocity_.y = 0;
  }
  MoveContent(delta);
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
  SetNormalizedPosition({x, normalizedPosition().y});
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
  SetNormalizedPosition({normalizedPosition().x, y});
}

bool ScrollRect::ViewportContains(Vec2 screenPoint) const {
  std::optional<Vec2> p = PointerInView(screenPoint);
  return p && ViewportBounds().Contains(*p);
}

bool ScrollRect::CanScroll() const {
  if (!content_.get()) return false;
  Rect c = ContentBoundsInViewport(), v = ViewportBounds();
  return (horizontal_ && c.w > v.w) || (vertical_ && c.h > v.h);
}

bool ScrollRect::OnScroll(Vec2 notches) {
  if (!content_.get()) return false;
  Rect c = ContentBoundsInViewport(), v = ViewportBounds();
  bool across = horizontal_ && c.w > v.w, upDown = vertical_ && c.h > v.h;
  if (!across && !upDown) return false;
  // Content moves against the wheel: turning it up brings the content down, showing what is above.
  Vec2 delta{-notches.x * wheelStep_, -notches.y * wheelStep_};
  // One notch down gives -150 at the default step, moving the content left to show its right. The
  // leftover delta.y has no effect: MoveContent drops it, or the clamp holds the fitting content
  // at its top.
  if (!upDown) delta.x += notches.y * wheelStep_;
  if (!across) delta.x = 0;
  velocity_ = {};
  MoveContent(delta);
  return true;
}

std::optional<Vec2> ScrollRect::PointerInView(Vec2 screenPoint) const {
  std::optional<UiLayout> v = ComputeLayout(viewObject());
  if (!v) return std::nullopt;
  return v->toScreen.Inverse().Apply(screenPoint);
}

void ScrollRect::OnInitializePotentialDrag(const PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(const PointerEventData& event) {
  std::optional<Vec2> p = PointerInView(event.pressPosition);
  if (!p) return;
  dragging_ = true;
  // From the press point, so the content catches up with the movement made before the threshold.
  dragStartPointer_ = *p;
}

void ScrollRect::OnDrag(const PointerEventData& event) {
  if (!dragging_) return;
  std::optional<Vec2> p = PointerInView(event.position);
  if (!p) return;
  MoveContent(*p - dragStartPointer_);
  // Moves on even by the part the clamp refused, so after a drag past an end the content follows
  // as soon as the pointer turns back.
  dragStartPointer_ = *p;
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
  dragging_ = false;
  if (!inertia_) velocity_ = {};
}

void ScrollRect::LateUpdate() {
  float dt = Time::unscaledDeltaTime();
  if (dt <= 0 || !content_.get()) return;
  Rect c = ContentBoundsInViewport();
  Vec2 min{c.x, c.y};
  if (dragging_ && inertia_) {
    if (haveLast_) {
      Vec2 now = (min - lastContentMin_) / dt;
      // At 60 frames a second k is about 0.17, so one jerky frame sways the speed little, while a
      // pointer held still before release lets it fade.
      float k = std::fmin(1.0f, dt * 10);
      velocity_ = velocity_ + (now - velocity_) * k;
    }
  } else if (!dragging_ && (velocity_.x != 0 || velocity_.y != 0)) {
    // A power of dt makes the slowing independent of the frame rate: at 0.135 and 1/60 s about
    // 0.967 is kept, so 1000 becomes 967 and moves the content about 16 units. Inertia is not
    // asked here, so a speed given by SetVelocity glides without it.
    float keep = std::pow(deceleration_, dt);
    velocity_ = velocity_ * keep;
    if (!horizontal_ || std::fabs(velocity_.x) < kStopSpeed) velocity_.x = 0;
    if (!vertical_ || std::fabs(velocity_.y) < kStopSpeed) velocity_.y = 0;
    Vec2 fix = MoveContent(velocity_ * dt);
    // The glide stops at an end.
    if (fix.x != 0) velocity_.x = 0;
    if (fix.y != 0) velocity_.y = 0;
    // Measured again since MoveContent has just shifted it; a drag starting next would otherwise
    // count this step as its own speed.
    Rect after = ContentBoundsInViewport();
    min = {after.x, after.y};
  }
  lastContentMin_ = min;
  haveLast_ = true;
}

}  // namespace engine
