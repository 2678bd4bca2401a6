#pragma once
// Registers every component of the level templates with the template reader (and the physics
// components they use), so "PrefabManager/LevelManager/Level N" loads. Safe to call more than once.

namespace makeover {

void RegisterGameplayComponents();

}  // namespace makeover
