/*
 * Works out world poses by walking up the parent chain on each call; nothing is cached, so a
 * change to a parent shows at once in its descendants. The setters go the other way and store the
 * local value that gives the wanted world one. Siblings() picks the list that holds this
 * transform, and re-parenting and reordering both edit that list.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace engine {

Affine2 Transform::LocalToWorld() const {
  Affine2 local = Affine2::TRS(localPosition_.xy(), localRotation_, {localScale_.x, localScale_.y});
  return parent_ ? parent_->LocalToWorld() * local : local;
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  Vec2 p = parent_->LocalToWorld().Apply(localPosition_.xy());
  return {p, parent_->position().z + localPosition_.z};
}

void Transform::SetPosition(Vec3 world) {
  if (!parent_) {
    localPosition_ = world;
    return;
  }
  Vec2 p = parent_->LocalToWorld().Inverse().Apply(world.xy());
  localPosition_ = {p, world.z - parent_->position().z};
}

float Transform::rotation() const { return parent_ ? parent_->rotation() + localRotation_ : localRotation_; }

void Transform::SetRotation(float degrees) {
  // World rotation is the sum up the chain, so 90 degrees under a parent at 30 is stored as 60.
  localRotation_ = parent_ ? degrees - parent_->rotation() : degrees;
}

Vec3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  Vec3 p = parent_->lossyScale();
  return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

std::vector<Transform*>& Transform::Siblings() const {
  return parent_ ? parent_->children_ : World::Get().roots_;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_) {
    if (p == this) return;  // would make a cycle
  }
  // The world pose must be read before parent_ changes, because all three values are computed
  // through the old parents.
  Vec3 worldPos = position();
  float worldRot = rotation();
  Vec3 worldScale = lossyScale();
  // Siblings() follows parent_, so the removal has to come before the assignment and the insertion
  // after it.
  std::erase(Siblings(), this);
  parent_ = parent;
  Siblings().push_back(this);
  if (parent) owner_->scene_ = parent->gameObject().scene_;
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
    // A parent scale of 0 cannot be divided out, so the world scale is then stored as it is.
    // Otherwise world scale 2 under parent scale 4 becomes 0.5.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
  }
  owner_->RefreshActive(parent ? parent->gameObject().activeInHierarchy() : true);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  auto& s = Siblings();
  auto it = std::find(s.begin(), s.end(), this);
  return it == s.end() ? -1 : static_cast<int>(it - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& s = Siblings();
  std::erase(s, this);
  // Clamping after the removal makes the index the final place: moving A to 2 in [A, B, C] leaves
  // [B, C], then gives [B, C, A].
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(Siblings().size())); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// Each part is matched against direct children only, and the first match is followed. An empty
// path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* node = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* c : node->children_) {
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    node = next;
  }
  return const_cast<Transform*>(node);
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* p = this; p; p = p->parent_) {
    if (p == &other) return true;
  }
  return false;
}

}  // namespace engine
