#pragma once
// A reference from a UI template to another object of it. The template reader fills in the object when
// the tree is built; the control takes the component when it wakes, after checking that the object
// still exists (a panel may sit inactive, unawoken, while parts of it are destroyed).

#include "platform/core/game_object.h"

namespace engine {

/// True while the object exists and is not marked for destruction.
bool IsLiveObject(const GameObject* object);

template <class T>
struct TemplateRef {
  /// Filled by TemplateReader::ReadRef.
  GameObject* object = nullptr;
  bool read = false;

  /// If the template named an object: stores its component (null if it is gone) and forgets it.
  bool TakeInto(Ref<T>& into) {
    if (!read) return false;
    T* component = IsLiveObject(object) ? object->GetComponent<T>() : nullptr;
    into = component;
    object = nullptr;
    read = false;
    return true;
  }
};

}  // namespace engine
