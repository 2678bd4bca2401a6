#pragma once
// A skeleton drawn inside the UI (touch ripples, effects switched by animation events, portraits).
//
// Like SkeletonRenderer it owns a skeleton and its animation state and moves the animation on every
// frame, with scaled time, or with unscaled time for effects that must run while the game is paused.
// The skeleton is posed in its own units with its origin at the rectangle's pivot; drawing scales it
// by `unitsPerSkeletonUnit` canvas units a unit and goes through the object's layout, so the canvas
// scale, the parents' scales and the object's own scale and rotation all apply. The rectangle's size
// does not stretch the picture.
//
// It never takes a touch: a ripple over a panel must leave the tap to the button under it.

#include <memory>
#include <optional>
#include <string_view>

#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/ui/graphic.h"

namespace engine {

class TemplateReader;

class SkeletonGraphic : public Graphic {
 public:
  /// The game's art is drawn at 100 pixels a unit on the 1080 × 1920 reference.
  static constexpr float kDefaultUnitsPerSkeletonUnit = 100;

  /// Loads through SkeletonRenderer::LoadData (cached by resource path). False, one log line and no
  /// skeleton when the data is missing or refused.
  bool SetSkeletonPath(std::string_view resourcePath);
  /// A fresh skeleton in its setup pose and an empty animation state; null data leaves neither.
  void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
  /// Null when there is no skeleton. Bone world transforms are in skeleton units from the pivot.
  Skeleton* skeleton() { return skeleton_ ? &*skeleton_ : nullptr; }
  /// Null when there is no skeleton; subscribe to its onComplete and onEvent here.
  AnimationState* state() { return state_.get(); }

  /// Wears the data's skin of that name (false and a log line when there is none).
  bool SetSkin(std::string_view name);
  /// Plays `name` on `track` and poses its first frame at once (so an effect started after this
  /// graphic's Update does not show its setup pose for a frame); null for an unknown animation
  /// (logged by the state) or without a skeleton.
  std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);

  /// Canvas units per skeleton unit; above 0 (nothing is drawn otherwise).
  float unitsPerSkeletonUnit() const { return unitsPerSkeletonUnit_; }
  void SetUnitsPerSkeletonUnit(float units) { unitsPerSkeletonUnit_ = units; }
  /// Moves on with unscaled time (runs while the time scale is 0) instead of scaled time.
  bool unscaledTime() const { return unscaledTime_; }
  void SetUnscaledTime(bool on) { unscaledTime_ = on; }

  /// Moves the animation on by dt seconds and poses the skeleton.
  void Advance(float dt);

  void Update() override;
  void Draw(DrawContext& context, const UiLayout& layout) override;
  /// Never: touches go through to what lies under it.
  bool IsRaycastTarget() const override { return false; }

  /// Template fields: skeleton (a resource path), skin, animation, loop (default true),
  /// unitsPerSkeletonUnit, unscaledTime, color. A missing skeleton builds and draws nothing.
  void ReadTemplate(TemplateReader& r);

 private:
  void Pose();

  std::optional<Skeleton> skeleton_;
  // Shared so that a listener that loads other data during the state's own Update does not free it
  // under that Update.
  std::shared_ptr<AnimationState> state_;
  float unitsPerSkeletonUnit_ = kDefaultUnitsPerSkeletonUnit;
  bool unscaledTime_ = false;
};

}  // namespace engine
