#pragma once
// One pool of copies of one effect template. A copy is free while inactive; taking one gives the
// first free copy in creation order, or a new copy when every one is in use (a pool never refuses).

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace engine {
class Transform;
}

namespace makeover {

class UnitParent;

class ObjectPoolerHaveScript : public engine::Component {
 public:
  /// Where new copies go (under the pool's own object when empty).
  engine::Transform* Parent = nullptr;
  /// The template copied by this pool: a resource path (a bare UnitParent when empty or missing).
  std::string unitPooledObject;
  /// Every copy made so far, in creation order.
  std::vector<UnitParent*> PooledUnit;
  int PoolLength = 10;

  /// A new list of `length` copies.
  void InitializeUnit(int length);
  /// The first free copy, or a new one.
  UnitParent* GetUnitPooledObject();
  /// Makes one inactive copy and appends it.
  UnitParent* CreateUnitObjectInPool();

 private:
  bool warnedTemplate_ = false;
};

}  // namespace makeover
