#pragma once
// The scratch-card mask of one target area: a coverage mask laid over the area's surface picture, in
// Erase or Restore mode, stamped by a round brush at the brush transform's position while the mask is
// enabled, its input is on and the screen is touched. Its area (TargetObject) drives it; the mask never
// prepares or starts itself.
//
// When the surface object draws through a ScratchSurfaceRenderer, the mask lies exactly over that picture
// (its size, centred on the surface object), only the picture's opaque pixels count towards the progress,
// and the renderer shows the surface through this mask. Otherwise the mask covers `size` world units
// centred on its own object. Either way it has `pixelsPerUnit` mask pixels per world unit, and the brush
// radius is `brushRadius` world units times the brush scale the area sets.

#include <optional>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/scratch/scratch_mask_data.h"

namespace engine {
class ScratchSurfaceRenderer;
}

namespace engine {

class ScratchMask : public Component {
 public:
  // Authored values.
  Vec2 size{1, 1};
  float pixelsPerUnit = 64;
  float brushRadius = 1;
  /// 1 = a hard-edged brush; below 1 its print fades out over the outer (1 - brushHardness) of its radius.
  float brushHardness = 1;
  ScratchMode mode = ScratchMode::Erase;
  bool inputOn = false;
  /// The picture whose surface the mask hides where scratched.
  GameObject* surface = nullptr;
  /// The colour of the surface's sprite (white when it has none).
  Color surfaceColor() const;
  void SetSurfaceColor(Color color);

  /// One-time preparation: makes the mask data (surface whole).
  void Prepare();
  /// Start command: brings the brush settings over to the mask data.
  void StartMask();
  bool prepared() const { return data_.has_value(); }
  /// The surface picture changed: only its opaque pixels count from now on.
  void RefreshShape() { TakeShapeFromSurface(); }

  void SetBrushTransform(Transform* brush) { brush_ = brush; }
  Transform* brushTransform() const { return brush_; }
  void SetBrushScale(Vec2 scale);
  Vec2 brushScale() const { return brushScale_; }

  /// The whole surface scratched away at once.
  void Fill();
  /// Nothing scratched: the surface whole.
  void Clear();
  /// The scratched share of the surface, 0 to 1.
  float currentProgress() const;
  bool completed() const;
  void ResetCompleted();
  void CalculateProgress();
  /// The progress that counts as complete for this mask (written by its area).
  float maxFinish = 1;

  /// One print of the brush at a world point (what the touch does each frame).
  void StampAtWorld(Vec2 world);
  /// The mask pixels (null before Prepare), for the renderer and tests.
  const ScratchMaskData* data() const { return data_ ? &*data_ : nullptr; }

  void Update() override;
  void OnDisable() override { lastStamp_.reset(); }

 private:
  Vec2 ToMask(Vec2 world) const;
  void EnsureData();
  /// The surface's masked renderer, or null.
  ScratchSurfaceRenderer* SurfaceRenderer() const;
  /// The world size the mask covers.
  Vec2 AreaSize() const;
  /// The transform the mask is centred on.
  const Transform& AreaTransform() const;
  void TakeShapeFromSurface();

  std::optional<ScratchMaskData> data_;
  Transform* brush_ = nullptr;
  Vec2 brushScale_{1, 1};
  std::optional<Vec2> lastStamp_;
};

}  // namespace engine
