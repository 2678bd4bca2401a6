#pragma once
// The result panel: opened over the finished character once its picture is kept. It pays the level's
// reward — 250, or 750 after a rewarded video — flies the cash icons to its counter, and goes on to the
// next level, or to the menu after the last one (after the second level the rating popup comes first,
// once). A lock (`afterWatchAds`) set when a payout begins keeps any button from paying twice.

#include "meta/UIProperties.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"

namespace engine {
class Text;
}

namespace makeover {

class DataManager;

class ResultPanel : public UIProperties {
 public:
  static constexpr const char* kTemplatePath = "PrefabManager/PanelManager/ResultPanel";
  /// The level's plain reward.
  static constexpr int kReward = 250;

  /// Builds the panel under `parent` (the factory behind its template path).
  static engine::GameObject* Create(engine::Transform* parent);

  engine::GameObject* btnNoThank = nullptr;
  engine::GameObject* btnWatchAds = nullptr;
  engine::Text* cashText = nullptr;
  engine::Text* rewardCashText = nullptr;
  engine::Text* claimX3Text = nullptr;
  engine::GameObject* iconCashNoTank = nullptr;
  engine::GameObject* iconCashX3 = nullptr;
  bool afterWatchAds = false;
  int cashEarn = kReward;
  DataManager* dataController = nullptr;

  bool& GetAfterWatchAds() { return afterWatchAds; }

  void OpenMe();
  void BtnNoThank();
  void BtnWatchAds();
  void BtnHome();
  void BtnSetting();
  void BtnShare();
  /// The video's reward: three times the plain one.
  void RewardWatchAds();
  /// The end of the reward fly.
  void EndFlyCash();
  /// Leaves the level: the next level, or the menu after the last.
  void NextScene();
  /// The scene the level is left for, moving `currentLevel` on when it is a next level.
  static const char* AdvanceLevel();

 private:
  engine::Routine DelayShowBtnNoThank();
  engine::Routine DelayEndCash();
  void FlyFrom(engine::GameObject* icon);
};

/// Registers the panel's factory under ResultPanel::kTemplatePath.
void RegisterResultPanel();

}  // namespace makeover
