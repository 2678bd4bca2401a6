/*
 * Runs a scene change behind a timed progress bar. OpenMe starts the load with activation held
 * back, FixedUpdate fills the bar by game time, and Update releases the scene once the bar is
 * full.
 */
#include "meta/LoadingPanel.h"

#include <cmath>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "meta/MenuUIManager.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace makeover {

void LoadingPanel::ResetRun() {
  loadingPanel = nullptr;
  initATTIOS = false;
  firstLoadDone = false;
  // The menu's first start of the run comes again too.
  MenuUIManager::checkAgainLevelList = false;
}

void LoadingPanel::Start() {
  if (!initATTIOS) {
    if (contextScreenManager) contextScreenManager->SetActive(true);
    initATTIOS = true;
  }
  dataController = DataManager::instance;
  loadingPanel = this;
  if (engine::SceneManager::ActiveSceneName() == "Loading") OpenMe("Menu");
}

void LoadingPanel::OnDestroy() {
  // A newer panel may have taken the static pointer, so it is cleared only by the panel it names.
  if (loadingPanel == this) loadingPanel = nullptr;
}

void LoadingPanel::OpenMe(std::string_view _nameScene) {
  SetRect();
  scenes = std::string(_nameScene);
  ShowOnTop();
  loadingPanel = this;
  if (fillImage) fillImage->SetFillAmount(0);
  DisplayText();
  currentLoadingOperation = engine::SceneManager::LoadAsync(scenes);
  currentLoadingOperation->allowSceneActivation = false;
}

float LoadingPanel::FillAmount() const { return fillImage ? fillImage->fillAmount() : 0; }

void LoadingPanel::FixedUpdate() {
  if (!fillImage) return;
  const float seconds = firstLoadDone ? kLaterFillSeconds : kFirstFillSeconds;
  // With a fixed step of 0.02 seconds, a 3 second fill adds about 0.0067 a step and takes about
  // 150 steps.
  fillImage->SetFillAmount(fillImage->fillAmount() + engine::Time::fixedDeltaTime() / seconds);
  DisplayText();
}

void LoadingPanel::Update() {
  // Once activation is allowed this returns early, so the work below happens once per load.
  if (!currentLoadingOperation || currentLoadingOperation->allowSceneActivation) return;
  if (FillAmount() < 1) return;
  currentLoadingOperation->allowSceneActivation = true;
  if (!firstLoadDone) {
    DataParamManager::LoadInfoLevelFunc();
    if (DataManager* data = DataManager::instance) data->CreatGalleryList();
    // Set last: from now on FixedUpdate uses the shorter fill time.
    firstLoadDone = true;
  }
}

void LoadingPanel::DisplayText() {
  if (!loadingText) return;
  // The nearest whole percent, halves to even.
  const long percent = std::lrint(FillAmount() * 100.0f);
  loadingText->SetText("Loading..." + std::to_string(percent) + "%");
}

}  // namespace makeover
