#pragma once
// Position, rotation about z and scale of an object, relative to its parent, and the ordered
// list of its children. World values are computed through the parents on demand.

#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  /// Rotation about z in degrees, relative to the parent.
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  /// World position (z adds up through the parents and is not scaled).
  Vec3 position() const;
  void SetPosition(Vec3 world);
  /// World rotation about z in degrees.
  float rotation() const;
  void SetRotation(float degrees);
  /// World scale, ignoring any skew that rotated non-uniform parents make.
  Vec3 lossyScale() const;

  /// This object's local-to-world matrix in the xy plane.
  Affine2 LocalToWorld() const;
  Vec2 TransformPoint(Vec2 local) const { return LocalToWorld().Apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const { return LocalToWorld().Inverse().Apply(world); }

  Transform* parent() const { return parent_; }
  /// Re-parents (null makes it a root of its scene). With worldPositionStays the world pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  /// Finds a descendant by a "/"-separated path of names ("Panel/Button").
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;

 private:
  friend class GameObject;
  friend class World;
  std::vector<Transform*>& Siblings() const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
