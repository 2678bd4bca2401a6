/*
 * Keeps a process-wide list of the enabled canvases and works out their draw order and their scale
 * on the screen. Canvases add themselves in OnEnable and leave in OnDisable or on destruction, so
 * the plain pointers in the list do not outlive them. The scale ties the layout together: the
 * rectangle is the screen divided by it, and the root transform multiplies by it again.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

namespace engine {
namespace {
// A function-local static is built on first use, so it does not depend on the order in which files
// initialise their globals.
std::vector<Canvas*>& Enabled() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

// The place of an object in the hierarchy: its root's index among the world's roots, then the sibling
// index at each level. Comparing two paths orders objects as a depth-first walk would meet them.
std::vector<int> HierarchyPath(const GameObject& object) {
  std::vector<int> path;
  const Transform* t = &object.transform();
  // Collects indices from the object upwards, hence the reverse below: the second child of the
  // first root gives {0, 1}.
  for (; t->parent(); t = t->parent()) path.push_back(t->GetSiblingIndex());
  const auto& roots = World::Get().roots();
  auto it = std::find(roots.begin(), roots.end(), t);
  // A top object not found among the roots gets the index roots.size(), which sorts after them
  // all.
  path.push_back(static_cast<int>(it - roots.begin()));
  std::reverse(path.begin(), path.end());
  return path;
}
}  // namespace

Canvas::~Canvas() { std::erase(Enabled(), this); }

void Canvas::OnEnable() {
  // The check keeps a canvas from being listed, and so drawn, twice.
  if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}

void Canvas::OnDisable() { std::erase(Enabled(), this); }

void Canvas::Update() { UiSystem::ProcessInputIfMissed(); }

float Canvas::scaleFactor() const {
  // A disabled scaler counts as none, leaving one unit per pixel.
  if (auto* scaler = gameObject().GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
    return scaler->ScaleFor(Screen::width(), Screen::height());
  }
  return 1;
}

Rect Canvas::rect() const {
  float s = scaleFactor();
  return {0, 0, Screen::width() / s, Screen::height() / s};
}

UiLayout Canvas::RootLayout() const {
  float s = scaleFactor();
  return {rect(), Affine2{s, 0, 0, s, 0, 0}, s};
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
  struct Entry {
    Canvas* canvas;
    std::vector<int> path;
  };
  std::vector<Entry> entries;
  for (Canvas* c : Enabled()) {
    if (!c->isActiveAndEnabled() || CanvasOf(c->gameObject()) != c) continue;
    // Paths are built once here, not in every comparison of the sort.
    entries.push_back({c, HierarchyPath(c->gameObject())});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.canvas->sortingOrder() != b.canvas->sortingOrder()) {
      return a.canvas->sortingOrder() < b.canvas->sortingOrder();
    }
    // Vectors compare element by element and a prefix comes first: {0}, then {0, 1}, then {1}.
    return a.path < b.path;
  });
  std::vector<Canvas*> out;
  out.reserve(entries.size());
  for (const Entry& e : entries) out.push_back(e.canvas);
  return out;
}

float CanvasScaler::ScaleFor(int screenWidth, int screenHeight) const {
  // Written as !(x > 0) so that a NaN reference is refused too; log2 below needs positive values.
  if (screenWidth <= 0 || screenHeight <= 0 || !(reference_.x > 0) || !(reference_.y > 0)) {
    if (!warned_) {
      Log::Warning("CanvasScaler \"" + gameObject().name() + "\": screen " + std::to_string(screenWidth) +
                   "x" + std::to_string(screenHeight) + " or reference resolution cannot be scaled; using 1");
      warned_ = true;
    }
    return 1;
  }
  // A blend in log space: halving the width and doubling the height at match 0.5 leaves the scale at 1.
  float logW = std::log2(screenWidth / reference_.x);
  float logH = std::log2(screenHeight / reference_.y);
  // With twice the reference width, the same height and match 0.5, the logs 1 and 0 blend to 0.5,
  // a scale of about 1.41.
  return std::exp2(Lerp(logW, logH, match_));
}

}  // namespace engine
