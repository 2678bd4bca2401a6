#pragma once
// One slot of the option panel: a look's icon in its frame, with what the player's progress says about
// it (owned, on trial, or locked and how it can be had) and the button that applies, buys or unlocks
// it. Every visible slot redraws when DataParamManager::displayBouderSelectOption is raised; a slot
// that is disabled (recycled out of view) does not listen and redraws when it is handed an entry again.

#include <optional>
#include <string_view>
#include <vector>

#include "core/GetInfoSelectOption.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/notification.h"
#include "platform/render/draw.h"

namespace engine {
class RectTransform;
class Text;
class UiImage;
}  // namespace engine

namespace makeover {

class DataManager;
class GamePlayManager;

class SlotSelectOption : public engine::Component {
 public:
  /// Sprite paths the built slot uses (resource paths under the packaged assets).
  static constexpr const char* kFrameOwned = "Sprites/UI/slot_frame";
  static constexpr const char* kFrameLocked = "Sprites/UI/slot_frame_locked";

  // ---- scene objects ----
  engine::UiImage* icon = nullptr;
  /// The frame; lifted while its look is worn.
  engine::UiImage* bouder = nullptr;
  engine::GameObject* bouderIAP = nullptr;
  engine::GameObject* bouderCash = nullptr;
  engine::GameObject* bouderStar = nullptr;
  engine::GameObject* bouderVideo = nullptr;
  engine::GameObject* selected = nullptr;
  engine::GameObject* get = nullptr;
  engine::GameObject* lockObj = nullptr;
  engine::GameObject* unlockObj = nullptr;
  /// Shown when the look belongs to the level being played.
  engine::GameObject* starMatchLevel = nullptr;
  engine::GameObject* tryLockBanner = nullptr;
  engine::GameObject* lockBanner = nullptr;
  engine::GameObject* tryUnlockBanner = nullptr;
  engine::GameObject* unlockBanner = nullptr;
  engine::GameObject* iconVideo = nullptr;
  engine::Text* numberCashText = nullptr;
  engine::Text* numberStarText = nullptr;
  engine::Text* tryLockRequireText = nullptr;
  engine::Text* tryUnlockRequireText = nullptr;
  engine::Text* lockBtnText = nullptr;
  engine::Text* unlockBtnText = nullptr;
  engine::RectTransform* rect = nullptr;
  /// Frame sprites: 0 for an owned look, 1 for a locked look or a look on trial.
  std::vector<engine::SpritePtr> bouders;
  /// The slot's root; hidden when the slot has no entry.
  engine::UiImage* container = nullptr;

  /// Builds a slot (its frame, icon, markers, price frames, labels and button) under `parent`, sized
  /// `size` canvas units.
  static SlotSelectOption* Create(engine::Transform* parent, engine::Vec2 size);

  /// Position of the slot's look in DataManager's option list.
  int GetIndex() const { return index; }
  void SetIndex(int value) { index = value; }

  /// Shows the look at list position `entry`, or hides the slot when there is none.
  void SetData(std::optional<int> entry);
  /// Shows `sprite` as the icon, the level marker and the whole look of the slot.
  void ActiveMe(std::string_view sprite);
  /// Redraws the slot from the look's saved state (also the handler of displayBouderSelectOption).
  void DisplayInfoBouder();
  /// The slot's button: applies the look, buys it, or offers a rewarded video for it.
  void BtnSelectOption();
  /// Grants the slot's look (owned once its level is reached, else on trial) and applies it.
  void Reward();

  /// The slot's look, or null when its entry is not in DataManager's option list.
  const GetInfoSelectOption* Look() const;
  /// The look's saved state (0 locked, 1 on trial, 2 owned); 0 when the record has no entry for it.
  int SavedState() const;

  /// Whether a look of `level` may be owned with this record's level progress.
  static bool LevelReached(const std::vector<int>& unlockLevel, int level);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  /// Who a video grants: the look as it was when the video was asked for, so a slot that is recycled
  /// (or a step that ends) while the video plays cannot receive someone else's look.
  struct Grant {
    int group = -1;
    int lookIndex = -1;
    int level = 0;
  };
  std::optional<Grant> CurrentGrant() const;
  static void GrantLook(const Grant& grant);
  void OfferVideo();
  bool IsCurrentLook() const;
  /// The data holder and the play controller of now (the controller goes with its scene).
  void TakeInstances();

  int index = -1;
  DataManager* dataController = nullptr;
  GamePlayManager* gameController = nullptr;
  engine::Notification::Id refreshId_ = 0;
};

}  // namespace makeover
