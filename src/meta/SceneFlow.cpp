/*
 * Registers the shared templates, then gives the data holder two hooks that look up their targets
 * when called, not when installed.
 */
#include "meta/SceneFlow.h"

#include "core/DataManager.h"
#include "meta/LoadingPanel.h"
#include "meta/ObjectPoolManagerHaveScript.h"
#include "meta/SharedTemplates.h"
#include "meta/UIParent.h"

namespace makeover {

void InstallSceneFlow() {
  RegisterSharedTemplates();
  DataManager::hooks.messageParent = [](std::string_view scene) -> engine::Transform* {
    // Null while no loading panel exists; the lookup does not fall through to the current screen.
    if (scene == "Loading") return LoadingPanel::loadingPanel ? &LoadingPanel::loadingPanel->transform() : nullptr;
    UIParent* screen = UIParent::Current();
    return screen ? &screen->transform() : nullptr;
  };
  DataManager::hooks.clearAllPools = [] {
    if (ObjectPoolManagerHaveScript::Instance) ObjectPoolManagerHaveScript::Instance->ClearAllPool();
  };
}

}  // namespace makeover
