/*
 * Makes a screen's panels on first demand and opens them. Each Show method asks Panel for its
 * panel; Panel reuses a live one or has Make instantiate the template under this object, and
 * remembers it in the given field. When that fails, the error is logged with the action that was
 * wanted and nothing opens. Awake and OnDestroy keep a shared list of managers, from which Current
 * takes the newest.
 */
#include "meta/UIParent.h"

#include <algorithm>
#include <vector>

#include "core/DataManager.h"
#include "meta/ConfirmBackToMenu.h"
#include "meta/LoadingPanel.h"
#include "meta/RatingManager.h"
#include "meta/SettingPopUp.h"
#include "meta/WarningInterNetPanel.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/resources/resources.h"

namespace makeover {

namespace {
// Screen managers alive, oldest first; the newest is the one on screen.
std::vector<UIParent*>& Live() {
  // Created at first use, so it does not depend on the initialisation order of globals.
  static std::vector<UIParent*> live;
  return live;
}
}  // namespace

UIParent* UIParent::Current() { return Live().empty() ? nullptr : Live().back(); }

void UIParent::Awake() { Live().push_back(this); }

// Removes by value, so managers may go in any order; Current then falls back to the newest one
// left.
void UIParent::OnDestroy() { std::erase(Live(), this); }

engine::GameObject* UIParent::Make(const char* path, std::string_view action) {
  if (!engine::Resources::HasTemplate(path)) {
    engine::Log::Error(std::string("no panel template \"") + path + "\"; cannot " + std::string(action));
    return nullptr;
  }
  engine::GameObject* panel = engine::Resources::Instantiate(path, &transform());
  if (!panel) engine::Log::Error(std::string("panel template \"") + path + "\" could not be made; cannot " +
                                 std::string(action));
  return panel;
}

template <class T>
T* UIParent::Panel(engine::Ref<T>& field, const char* path, std::string_view action) {
  // A panel destroyed since its last use counts as absent and is built again.
  if (T* live = field.get(); live && !live->gameObject().destroyed()) return live;
  engine::GameObject* object = Make(path, action);
  if (!object) return nullptr;
  T* panel = object->GetComponent<T>();
  if (!panel) {
    engine::Log::Error(std::string("panel template \"") + path + "\" has no panel component; cannot " +
                       std::string(action));
    // Without this, the useless object would stay under the screen and another would join it at
    // each attempt.
    engine::GameObject::Destroy(object);
    return nullptr;
  }
  field = panel;
  return panel;
}

void UIParent::ShowLoadingPanel(std::string_view name) {
  LoadingPanel* panel = Panel(loadingPanel, kLoadingPanelPath, "load the scene \"" + std::string(name) + "\"");
  // Without a panel the scene change is dropped as well, and ChangeSceneFunc is not called.
  if (!panel) return;
  panel->OpenMe(name);
  if (DataManager::instance) DataManager::instance->ChangeSceneFunc();
}

void UIParent::ShowWarningInterNet() {
  if (auto* panel = Panel(warningInterNetPanel, kWarningInterNetPath, "warn about the connection")) panel->OpenMe();
}

void UIParent::ShowConfirmBackToMenu() {
  if (auto* panel = Panel(comfirmBackToMenu, kConfirmBackToMenuPath, "ask to go back to the menu")) panel->OpenMe();
}

void UIParent::ShowSettingPopUp() {
  // The scene decides which template is built; a panel still alive is reopened as it is.
  const bool inGame = engine::SceneManager::ActiveSceneName() == "Play";
  if (auto* panel = Panel(settingPopUp, inGame ? kSettingInGamePath : kSettingMenuPath, "show the settings"))
    panel->OpenMe();
}

void UIParent::ShowRatingPopUp() {
  if (auto* panel = Panel(ratingPopUp, kRatePanelPath, "ask for a rating")) panel->OpenMe();
}

}  // namespace makeover
