#pragma once
// Checks that a level holds only indices and names that play can follow: zoom points, skin slots and
// skin names, bones, option groups, sounds, tool effects, step names, target groups. The baker refuses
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

    /// What the packaged "Play" scene offers: its effect clips and tool effects. The scene must keep
    /// at least these many, since the baker lets levels use them.
    static constexpr int kPlaySoundCount = 10;
    static constexpr int kPlayEffectCount = 4;
    static Limits PlayScene(const OptionData* options) {
      return {options, kPlaySoundCount, kPlayEffectCount, -1};
    }
  };

  /// The first fault as "object \"path\": field f: why", or nullopt when the level is sound.
  /// `baked` also asks that the step list and indices were written by the baker.
  static std::optional<std::string> Check(const LevelController& level, const Limits& limits, bool baked);

  /// Checks, before a level template is built, that every reference of a level component that must name
  /// a component (a step, a target, a mask, a skeleton...) reaches an object carrying one. The template
  /// reader cannot be trusted with such a fault, so the level loaders look first.
  static std::optional<std::string> CheckReferences(const engine::Json& root);

  /// The path of `object` from the template root ("" for the root itself).
  static std::string PathFrom(const engine::GameObject& root, const engine::GameObject& object);
};

}  // namespace makeover
