#pragma once
// Easing curves as data: a tween stores an `Ease` and asks `EvaluateEase` for its eased progress.

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

/// Eased progress for t in [0, 1]. t is clamped (NaN reads as 0), and the ends are pinned: 0 gives exactly 0
/// and 1 exactly 1, so every curve starts and lands on its values. Back and Elastic leave [0, 1] in between.
float EvaluateEase(Ease ease, float t);

/// The enumerator's own name ("OutBack"); "Linear" for a value outside the enum.
std::string_view EaseName(Ease ease);

/// The ease with exactly that name, for eases written in data files.
std::optional<Ease> ParseEase(std::string_view name);

/// Whether the value is one of the enumerators (an ease read from a cast or a file may not be).
constexpr bool IsValidEase(Ease ease) {
  return static_cast<int>(ease) >= 0 && static_cast<int>(ease) < kEaseCount;
}

}  // namespace engine
