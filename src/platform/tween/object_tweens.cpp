/*
 * Builds tweens for single properties of transforms and cameras. Each function gives the manager
 * from Tweens::Get() a getter and a setter for the property, then sets the object's address as the
 * tween's target.
 */
#include "platform/tween/object_tweens.h"

namespace engine {

Tween DOMove(Transform& t, Vec3 to, float duration) {
  // The lambdas hold a plain pointer, which does not keep the transform alive. The target must be
  // this same address, or killing by target would miss the tween and leave it with a dangling
  // pointer.
  Transform* tr = &t;
  return Tweens::Get()
      .ToVec3([tr] { return tr->position(); }, [tr](Vec3 v) { tr->SetPosition(v); }, to, duration)
      .SetTarget(tr);
}

Tween DOLocalMove(Transform& t, Vec3 to, float duration) {
  Transform* tr = &t;
  return Tweens::Get()
      .ToVec3([tr] { return tr->localPosition(); }, [tr](Vec3 v) { tr->SetLocalPosition(v); }, to, duration)
      .SetTarget(tr);
}

Tween DOScale(Transform& t, Vec3 to, float duration) {
  Transform* tr = &t;
  return Tweens::Get()
      .ToVec3([tr] { return tr->localScale(); }, [tr](Vec3 v) { tr->SetLocalScale(v); }, to, duration)
      .SetTarget(tr);
}

Tween DORotate(Transform& t, float toDegrees, float duration) {
  Transform* tr = &t;
  return Tweens::Get()
      .To([tr] { return tr->rotation(); }, [tr](float v) { tr->SetRotation(v); }, toDegrees, duration)
      .SetTarget(tr);
}

Tween DOOrthoSize(Camera& camera, float to, float duration) {
  Camera* cam = &camera;
  return Tweens::Get()
      .To([cam] { return cam->orthographicSize(); }, [cam](float v) { cam->SetOrthographicSize(v); }, to,
          duration)
      .SetTarget(cam);
}

}  // namespace engine
