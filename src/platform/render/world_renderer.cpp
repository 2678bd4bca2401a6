/*
 * Turns the main camera into a world-to-screen matrix, collects the renderers by walking the
 * transform tree, and lets them draw in sorted order. The list is rebuilt for each DrawWorld call,
 * so nothing has to register or be kept in step.
 */
#include "platform/render/world_renderer.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace engine {
namespace {
void Collect(const Transform& t, std::vector<WorldRenderer*>& out) {
  const GameObject& object = t.gameObject();
  // Returning before the child loop drops the whole subtree, not just this object.
  if (!object.activeInHierarchy() || object.destroyed()) return;
  for (const auto& component : object.components()) {
    if (!component->enabled()) continue;
    if (auto* renderer = dynamic_cast<WorldRenderer*>(component.get())) out.push_back(renderer);
  }
  for (const Transform* child : t.children()) Collect(*child, out);
}
}  // namespace

Affine2 WorldToScreen(const Camera& camera, int width, int height) {
  float size = camera.orthographicSize();
  // Half the visible height is the camera's size: 5 on a 1000 pixel high target gives 1000 / 10 =
  // 100 pixels per unit.
  float ppu = size > 0 && height > 0 ? height / (2 * size) : 1.0f;
  Vec3 p = camera.transform().position();
  return {ppu, 0, 0, ppu, width * 0.5f - p.x * ppu, height * 0.5f - p.y * ppu};
}

std::vector<WorldRenderer*> WorldDrawOrder() {
  std::vector<WorldRenderer*> order;
  for (const Transform* root : World::Get().roots()) Collect(*root, order);
  // The sort must be stable, or renderers of equal order would lose their hierarchy order.
  std::stable_sort(order.begin(), order.end(), [](const WorldRenderer* a, const WorldRenderer* b) {
    return a->sortingOrder() < b->sortingOrder();
  });
  return order;
}

void DrawWorld(DrawContext& context) {
  Camera* camera = Camera::main();
  if (!camera) {
    context.Clear(Color::Black());
    return;
  }
  Color background = camera->backgroundColor();
  background.a = 1;
  context.Clear(background);
  Affine2 worldToScreen = WorldToScreen(*camera, context.width(), context.height());
  for (WorldRenderer* renderer : WorldDrawOrder()) renderer->Draw(context, worldToScreen);
}

}  // namespace engine
