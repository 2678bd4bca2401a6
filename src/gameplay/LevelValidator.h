#pragma once
// Checks that a level holds only indices and names that play can follow: zoom points, skin slots and
// skin names, bones, option groups, sounds, tool effects, step names, target groups; and numbers it
// can compute with: placements, hit-area corners, camera sizes, tool and brush radii, mask sizes. The baker refuses
// a source with the first fault; the play loader refuses a packaged template the same way, so a broken
// level never starts.

#include <optional>
#include <string>
#include <string_view>

#include "platform/resources/template.h"

namespace engine {
class GameObject;
}

namespace makeover {

class LevelController;
class OptionData;

class LevelValidator {
 public:
  /// What the play scene offers; a negative count is not checked.
  struct Limits {
    /// The option table (null: option groups are not checked).
    const OptionData* options = nullptr;
    /// Effect clips of the audio manager.
    int soundCount = -1;
    /// The controller's tool effects (particleEffect).
    int effectCount = -1;
    /// The controller's step names (nameSubStep).
    int nameSubStepCount = -1;
    /// The camera's orthographic size at the whole view (the view every level starts in and must end
    /// in); 0 or less leaves the bake's camera and reach rules out.
    float wholeViewSize = -1;
    /// The view's width over its height.
    float viewAspect = 1080.0f / 1920.0f;
    /// How far the tool may pass each edge of the view (the controller's claimXDragObj).
    float toolMargin = 0.2f;

    /// What the packaged "Play" scene offers: its effect clips and tool effects. The scene must keep
    /// at least these many, since the baker lets levels use them.
    static constexpr int kPlaySoundCount = 10;
    static constexpr int kPlayEffectCount = 4;
    /// The "Play" scene's camera at the whole view, on a 1080 × 1920 portrait frame.
    static constexpr float kPlayViewSize = 9.6f;
    static Limits PlayScene(const OptionData* options) {
      return {options, kPlaySoundCount, kPlayEffectCount, -1, kPlayViewSize};
    }
  };

  /// The numbers a level may hold. Outside them (or not finite) a level is refused: a brush at NaN or a
  /// camera of size 0 never finishes a level.
  static constexpr double kMaxCoordinate = 1000;  ///< a local position's or hit-area corner's coordinate
  static constexpr double kMaxRotation = 3600;    ///< degrees
  static constexpr double kMinScale = 1e-3;       ///< a local scale's x or y, by size (mirroring allowed)
  static constexpr double kMaxScale = 100;
  static constexpr double kMaxWorldExtent = 10000;  ///< a world position's component and a world scale
  static constexpr double kMaxZoom = 100;           ///< a step's camera size (zoomTemp), above 0
  static constexpr double kMaxToolRadius = 10;      ///< a step's probe radius (radius), above 0
  static constexpr double kMaxBrushRadius = 100;    ///< a mask's brush radius, above 0
  /// A brush's diameter in the world may be at most this share of its area's shorter side, so that
  /// clearing the area takes a few strokes.
  static constexpr double kMaxBrushShare = 0.5;
  static constexpr double kMaxMaskPixels = 4096;    ///< a mask's pixels along a side (size x pixelsPerUnit)

  /// The first fault as "object \"path\": field f: why", or nullopt when the level is sound.
  /// `baked` also asks that the step list and indices were written by the baker.
  static std::optional<std::string> Check(const LevelController& level, const Limits& limits, bool baked);

  /// What only the baker asks of a level, beyond what play needs to run it: what a player sees and can
  /// do. A choice effect's bone is a usable one; a step a skip can cover leaves the character as if
  /// finished (an erase group hides its dirt, a restore group puts its look on); a skip leaves a step to
  /// begin after it; the level ends in the whole view; every target area is within reach of its tool's
  /// working point, held by its handle with the pointer inside the frame, and of the finger for taps; a
  /// brush takes more than one stroke to clear its area; a choice or tap step draws no tool.
  /// The first fault in the same form as Check.
  static std::optional<std::string> CheckAuthoring(const LevelController& level, const Limits& limits);

  /// Checks, before a level template is built, that every reference of a level component that must name
  /// a component (a step, a target, a mask, a skeleton...) reaches an object carrying one. The template
  /// reader cannot be trusted with such a fault, so the level loaders look first.
  static std::optional<std::string> CheckReferences(const engine::Json& root);

  /// The path of `object` from the template root ("" for the root itself).
  static std::string PathFrom(const engine::GameObject& root, const engine::GameObject& object);
};

}  // namespace makeover
