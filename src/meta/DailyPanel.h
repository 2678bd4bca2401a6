#pragma once
// The daily rewards: seven boxes, days 1 to 6 in a grid and the seventh larger under it, today's
// claim button and the cash counter, over the menu. Today's reward is free; a passed day that was
// missed can be claimed with a rewarded video. The menu makes the panel from
// "PrefabManager/PanelManager/DailyPanel" (built in code by RegisterDailyPanel) on first use in each
// visit and opens it; the first time a player sees it the tutorial hand points at the claim button.

#include <functional>
#include <string_view>
#include <vector>

#include "meta/MenuPanel.h"
#include "meta/UIProperties.h"
#include "platform/core/game_object.h"
#include "platform/render/draw.h"

namespace engine {
class Text;
}  // namespace engine

namespace makeover {

class BouderDaily;
class DataManager;

class DailyPanel : public UIProperties, public MenuPanel {
 public:
  static constexpr const char* kPath = "PrefabManager/PanelManager/DailyPanel";
  /// Placement name of the video that claims a missed day.
  static constexpr const char* kVideoPlacement = "BtnClaimRewardVideoDaily";
  /// Sprite paths of the frames.
  static constexpr const char* kFrameTodaySprite = "Sprites/UI/daily_frame_today";
  static constexpr const char* kFrameSprite = "Sprites/UI/daily_frame";
  static constexpr const char* kFrameBigSprite = "Sprites/UI/daily_frame_big";
  static constexpr const char* kDoneSprite = "Sprites/UI/daily_done";

  /// Builds the panel, hidden, under `parent`: the factory behind kPath.
  static engine::GameObject* Create(engine::Transform* parent);

  // ---- scene values ----
  /// The seven boxes in day order: box k shows day k.
  std::vector<BouderDaily*> bouderDailys;
  /// Holds the boxes of the first six days.
  engine::GameObject* grid = nullptr;
  /// Today's box (none when no box shows `currentDay`).
  BouderDaily* currentBouderDaily = nullptr;
  /// Claims today's reward.
  engine::GameObject* btnClaim = nullptr;
  /// The seventh day's larger box, outside the grid.
  BouderDaily* bouderLastest = nullptr;
  /// Element 0 frames today's box, element 1 every other box (the seventh keeps its own).
  std::vector<engine::SpritePtr> bouderDailySp;
  DataManager* dataController = nullptr;
  engine::Text* cashText = nullptr;

  BouderDaily* GetBouderDaily() const { return currentBouderDaily; }
  const std::vector<engine::SpritePtr>& GetBouderDailySp() const { return bouderDailySp; }

  /// Shows the boxes, today's claim button and the cash, and holds the menu's camera still.
  void OpenMe() override;
  /// Hides the panel, gives the camera back and refreshes the menu's daily badge.
  void CloseMe();
  void BtnClose();
  /// Claims today's reward and closes.
  void BtnClaim();
  /// Shows the claim button exactly when today's box holds an unclaimed reward.
  void DisplayBtn();
  void DisplayCashText();
  /// Gathers the boxes from the grid's children (then the seventh box); the built panel has them.
  void Load();

  /// Plays a rewarded video through the menu's video service (or says "Ads Not Available" without one).
  static void ShowVideoAds(std::function<void()> reward, std::string_view placement);

 private:
  void Reward();
  void DisplayAll();
};

/// Registers the panel's factory under DailyPanel::kPath.
void RegisterDailyPanel();

}  // namespace makeover
