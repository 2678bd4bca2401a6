#pragma once
// The screen of the "Menu" scene: the number of unlocked levels, the cash, the play button and the
// settings button over the menu's backdrop, and the tutorial hand. It derives from UIParent, so it
// also opens the loading panel and the shared popups as its children. The gallery button opens the
// gallery (made on first use from its template); the level list, the daily rewards and the rooms join
// it as their screens are built.

#include "meta/UIParent.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/notification.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace makeover {

class DataManager;
class MenuPanel;
class UIProperties;

class MenuUIManager : public UIParent {
 public:
  /// The menu manager of the current menu scene, or null.
  static inline MenuUIManager* Instance = nullptr;
  /// Template path of the gallery.
  static constexpr const char* kGalleryPanelPath = "PrefabManager/PanelManager/GalleryPanel";

  /// Builds the menu screen (its canvas, backdrop, labels and buttons) in the current scene.
  static MenuUIManager* Create();

  /// The level list (made on first use by the level-list screen; none yet).
  UIProperties* selectLevel = nullptr;
  engine::Text* levelText = nullptr;
  engine::Text* cashText = nullptr;
  DataManager* dataController = nullptr;
  /// The whole menu interface.
  engine::GameObject* menuAll = nullptr;
  /// The tutorial hand; its first child is the hand picture.
  engine::GameObject* handTut = nullptr;
  /// The rooms button (none yet).
  engine::GameObject* btnRoom = nullptr;
  engine::GameObject* btnPlay = nullptr;
  engine::GameObject* btnSetting = nullptr;
  engine::GameObject* btnGallery = nullptr;
  /// Drawn over the gallery button while the first level is not finished.
  engine::GameObject* lockGallery = nullptr;
  /// The gallery, once made (it lives as long as the menu).
  MenuPanel* galleryPanel = nullptr;
  /// The daily rewards, once made in this visit.
  MenuPanel* dailyPanel = nullptr;
  engine::GameObject* btnDaily = nullptr;
  engine::GameObject* btnSelectLevel = nullptr;
  /// The attention badge of the daily button: a passed or today's reward waits.
  engine::GameObject* warningDaily = nullptr;
  /// The number of the level the play button starts.
  engine::Text* playLevelText = nullptr;
  engine::Vec3 scaleHand{1, 1, 1};

  engine::GameObject* GetBtnRoom() const { return btnRoom; }
  UIProperties* GetSelectLevel() const { return selectLevel; }
  /// Shows or hides the whole menu interface.
  void ActiveMenuAll(bool active);
  /// Shows the tutorial hand on `posHand` (mirrored with `flip`), or hides it.
  void DisplayHandTut(engine::GameObject* posHand, bool active, bool flip);

  /// The last unlocked level, through the loading panel.
  void BtnPlay();
  void BtnSetting();
  /// Opens the gallery, or says why it is locked.
  void BtnGallery();
  /// Opens the gallery, making it under the menu first when there is none yet.
  void ShowGallery();
  /// Opens the daily rewards.
  void BtnDaily();
  void ShowDailyPanel();
  /// Shows the daily badge exactly when a day up to today is not claimed.
  void CheckWarningDaily();
  /// With true opens the level list (made on first use); with false goes back to the home view.
  void BtnSelectLevel(bool enable);
  void ShowSelectLevel();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void DisplayResourceText();

  engine::Notification::Id cashHandler_ = 0;
  /// The object `galleryPanel` belongs to.
  engine::Ref<engine::GameObject> galleryObject_;
  engine::Ref<engine::GameObject> dailyObject_;
  engine::Ref<engine::GameObject> selectLevelObject_;
};

}  // namespace makeover
