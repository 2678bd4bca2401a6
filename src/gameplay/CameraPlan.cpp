#include "gameplay/CameraPlan.h"

#include "gameplay/DragObject.h"
#include "gameplay/LevelController.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace makeover {

CameraPlan CameraPlan::For(const DragObject& step, const LevelController& level, float maxOrthor,
                           float camZ) {
  CameraPlan plan;
  plan.zoom = step.GetZoomToPoint();
  plan.move = step.GetMoveToPoint();
  if (!plan.zoom && !plan.move) return plan;

  const int index = step.GetIndexPointZoom();
  const auto& points = level.GetPointZoom();
  const bool valid =
      index >= 0 && index < static_cast<int>(points.size()) && points[static_cast<std::size_t>(index)];
  if (index != -1 && !valid) {
    // A step left waiting for a camera that never moves would stop the level; the whole view is the
    // safe place to bring its tool in.
    engine::Log::Error("step " + std::to_string(step.GetMyIndex()) + ": no zoom point " +
                       std::to_string(index) + " among the level's " + std::to_string(points.size()) +
                       "; using the whole view");
    plan.invalidPoint = true;
  }
  if (!valid) {
    plan.kind = Kind::TWEEN;
    plan.orthorZoom = maxOrthor;
    plan.pointZoomMoveCam = {0, 0, camZ};
    return plan;
  }
  const engine::Vec3 p = points[static_cast<std::size_t>(index)]->position();
  plan.orthorZoom = step.GetZoomTemp();
  plan.pointZoomMoveCam = {p.x, p.y, camZ};
  plan.kind = step.GetStaticCam() ? Kind::STATIC : Kind::TWEEN;
  return plan;
}

}  // namespace makeover
