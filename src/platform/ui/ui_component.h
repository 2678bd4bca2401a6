#pragma once
// The base of the UI components the UI's walks look at. Each says what it is with a set of role bits,
// so a walk over hundreds of objects looks at each component once instead of casting it to every
// kind in turn (casts that fail are most of the cost of a hit test).

#include "platform/core/component.h"

namespace engine {

class UiComponent : public Component {
 public:
  enum Role : unsigned {
    kRect = 1u << 0,
    kCanvas = 1u << 1,
    kMask = 1u << 2,
    kGraphic = 1u << 3,
    kSelectable = 1u << 4
  };
  virtual unsigned uiRoles() const = 0;
};

}  // namespace engine
