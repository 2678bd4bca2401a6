/*
 * Computes where UI objects lie by composing layouts from the outermost canvas down to the object.
 * ComputeLayout collects the parent chain, starts from the canvas's root layout and applies
 * LayoutChild at each step, which resolves anchors and offsets into a rectangle and a matrix to
 * the screen. Nothing is cached here, so a query walks the chain again and sees the current
 * values. The setters store only anchors, offsets and pivot, except where they write to the
 * Transform.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"

namespace engine {
namespace {
// Most UI is not turned: no sine and cosine for it.
Affine2 Trs(Vec2 t, float rotationDeg, Vec2 s) {
  if (rotationDeg == 0) return {s.x, 0, 0, s.y, t.x, t.y};
  return Affine2::TRS(t, rotationDeg, s);
}
}  // namespace

Vec2 RectTransform::anchoredPosition() const {
  // With offsets (-50, -50) and (50, 50) and the pivot at 0.5, the size is 100 and the result is
  // -50 + 100 * 0.5 = 0 on both axes.
  Vec2 size = sizeDelta();
  return {offsetMin_.x + size.x * pivot_.x, offsetMin_.y + size.y * pivot_.y};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  Vec2 size = sizeDelta();
  offsetMin_ = {p.x - size.x * pivot_.x, p.y - size.y * pivot_.y};
  offsetMax_ = offsetMin_ + size;
}

void RectTransform::SetSizeDelta(Vec2 s) {
  // Read before the offsets are overwritten, because it is derived from them. The growth is then
  // shared out by the pivot: at pivot 0.5, -50..50 resized to 200 becomes -100..100, while pivot 0
  // would keep the left edge.
  Vec2 p = anchoredPosition();
  offsetMin_ = {p.x - s.x * pivot_.x, p.y - s.y * pivot_.y};
  offsetMax_ = offsetMin_ + s;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  // The rectangle's size is sizeDelta plus the anchors' span in the parent, so the span is subtracted.
  float span = 0;
  // Without a parent or a canvas the span stays 0 and the size is stored as it is. With anchors 0
  // to 1 in a parent 400 wide, asking for 300 stores a sizeDelta of -100.
  if (const Transform* parent = transform().parent()) {
    if (std::optional<UiLayout> p = ComputeLayout(parent->gameObject())) {
      span =
          axis == 0 ? (anchorMax_.x - anchorMin_.x) * p->rect.w : (anchorMax_.y - anchorMin_.y) * p->rect.h;
    }
  }
  Vec2 s = sizeDelta();
  if (axis == 0) {
    s.x = size - span;
  } else {
    s.y = size - span;
  }
  SetSizeDelta(s);
}

void RectTransform::PlaceAt(Vec2 anchor, Vec2 pos, Vec2 size) {
  SetAnchorMin(anchor);
  SetAnchorMax(anchor);
  // The pivot must be set before the size and the position, since both setters use it to work out
  // the offsets.
  SetPivot(anchor);
  SetSizeDelta(size);
  SetAnchoredPosition(pos);
}

void RectTransform::StretchOverParent() {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  offsetMin_ = {0, 0};
  offsetMax_ = {0, 0};
  pivot_ = {0.5f, 0.5f};
  transform().SetLocalPosition({0, 0, 0});
  transform().SetLocalScale({1, 1, 1});
}

void RectTransform::LayoutIn(const Rect& parentRect, Rect& ownRect, Affine2& toParent,
                             float extraScale) const {
  // In a parent with x = -200 and w = 400, an anchor of 0.5 lies at 0, so offsets of -50 and 50
  // give edges at -50 and 50.
  Vec2 lo{parentRect.x + anchorMin_.x * parentRect.w + offsetMin_.x,
          parentRect.y + anchorMin_.y * parentRect.h + offsetMin_.y};
  Vec2 hi{parentRect.x + anchorMax_.x * parentRect.w + offsetMax_.x,
          parentRect.y + anchorMax_.y * parentRect.h + offsetMax_.y};
  Vec2 size = hi - lo;
  Vec2 pivotAt{lo.x + size.x * pivot_.x, lo.y + size.y * pivot_.y};
  // The origin of the object's own space is its pivot, which is why scale and rotation in the
  // matrix below act about that point.
  ownRect = {-size.x * pivot_.x, -size.y * pivot_.y, size.x, size.y};
  const Transform& t = transform();
  Vec3 s = t.localScale();
  toParent = Trs(pivotAt + t.localPosition().xy(), t.localRotation(), {s.x * extraScale, s.y * extraScale});
}

Rect RectTransform::rect() const {
  std::optional<UiLayout> l = ComputeLayout(gameObject());
  return l ? l->rect : Rect{};
}

Affine2 RectTransform::LocalToScreen() const {
  std::optional<UiLayout> l = ComputeLayout(gameObject());
  return l ? l->toScreen : Affine2{};
}

Rect RectTransform::ScreenRect() const {
  std::optional<UiLayout> l = ComputeLayout(gameObject());
  return l ? ScreenBounds(*l) : Rect{};
}

Vec2 RectTransform::ScreenPosition() const { return LocalToScreen().Apply({0, 0}); }

void RectTransform::SetScreenPosition(Vec2 screenPoint) {
  const Transform* parent = transform().parent();
  std::optional<UiLayout> here = ComputeLayout(gameObject());
  std::optional<UiLayout> p = parent ? ComputeLayout(parent->gameObject()) : std::nullopt;
  if (!here || !p) return;
  // The move is made in the parent's units, where the local position lives.
  Vec2 now = here->toScreen.Apply({0, 0});
  // A difference of two points is a direction, so it goes through the inverse as a vector, without
  // the matrix's translation.
  Vec2 delta = p->toScreen.Inverse().ApplyVector(screenPoint - now);
  Vec3 lp = transform().localPosition();
  transform().SetLocalPosition({lp.x + delta.x, lp.y + delta.y, lp.z});
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
  std::optional<UiLayout> l = ComputeLayout(gameObject());
  // Testing in the object's own space keeps the answer exact for a turned rectangle, where the box
  // from ScreenBounds would be too large.
  return l && l->rect.Contains(l->toScreen.Inverse().Apply(screenPoint));
}

Canvas* CanvasOf(const GameObject& object) {
  Canvas* found = nullptr;
  // Goes on to the top of the hierarchy instead of stopping at the first match, so the outermost
  // canvas wins.
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
  }
  return found;
}

UiLayout LayoutChild(const UiLayout& parent, const GameObject& child, bool drawing) {
  float extra = 1;
  if (drawing) {
    if (auto* s = child.GetComponent<Selectable>()) extra = s->visualScale();
  }
  return LayoutWith(parent, child.transform(), child.GetComponent<RectTransform>(), extra);
}

UiLayout LayoutWith(const UiLayout& parent, const Transform& t, const RectTransform* rt, float extra) {
  UiLayout out;
  out.canvasScale = parent.canvasScale;
  Affine2 toParent;
  if (rt) {
    rt->LayoutIn(parent.rect, out.rect, toParent, extra);
  } else {
    // A plain object covers its parent, pivot in the middle; its transform still applies.
    Vec2 centre{parent.rect.x + parent.rect.w * 0.5f, parent.rect.y + parent.rect.h * 0.5f};
    out.rect = {-parent.rect.w * 0.5f, -parent.rect.h * 0.5f, parent.rect.w, parent.rect.h};
    Vec3 s = t.localScale();
    toParent = Trs(centre + t.localPosition().xy(), t.localRotation(), {s.x * extra, s.y * extra});
  }
  // The child's matrix applies first, then the parent's, so scales and rotations of ancestors
  // carry down.
  out.toScreen = parent.toScreen * toParent;
  return out;
}

std::optional<UiLayout> ComputeLayout(const GameObject& object) {
  Canvas* canvas = CanvasOf(object);
  if (!canvas) return std::nullopt;
  // The chain from just below the canvas down to the object.
  std::vector<const GameObject*> chain;
  // For the canvas's own object the chain is empty and the result is the root layout itself.
  for (const Transform* t = &object.transform(); t && &t->gameObject() != &canvas->gameObject();
       t = t->parent()) {
    chain.push_back(&t->gameObject());
  }
  UiLayout layout = canvas->RootLayout();
  // Collected from the object upwards, so it is walked backwards. LayoutChild runs with `drawing`
  // false, which leaves the pressed scale out of these results.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) layout = LayoutChild(layout, **it);
  return layout;
}

Rect ScreenBounds(const UiLayout& layout) {
  const Rect& r = layout.rect;
  const Affine2& m = layout.toScreen;
  // All four corners are needed: once the rectangle is turned, any of them may be the outermost.
  Vec2 corners[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
                     m.Apply({r.x + r.w, r.y + r.h})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (Vec2 c : corners) {
    x0 = std::fmin(x0, c.x);
    x1 = std::fmax(x1, c.x);
    y0 = std::fmin(y0, c.y);
    y1 = std::fmax(y1, c.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
