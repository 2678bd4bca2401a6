#pragma once
// Finding a scene object by name in a tree made in code (a panel built by its factory).

#include <string_view>

#include "platform/core/game_object.h"

namespace makeover::testing {

/// The first object named `name` under `root` (depth first, inactive ones too), or null.
inline engine::GameObject* FindUnder(engine::GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  for (int i = 0; i < root->transform().childCount(); ++i) {
    engine::GameObject* child = &root->transform().GetChild(i)->gameObject();
    if (child->name() == name) return child;
    if (engine::GameObject* found = FindUnder(child, name)) return found;
  }
  return nullptr;
}

}  // namespace makeover::testing
