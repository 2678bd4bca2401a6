#pragma once
// The game's scenes registered as the game registers them, and a note of every scene that becomes
// active and of every scene the loading panel was seen loading, in order.

#include <string>
#include <utility>
#include <vector>

#include "app/FlowScenes.h"
#include "app/PlayScene.h"
#include "app/options.h"
#include "meta/LoadingPanel.h"
#include "platform/core/scene_manager.h"

namespace makeover::testing {

/// "Startup", "Loading", "Menu" and "Play" with the game's builders.
inline void RegisterGameScenes(const Options& options = {}) {
  engine::SceneManager::Register("Startup", [options] { BuildStartupScene(options); });
  engine::SceneManager::Register("Loading", [] { BuildLoadingScene(); });
  engine::SceneManager::Register("Menu", [] { BuildMenuScene(); });
  engine::SceneManager::Register("Play", [] { BuildPlayScene(); });
}

/// Notes the scenes as they become active, and what the open loading panel loads in which scene.
/// Made after the test's engine (the engine forgets the scene notifications when it starts).
class SceneFlowRecorder {
 public:
  SceneFlowRecorder() {
    engine::SceneManager::sceneLoaded().Add([this] { scenes.push_back(engine::SceneManager::ActiveSceneName()); });
  }
  /// Call once a frame: notes (scene shown, scene loaded) each time the open loading panel changes.
  void Look() {
    LoadingPanel* panel = LoadingPanel::loadingPanel;
    if (!panel || !panel->IsOpen()) return;
    std::pair<std::string, std::string> seen{engine::SceneManager::ActiveSceneName(), panel->scenes};
    if (loadings.empty() || loadings.back() != seen) loadings.push_back(std::move(seen));
  }

  std::vector<std::string> scenes;
  std::vector<std::pair<std::string, std::string>> loadings;
};

}  // namespace makeover::testing
