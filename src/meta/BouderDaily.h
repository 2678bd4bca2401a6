#pragma once
// One day of the daily rewards: its frame, "TODAY" or "DAY n", the icons of the looks it gives, its
// cash, the claimed stamp and, on a passed day that was missed, the button that claims it with a
// rewarded video. The box draws itself once, the first time its panel opens.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace engine {
class Text;
class UiImage;
}  // namespace engine

namespace makeover {

class DailyPanel;
class DataManager;

class BouderDaily : public engine::Component {
 public:
  /// Builds a box of `size` canvas units under `parent`; `big` is the seventh day's wide box, with
  /// its own frame and larger icons.
  static BouderDaily* Create(engine::Transform* parent, engine::Vec2 size, bool big);

  // ---- scene values ----
  /// The box frame.
  engine::UiImage* bouderAllImg = nullptr;
  /// The day's position, 0 to 6.
  int index = 0;
  DailyPanel* myPanel = nullptr;
  /// Claims a missed day by video.
  engine::GameObject* btnClaimReward = nullptr;
  /// The claimed stamp.
  engine::GameObject* doneObj = nullptr;
  engine::Text* dayText = nullptr;
  engine::Text* rewardText = nullptr;
  /// Slots for the icons of the day's looks.
  std::vector<engine::UiImage*> iconRewardImg;
  DataManager* dataController = nullptr;
  /// The day's looks, copied from the daily table: option group and look index, entry by entry.
  std::vector<int> indexOption;
  std::vector<int> typeOption;

  /// The first time only: takes the data holder, copies the day's looks and draws the box.
  void OpenMe();
  /// Draws the icons, the day's label, the claim button, the stamp, the frame and the cash.
  void Display();
  /// Grants the day: owns its looks, adds its cash, marks it claimed, says "Claim Success".
  void ClaimReward();
  /// Claims a missed day once a rewarded video has been watched.
  void BtnClaimReward();
  int GetIndex() const { return index; }
  void Load(int dayIndex, DailyPanel* panel);

  /// Whether the record says the day was claimed (a day the record does not hold was not).
  bool Claimed() const;
  /// Whether the daily table has an entry for this day.
  bool HasReward() const;

 private:
  /// Lays the shown icon slots out side by side in the middle of their row.
  void ArrangeIcons(int shown);

  float iconSize_ = 120;
  float iconGap_ = 16;
};

}  // namespace makeover
