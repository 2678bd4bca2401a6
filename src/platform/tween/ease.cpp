/*
 * Turns a linear progress value into an eased one through the matching tweeny curve, and converts
 * between eases and their text names. EvaluateEase settles out-of-range input first, then picks
 * the curve in a switch, because the curves are types chosen at compile time while the ease is
 * known only at run time. The two name functions share one table indexed by enumerator value, so
 * the table and the enum must change together.
 */
#include "platform/tween/ease.h"

#include <tweeny/easing.h>

#include <array>

namespace engine {
namespace {

using E = tweeny::easing;

// The order must match Ease: OutBack has the value 23 and its name sits at index 23. A surplus
// name fails to compile, but a missing one only leaves an empty entry at the end.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",    "InQuad",    "OutQuad",     "InOutQuad", "InCubic",   "OutCubic",   "InOutCubic",
    "InQuart",   "OutQuart",  "InOutQuart",  "InQuint",   "OutQuint",  "InOutQuint", "InSine",
    "OutSine",   "InOutSine", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",    "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce", "InOutBounce",
};

// The curves run over a unit range, so their result is the eased progress itself.
template <typename Curve>
float Unit(float t) {
  // Float bounds keep the result fractional; integer bounds would give whole numbers.
  return Curve::run(t, 0.0f, 1.0f);
}

}  // namespace

float EvaluateEase(Ease ease, float t) {
  // Penner's exponential curves miss their ends by 2^-10 and the elastic ones snap near them; pinning the
  // ends keeps a tween from jumping on its first or last frame. `!(t > 0)` also catches NaN.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // Without a default label, a compiler that warns about unhandled enumerators can point out a new
  // ease that lacks a case.
  switch (ease) {
    case Ease::Linear:
      return t;
    // At t = 0.5 InQuad gives 0.25 and OutQuad gives 0.75.
    case Ease::InQuad:
      return Unit<E::quadraticInEasing>(t);
    case Ease::OutQuad:
      return Unit<E::quadraticOutEasing>(t);
    case Ease::InOutQuad:
      return Unit<E::quadraticInOutEasing>(t);
    case Ease::InCubic:
      return Unit<E::cubicInEasing>(t);
    case Ease::OutCubic:
      return Unit<E::cubicOutEasing>(t);
    case Ease::InOutCubic:
      return Unit<E::cubicInOutEasing>(t);
    case Ease::InQuart:
      return Unit<E::quarticInEasing>(t);
    case Ease::OutQuart:
      return Unit<E::quarticOutEasing>(t);
    case Ease::InOutQuart:
      return Unit<E::quarticInOutEasing>(t);
    case Ease::InQuint:
      return Unit<E::quinticInEasing>(t);
    case Ease::OutQuint:
      return Unit<E::quinticOutEasing>(t);
    case Ease::InOutQuint:
      return Unit<E::quinticInOutEasing>(t);
    case Ease::InSine:
      return Unit<E::sinusoidalInEasing>(t);
    case Ease::OutSine:
      return Unit<E::sinusoidalOutEasing>(t);
    case Ease::InOutSine:
      return Unit<E::sinusoidalInOutEasing>(t);
    case Ease::InExpo:
      return Unit<E::exponentialInEasing>(t);
    case Ease::OutExpo:
      return Unit<E::exponentialOutEasing>(t);
    case Ease::InOutExpo:
      return Unit<E::exponentialInOutEasing>(t);
    case Ease::InCirc:
      return Unit<E::circularInEasing>(t);
    case Ease::OutCirc:
      return Unit<E::circularOutEasing>(t);
    case Ease::InOutCirc:
      return Unit<E::circularInOutEasing>(t);
    case Ease::InBack:
      return Unit<E::backInEasing>(t);
    case Ease::OutBack:
      return Unit<E::backOutEasing>(t);
    case Ease::InOutBack:
      return Unit<E::backInOutEasing>(t);
    case Ease::InElastic:
      return Unit<E::elasticInEasing>(t);
    case Ease::OutElastic:
      return Unit<E::elasticOutEasing>(t);
    case Ease::InOutElastic:
      return Unit<E::elasticInOutEasing>(t);
    case Ease::InBounce:
      return Unit<E::bounceInEasing>(t);
    case Ease::OutBounce:
      return Unit<E::bounceOutEasing>(t);
    case Ease::InOutBounce:
      return Unit<E::bounceInOutEasing>(t);
  }
  return t;  // not an enumerator: move linearly rather than not at all
}

std::string_view EaseName(Ease ease) {
  // The check must come before the lookup, since indexing the array does no bounds check of its
  // own.
  return IsValidEase(ease) ? kNames[static_cast<int>(ease)] : kNames[0];
}

// Scans the table with a case-sensitive comparison, so "OutBack" parses and "outback" gives
// nullopt, which callers can tell apart from Linear.
std::optional<Ease> ParseEase(std::string_view name) {
  for (int i = 0; i < kEaseCount; ++i) {
    if (kNames[i] == name) return static_cast<Ease>(i);
  }
  return std::nullopt;
}

}  // namespace engine
