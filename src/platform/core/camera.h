#pragma once
// An orthographic camera looking down -z at the xy plane. `orthographicSize` is half the visible
// height in world units; the width follows the screen's aspect. Screen points are device pixels
// with the origin at the bottom left.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class Camera : public Component {
 public:
  /// The camera the game draws and picks with: the first enabled camera made.
  static Camera* main();

  float orthographicSize() const { return size_; }
  void SetOrthographicSize(float size) { size_ = size; }
  Color backgroundColor() const { return background_; }
  void SetBackgroundColor(Color c) { background_ = c; }
  float aspect() const;
  /// Visible world rectangle (x, y is the bottom left).
  Rect WorldRect() const;

  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  /// Pixels per world unit at the current size.
  float PixelsPerUnit() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  float size_ = 5;
  Color background_{0.19f, 0.3f, 0.47f, 1};
};

}  // namespace engine
