#pragma once
// The base of everything drawn in the world through the main camera, and the world pass itself.
// Renderers draw in sorting order (lower first), and within one order in hierarchy order: depth first
// over the world's roots, parents before their children, siblings in sibling order.

#include "platform/core/camera.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/draw.h"

namespace engine {

class WorldRenderer : public Component {
 public:
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  /// Draws with `worldToScreen` (world units → screen pixels, bottom-left origin).
  virtual void Draw(DrawContext& context, const Affine2& worldToScreen) = 0;

 private:
  int sortingOrder_ = 0;
};

/// World units → screen pixels of a target of the given size, as `camera` sees them.
Affine2 WorldToScreen(const Camera& camera, int width, int height);

/// Clears to the main camera's background and draws every active, enabled renderer of the world.
/// Without a camera the frame is cleared to black and nothing of the world is drawn.
void DrawWorld(DrawContext& context);

/// The renderers DrawWorld would draw, in its order (for tests and tools).
std::vector<WorldRenderer*> WorldDrawOrder();

}  // namespace engine
