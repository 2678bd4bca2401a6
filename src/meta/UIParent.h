#pragma once
// The base of the two screen managers (the menu and the game-play HUD). It makes the shared popups
// on first use from their packaged templates, puts them under its own transform, keeps them for the
// life of its scene and opens them. Every scene change after the first goes through its loading
// panel. A missing template logs one line naming it and the action that needed it does nothing.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace makeover {

class ConfirmBackToMenu;
class LoadingPanel;
class RatingManager;
class SettingPopUp;
class UIProperties;
class WarningInterNetPanel;

class UIParent : public engine::Component {
 public:
  static constexpr const char* kLoadingPanelPath = "PrefabManager/PanelManager/LoadingPanel";
  static constexpr const char* kWarningInterNetPath = "PrefabManager/PanelManager/WarningInterNetPanel";
  static constexpr const char* kConfirmBackToMenuPath = "PrefabManager/PanelManager/ConfirmBackToMenuPanel";
  static constexpr const char* kSettingInGamePath = "PrefabManager/PanelManager/SettingPopUp_InGame";
  static constexpr const char* kSettingMenuPath = "PrefabManager/PanelManager/SettingPopUp_Menu";
  static constexpr const char* kRatePanelPath = "PrefabManager/PanelManager/RatePanel";

  /// The screen manager of the scene shown now (the last one made that still lives), or null.
  static UIParent* Current();

  // Each empty until first use.
  engine::Ref<LoadingPanel> loadingPanel;
  engine::Ref<WarningInterNetPanel> warningInterNetPanel;
  engine::Ref<SettingPopUp> settingPopUp;
  engine::Ref<RatingManager> ratingPopUp;
  engine::Ref<ConfirmBackToMenu> comfirmBackToMenu;

  /// Opens the loading panel for scene `name`, then tidies up for the scene change.
  void ShowLoadingPanel(std::string_view name);
  void ShowWarningInterNet();
  void ShowConfirmBackToMenu();
  /// The in-game variant in "Play", the menu's elsewhere.
  void ShowSettingPopUp();
  void ShowRatingPopUp();

  void Awake() override;
  void OnDestroy() override;

 private:
  /// The panel in `field`, made from `path` under this screen when there is none yet; null (and one
  /// log line naming the template and `action`) when it cannot be made.
  template <class T>
  T* Panel(engine::Ref<T>& field, const char* path, std::string_view action);
  engine::GameObject* Make(const char* path, std::string_view action);
};

}  // namespace makeover
