/*
 * Converts between screen pixels and world units around the camera's position, and keeps the list
 * of enabled cameras whose front is main(). Both point conversions rest on PixelsPerUnit, so they
 * stay inverses of each other.
 */
#include "platform/core/camera.h"

#include <algorithm>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/screen.h"

namespace engine {
namespace {
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

Camera* Camera::main() { return Cameras().empty() ? nullptr : Cameras().front(); }

void Camera::OnEnable() { Cameras().push_back(this); }
// A camera enabled again goes to the back of the list, so another enabled camera becomes or stays
// main().
void Camera::OnDisable() { std::erase(Cameras(), this); }

float Camera::aspect() const {
  return Screen::height() > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(Screen::height())
                              : 1.0f;
}

Rect Camera::WorldRect() const {
  Vec3 p = transform().position();
  float h = size_ * 2, w = h * aspect();
  return {p.x - w / 2, p.y - h / 2, w, h};
}

float Camera::PixelsPerUnit() const { return size_ > 0 ? Screen::height() / (2 * size_) : 1.0f; }

// With size 5 and a screen 1000 pixels high, a unit is 100 pixels, so a point 200 pixels right of
// centre lies 2 units right of the camera.
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  Vec3 p = transform().position();
  float ppu = PixelsPerUnit();
  return {p.x + (screen.x - Screen::width() * 0.5f) / ppu, p.y + (screen.y - Screen::height() * 0.5f) / ppu,
          p.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 p = transform().position();
  float ppu = PixelsPerUnit();
  return {(world.x - p.x) * ppu + Screen::width() * 0.5f, (world.y - p.y) * ppu + Screen::height() * 0.5f,
          world.z - p.z};
}

}  // namespace engine
