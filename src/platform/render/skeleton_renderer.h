#pragma once
// Drawing skeletons: each slot's attachment picture, in draw order, at the place its bone puts it.
//
// SkeletonRenderer owns a skeleton and its animation state: every frame it moves the animation on with
// scaled time, poses the skeleton and draws it through its object's transform. SkeletonView draws a
// skeleton kept by someone else (a game component that poses its own), as it was last posed.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/world_renderer.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_data.h"

namespace engine {

/// Draws a posed skeleton (its world transforms already computed). Attachments whose sprite is missing
/// are left out (the sprite cache reports each once).
void DrawSkeleton(DrawContext& context, const Affine2& worldToScreen, const Skeleton& skeleton,
                  Color tint = Color::White());

class SkeletonRenderer : public WorldRenderer {
 public:
  /// Skeleton data by resource path ("Skeletons/Girl" → Skeletons/Girl.json), cached. Null and one log
  /// line naming the resource when it is missing or refused.
  static std::shared_ptr<const SkeletonData> LoadData(std::string_view resourcePath);
  static void ClearDataCache();

  /// False (and no skeleton) when the data cannot be loaded.
  bool SetSkeletonPath(std::string_view resourcePath);
  void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
  Skeleton* skeleton() { return skeleton_ ? &*skeleton_ : nullptr; }
  AnimationState* state() { return state_ ? &*state_ : nullptr; }

  /// Wears the data's skin of that name (false and a log line when there is none).
  bool SetSkin(std::string_view name);
  /// Plays `name` on `track`; null for an unknown animation (logged by the state).
  std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);

  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }

  /// Moves the animation on by dt seconds and poses the skeleton at the object's transform.
  void Advance(float dt);

  void Update() override;
  void Draw(DrawContext& context, const Affine2& worldToScreen) override;

 private:
  std::optional<Skeleton> skeleton_;
  std::optional<AnimationState> state_;
  Color color_ = Color::White();
};

class SkeletonView : public WorldRenderer {
 public:
  using Source = std::function<const Skeleton*()>;
  /// Where the skeleton comes from each frame; null (or a null result) draws nothing.
  void SetSource(Source source) { source_ = std::move(source); }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }

  void Draw(DrawContext& context, const Affine2& worldToScreen) override;

 private:
  Source source_;
  Color color_ = Color::White();
};

}  // namespace engine
