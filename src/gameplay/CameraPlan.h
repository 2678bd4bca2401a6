#pragma once
// Where the camera goes when a step begins: nowhere (no camera flag), straight to a point and size
// (a static camera), or there by tweens (zoom, move or both). The plan is worked out from the step's
// flags and zoom point and the level's zoom points; the controller carries it out.

#include "platform/core/math.h"

namespace makeover {

class DragObject;
class LevelController;

class CameraPlan {
 public:
  enum class Kind { NONE, STATIC, TWEEN };

  Kind kind = Kind::NONE;
  /// The size the plan goes to (the whole view's size for zoom point -1, else the step's zoomTemp).
  float orthorZoom = 0;
  /// The point the plan goes to, at the camera's own z.
  engine::Vec3 pointZoomMoveCam;
  bool zoom = false;
  bool move = false;
  /// The step named a zoom point the level does not have; the plan falls back to the whole view.
  bool invalidPoint = false;

  /// The plan of `step` in `level` with the whole view's size `maxOrthor` and the camera at depth `camZ`.
  static CameraPlan For(const DragObject& step, const LevelController& level, float maxOrthor, float camZ);
};

}  // namespace makeover
