#pragma once
// The screen of the "Menu" scene: the room chosen as home page behind it (panned by CameraDrag), the
// number of unlocked levels and the cash at the top, the play button, and along the bottom bar the
// level list, the gallery, the daily rewards and the rooms. On the first menu start of a run it
// reports the game's opening, unlocks a level waiting behind a finished one and opens the daily
// panel when a day's reward waits. It leads a new player with a pointing hand from the daily reward
// to the rooms. It derives from UIParent, so it also opens the loading panel and the shared popups.
// The panels are made on first use from their templates under "PrefabManager/PanelManager/".

#include <string>
#include <utility>
#include <vector>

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
class RoomController;
class RoomPanel;
class UIProperties;

class MenuUIManager : public UIParent {
 public:
  /// The menu manager of the current menu scene, or null.
  static inline MenuUIManager* Instance = nullptr;
  /// The first menu start of this run has taken place (LoadingPanel::ResetRun clears it).
  static inline bool checkAgainLevelList = false;

  static constexpr const char* kGalleryPanelPath = "PrefabManager/PanelManager/GalleryPanel";
  static constexpr const char* kSelectLevelPanelPath = "PrefabManager/PanelManager/SelectLevelPanel";
  static constexpr const char* kDailyPanelPath = "PrefabManager/PanelManager/DailyPanel";
  static constexpr const char* kRoomPanelPath = "PrefabManager/PanelManager/RoomPanel";

  /// Builds the menu screen (its canvas, labels, buttons and badges) in the current scene.
  static MenuUIManager* Create();

  /// The level list, the gallery and the daily panel, each made on first use.
  UIProperties* selectLevel = nullptr;
  MenuPanel* galleryPanel = nullptr;
  MenuPanel* dailyPanel = nullptr;
  engine::Text* levelText = nullptr;
  engine::Text* cashText = nullptr;
  DataManager* dataController = nullptr;
  /// The frames of the home view and of the level-list view; one is shown at a time.
  engine::GameObject* bouderHome = nullptr;
  engine::GameObject* bouderSelectLevel = nullptr;
  /// The bottom bar; the level list goes just before it among its siblings.
  engine::GameObject* bouderBot = nullptr;
  /// Drawn over the gallery button while the first level is not finished.
  engine::GameObject* lockGallery = nullptr;
  /// The whole menu interface, hidden while the rooms panel is open.
  engine::GameObject* menuAll = nullptr;
  /// The badges of the daily and rooms buttons.
  engine::GameObject* warningDaily = nullptr;
  engine::GameObject* warningRoom = nullptr;
  /// The tutorial hand; its first child is the hand picture.
  engine::GameObject* handTut = nullptr;
  engine::GameObject* btnRoom = nullptr;
  /// The room shown now, and the rooms made in this visit with their indices.
  RoomController* roomController = nullptr;
  std::vector<int> lstIndexRoom;
  std::vector<RoomController*> lstRoomController;
  RoomPanel* roomPanel = nullptr;
  engine::Vec3 scaleHand{1, 1, 1};
  /// The sibling position of `bouderBot` taken at start.
  int indexBouderBot = 0;

  engine::GameObject* btnPlay = nullptr;
  engine::GameObject* btnSetting = nullptr;
  engine::GameObject* btnGallery = nullptr;
  engine::GameObject* btnDaily = nullptr;
  engine::GameObject* btnSelectLevel = nullptr;
  /// The level-list view's button back to the home view.
  engine::GameObject* btnHome = nullptr;
  /// The number of the level the play button starts.
  engine::Text* playLevelText = nullptr;
  /// Drawn when no room could be made.
  engine::GameObject* backdrop = nullptr;

  engine::GameObject* GetBtnRoom() const { return btnRoom; }
  UIProperties* GetSelectLevel() const { return selectLevel; }
  RoomController* GetRoomController() const { return roomController; }
  /// Shows or hides the whole menu interface.
  void ActiveMenuAll(bool active);
  /// Shows the tutorial hand on `posHand` (mirrored with `flip`), or hides it.
  void DisplayHandTut(engine::GameObject* posHand, bool active, bool flip);
  /// Shows room `indexRoom`, made from its template the first time in this visit.
  void CreateRoom(int indexRoom);
  /// Shows the daily badge when a reward up to today is not claimed.
  void CheckWarningDaily();

  /// The last unlocked level, through the loading panel.
  void BtnPlay();
  /// With true opens the level list, with false goes back to the home view.
  void BtnSelectLevel(bool enable);
  void BtnSetting();
  /// Opens the gallery, or says why it is locked.
  void BtnGallery();
  void BtnDaily();
  void BtnRoom();
  /// Opens the gallery, making it under the menu first when there is none yet.
  void ShowGallery();

  /// The labels of the menu in the current language (also when the language changes).
  void RefreshTexts();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  /// A label whose text is the localised text under `key`.
  void Localize(engine::Text* label, std::string key);
  void DisplayResourceText();
  void CheckUnLockNewLevel();
  void ShowSelectLevel();
  /// False when the daily panel could not be made.
  bool ShowDailyPanel();
  void ShowRoomPanel();
  /// The panel made from `path` under `parent` (kept in `object`), made on first use; null and one log
  /// line when its template is missing.
  engine::GameObject* PanelObject(engine::Ref<engine::GameObject>& object, const char* path, engine::Transform* parent,
                                  const char* what);

  engine::Notification::Id cashHandler_ = 0;
  std::vector<std::pair<engine::Text*, std::string>> localized_;
  std::string language_;
  engine::Ref<engine::GameObject> galleryObject_, selectLevelObject_, dailyObject_, roomPanelObject_;
  std::vector<engine::Ref<engine::GameObject>> roomObjects_;
};

}  // namespace makeover
