#include "gameplay/LevelLoader.h"

#include <string>

#include "gameplay/LevelController.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "platform/resources/template.h"

namespace makeover {

LevelController* LevelLoader::Instantiate(std::string_view resourcePath, const LevelValidator::Limits& limits,
                                          engine::Transform* parent) {
  const std::string file(resourcePath);
  engine::GameObject* root = nullptr;
  if (engine::Resources::Exists(resourcePath, ".json")) {
    auto json = engine::Resources::LoadTemplate(resourcePath);
    if (!json) return nullptr;  // Resources has logged why
    if (auto fault = LevelValidator::CheckReferences(*json)) {
      engine::Log::Error("level " + file + ": " + *fault);
      return nullptr;
    }
    root = engine::InstantiateTemplate(*json, file, parent);
  } else {
    // Levels made in code (tests, tools) register a factory under the path.
    root = engine::Resources::Instantiate(resourcePath, parent);
  }
  if (!root) return nullptr;  // the reader or Resources has logged why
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
