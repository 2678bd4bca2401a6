/*
 * Finds free copies by asking each one whether it is active, so the pool keeps no list of taken
 * ones. The copy handed out is still inactive, and until the caller activates it the next take
 * returns the same one.
 */
#include "meta/ObjectPoolerHaveScript.h"

#include "meta/UnitParent.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"

namespace makeover {

void ObjectPoolerHaveScript::InitializeUnit(int length) {
  PooledUnit.clear();
  for (int i = 0; i < length; ++i) CreateUnitObjectInPool();
}

UnitParent* ObjectPoolerHaveScript::GetUnitPooledObject() {
  for (UnitParent* unit : PooledUnit) {
    if (!unit->gameObject().activeInHierarchy()) return unit;
  }
  return CreateUnitObjectInPool();
}

UnitParent* ObjectPoolerHaveScript::CreateUnitObjectInPool() {
  // A copy under an inactive parent reads as free, since GetUnitPooledObject tests
  // activeInHierarchy.
  engine::Transform* parent = Parent ? Parent : &transform();
  engine::GameObject* copy = nullptr;
  if (!unitPooledObject.empty() && engine::Resources::HasTemplate(unitPooledObject))
    copy = engine::Resources::Instantiate(unitPooledObject, parent);
  UnitParent* unit = copy ? copy->GetComponent<UnitParent>() : nullptr;
  if (!unit) {
    if (!warnedTemplate_) {
      warnedTemplate_ = true;
      engine::Log::Warning("effect pool \"" + gameObject().name() + "\": no usable template \"" + unitPooledObject +
                           "\"; its copies are bare objects");
    }
    // A template without a UnitParent is dropped and a bare object takes its place, so the list
    // holds usable units only.
    if (copy) engine::GameObject::Destroy(copy);
    copy = engine::GameObject::Create(gameObject().name(), parent);
    unit = copy->AddComponent<UnitParent>();
  }
  copy->SetActive(false);
  PooledUnit.push_back(unit);
  return unit;
}

}  // namespace makeover
