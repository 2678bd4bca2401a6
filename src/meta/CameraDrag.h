#pragma once
// The menu camera: the player pans the room sideways with a finger (the grabbed point stays under it),
// clamped so the view never leaves the map between its two end markers; a touch that began on a
// control does not pan, nor does anything while the menu's panels hold the camera
// (`DataParamManager::moveCamDrag` off). A bought room item off screen makes the camera glide to it
// (SetAutoMove); the glide holds the camera at its target until the next touch.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace makeover {

class CameraDrag : public engine::Component {
 public:
  /// The camera mover of the current menu scene, or null.
  static inline CameraDrag* instance = nullptr;
  /// A glide is running (or holding the camera at its target).
  static inline bool autoMoveToCurrentLevel = false;

  /// The grab point of a drag and the offset applied; during a glide both hold its target.
  engine::Vec3 dragOrigin, difference;
  /// The menu camera (the scene's main camera), taken on the first frame.
  engine::Camera* cam = nullptr;
  /// World x of the map's ends, taken from the markers on the first frame.
  float mapMinX = 0, mapMaxX = 0;
  /// Markers of the map's right and left ends (scene objects).
  engine::GameObject* claimMaxXObj = nullptr;
  engine::GameObject* claimMinXObj = nullptr;
  /// The camera's position when the menu starts.
  engine::Vec3 posBeginCam{-2.2f, 0, -10};
  /// The current touch began on a selected control and does not pan.
  bool cannotmovecam = false;
  /// Half the visible width in world units.
  float camWidth = 0;
  /// Glide speed in world units a second.
  float speedAutoMove = 0;
  /// The clamp bounds and the result of the last clamp.
  float minX = 0, maxX = 0, newX = 0;

  /// Starts a glide toward `targetPos`'s x at 20 world units a second.
  void SetAutoMove(engine::Vec3 targetPos);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void PanCamera();
  void AutoMoveToCurrentLevel();
  engine::Vec3 ClampCamera(engine::Vec3 targetPosition);
  /// The touch point in world space (z 0).
  engine::Vec3 TouchWorld() const;
};

}  // namespace makeover
