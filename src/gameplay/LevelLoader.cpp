#include "gameplay/LevelLoader.h"

#include <string>

#include "gameplay/LevelController.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"

namespace makeover {

LevelController* LevelLoader::Instantiate(std::string_view resourcePath, const LevelValidator::Limits& limits,
                                          engine::Transform* parent) {
  engine::GameObject* root = engine::Resources::Instantiate(resourcePath, parent);
  if (!root) return nullptr;  // Resources has logged why
  const std::string file(resourcePath);
  auto* level = root->GetComponent<LevelController>();
  std::optional<std::string> fault = level ? LevelValidator::Check(*level, limits, true)
                                           : std::optional<std::string>("the root has no LevelController");
  if (!fault) return level;
  // Built but unsound: nothing of it may run, so it goes inactive before its first frame.
  root->SetActive(false);
  engine::GameObject::Destroy(root);
  engine::Log::Error("level " + file + ": " + *fault);
  return nullptr;
}

}  // namespace makeover
