#pragma once
// One level of the level list: the level's icon, "Lv. n" under it, and either the lock or the play
// badge. A level unlocked since the list last showed it plays its lock's opening ("impact") once,
// the first time its slot is shown; the record remembers that it did. Tapping an open level plays
// it; tapping a locked one, or one whose lock is still opening, says "Not Available".

#include <optional>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/render/draw.h"

namespace engine {
class SkeletonGraphic;
class Text;
class TrackEntry;
class UiImage;
}  // namespace engine

namespace makeover {

class DataManager;

class SlotLevel : public engine::Component {
 public:
  static constexpr const char* kLockSkeleton = "Skeletons/LockLevel";
  /// The icon of a level whose own picture is missing.
  static constexpr const char* kPlainIcon = "Sprites/UI/level_plain";
  /// The icon's size in canvas units.
  static constexpr engine::Vec2 kIconSize{260, 260};

  /// Builds a slot of `size` canvas units under `parent`.
  static SlotLevel* Create(engine::Transform* parent, engine::Vec2 size);

  // ---- scene values ----
  /// The slot's root: it shows the level's icon, and is hidden when the slot has no entry.
  engine::UiImage* container = nullptr;
  /// "Lv. " and the level's number.
  engine::Text* text = nullptr;
  engine::GameObject* playicon = nullptr;
  /// The lock: "idle" closed, "impact" opening.
  engine::SkeletonGraphic* lockLevel = nullptr;
  DataManager* datacontroller = nullptr;
  /// The catalogue position of the slot's level (0-based); -1 before its first entry.
  int indexLevel = -1;
  /// Not used by the list.
  engine::Color color = engine::Color::White();
  /// The opening's routine while it waits.
  engine::RoutineHandle unlockRoutine;

  /// Shows catalogue position `entry`, or hides the slot when there is none.
  void SetData(std::optional<int> entry);
  /// Waits 0.1 s, then plays the lock's "idle" (locked) or, once per level, its "impact".
  engine::Routine DelayPlayAnimUnlock();
  /// The lock finished an animation: after "impact" the play badge takes its place.
  void Complete(const engine::TrackEntry& entry);
  /// Plays the level, or says "Not Available" while its lock shows.
  void BtnSelectLevel();

  /// Whether the lock shows (the level is locked or still opening).
  bool LockShown() const;
  /// The record's code of the slot's level: 0 locked, 1 unlocked, 2 finished (0 when it holds none).
  int UnlockValue() const;
  /// Whether the record says the level's lock has opened in this list.
  bool AnimPlayed() const;

  void OnEnable() override;
  void OnDisable() override;
  /// While the lock opens, the veil over the icon fades with it.
  void LateUpdate() override;

 private:
  void ShowLock(bool show);
  void SetVeilAlpha(float share);

  /// The object holding the lock and the veil over the icon.
  engine::GameObject* lockObj_ = nullptr;
  engine::UiImage* veil_ = nullptr;
  bool opening_ = false;
  int completeId_ = 0;
};

}  // namespace makeover
