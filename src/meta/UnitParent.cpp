/*
 * Places, shows and hides pooled objects, and maps positions between the world and the screen for
 * those drawn in the interface. UiUnit goes from world to screen and EffectWorldPosition goes
 * back, both through the main camera.
 */
#include "meta/UnitParent.h"

#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace makeover {

void UnitParent::OnStart(engine::Vec3 scale, engine::Vec2 pos) {
  transform().SetLocalScale(scale);
  // The call is virtual, so a UiUnit started here lands on its screen point; placing comes before
  // showing.
  SetWorldPosition({pos.x, pos.y, 0});
  gameObject().SetActive(true);
}

void UnitParent::OnClose() { gameObject().SetActive(false); }

engine::Vec3 UnitParent::WorldPosition() const { return transform().position(); }

void UnitParent::SetWorldPosition(engine::Vec3 world) { transform().SetPosition(world); }

void UiUnit::SetWorldPosition(engine::Vec3 world) {
  // Kept before the early return, so WorldPosition answers even without a rectangle and OnEnable
  // can place the unit again.
  world_ = world;
  auto* rect = gameObject().GetComponent<engine::RectTransform>();
  if (!rect) return;
  const engine::Camera* cam = engine::Camera::main();
  rect->SetScreenPosition(cam ? cam->WorldToScreenPoint(world).xy() : world.xy());
}

engine::Vec3 EffectWorldPosition(const engine::GameObject& object) {
  const auto* rect = object.GetComponent<engine::RectTransform>();
  if (rect && engine::CanvasOf(object)) {
    const engine::Vec2 screen = rect->ScreenPosition();
    const engine::Camera* cam = engine::Camera::main();
    return cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0}) : engine::Vec3{screen.x, screen.y, 0};
  }
  return object.transform().position();
}

}  // namespace makeover
