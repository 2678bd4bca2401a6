/*
 * Keeps one ads object alive across scenes and answers a granted video request by running its
 * reward callback before ShowVideoAds returns. Awake removes a second copy, and a request made
 * while the data holder is missing is dropped without a callback.
 */
#include "gameplay/AdsManager.h"

#include "core/DataManager.h"
#include "gameplay/GamePlayUIManager.h"
#include "gameplay/ResultPanel.h"
#include "platform/core/scene_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace makeover {

AdsManager* AdsManager::Spawn() {
  if (instance) return instance;
  engine::GameObject* object = engine::GameObject::Create("AdsManager");
  engine::GameObject::DontDestroyOnLoad(object);
  return object->AddComponent<AdsManager>();
}

void AdsManager::Awake() {
  if (instance && instance != this) {
    engine::GameObject::Destroy(&gameObject());
    return;
  }
  instance = this;
  engine::GameObject::DontDestroyOnLoad(&gameObject());
}

void AdsManager::OnDestroy() {
  // A duplicate destroyed by Awake must not clear the pointer to the live manager.
  if (instance == this) instance = nullptr;
}

bool AdsManager::CheckVideoReady() const { return DataManager::instance != nullptr; }

void AdsManager::ShowVideoAds(std::function<void()> _ac, std::string_view name) {
  if (!DataManager::instance) return;
  nameEventVideo = std::string(name);
  if (!DataManager::instance->AnAds() && !warnedNoService_) {
    warnedNoService_ = true;
    engine::Log::Info("ads: no video service; rewards are granted at once");
  }
  // The reward is withheld only when both switches are off; with AnAds() true the callback runs
  // whatever grantRewards says.
  if (!grantRewards && !DataManager::instance->AnAds()) {
    ResetParamForResultPanel();
    return;
  }
  if (_ac) _ac();
}

void AdsManager::ResetParamForResultPanel() {
  if (engine::SceneManager::ActiveSceneName() != "Play") return;
  GamePlayUIManager* hud = GamePlayUIManager::Instance;
  ResultPanel* panel = hud ? hud->GetResultPanel() : nullptr;
  if (panel && panel->gameObject().activeInHierarchy()) panel->afterWatchAds = false;
}

}  // namespace makeover
