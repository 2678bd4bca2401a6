/*
 * Checks the easing curves as plain functions from progress to eased value, and the conversion
 * between curves and their names. A table compares single points with hand-worked values, and
 * loops over the enumerators check what the curves have in common: exact ends, clamping and names
 * that parse back. The loops cast 0 to kEaseCount - 1, so they need the enumerators to be
 * contiguous from zero.
 */
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

struct EaseCase {
  Ease ease;
  float t;
  float expected;  // from the textbook formula, worked out by hand
};

class EaseValues : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, MatchesTheCurve) {
  const EaseCase& c = GetParam();
  EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-4f) << EaseName(c.ease) << " at " << c.t;
}

// Two of these traced: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and InOutQuint at 0.75 is 1 -
// 16 * 0.25^5 = 0.984375. The bounce rows depend on each other: OutBounce at 0.5 is 0.765625,
// InBounce is 1 minus that, 0.234375, and InOutBounce at 0.25 is half of InBounce at 0.5,
// 0.1171875.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseValues,
    ::testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::InQuad, 0.5f, 0.25f},
                      EaseCase{Ease::OutQuad, 0.5f, 0.75f}, EaseCase{Ease::InOutQuad, 0.25f, 0.125f},
                      EaseCase{Ease::InOutQuad, 0.75f, 0.875f}, EaseCase{Ease::InCubic, 0.5f, 0.125f},
                      EaseCase{Ease::OutCubic, 0.5f, 0.875f}, EaseCase{Ease::InOutCubic, 0.25f, 0.0625f},
                      EaseCase{Ease::InQuart, 0.5f, 0.0625f}, EaseCase{Ease::OutQuart, 0.5f, 0.9375f},
                      EaseCase{Ease::InOutQuart, 0.25f, 0.03125f}, EaseCase{Ease::InQuint, 0.5f, 0.03125f},
                      EaseCase{Ease::OutQuint, 0.5f, 0.96875f}, EaseCase{Ease::InOutQuint, 0.75f, 0.984375f},
                      EaseCase{Ease::InSine, 0.5f, 0.292893f}, EaseCase{Ease::OutSine, 0.5f, 0.707107f},
                      EaseCase{Ease::InOutSine, 0.25f, 0.146447f}, EaseCase{Ease::InExpo, 0.5f, 0.03125f},
                      EaseCase{Ease::OutExpo, 0.5f, 0.96875f}, EaseCase{Ease::InOutExpo, 0.25f, 0.015625f},
                      EaseCase{Ease::InCirc, 0.5f, 0.133975f}, EaseCase{Ease::OutCirc, 0.5f, 0.866025f},
                      EaseCase{Ease::InOutCirc, 0.25f, 0.0669873f}, EaseCase{Ease::InBack, 0.5f, -0.0876975f},
                      EaseCase{Ease::OutBack, 0.5f, 1.0876975f}, EaseCase{Ease::InOutBack, 0.5f, 0.5f},
                      EaseCase{Ease::InElastic, 0.5f, -0.015625f},
                      EaseCase{Ease::OutElastic, 0.5f, 1.015625f}, EaseCase{Ease::InBounce, 0.5f, 0.234375f},
                      EaseCase{Ease::OutBounce, 0.5f, 0.765625f},
                      EaseCase{Ease::InOutBounce, 0.25f, 0.1171875f}));

// Exact comparison is meant. The usual InExpo formula 2^(10t - 10) gives about 0.001 at 0, so the
// ends need handling of their own if a tween is to begin and land on its exact values.
TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease ease = static_cast<Ease>(i);
    EXPECT_EQ(EvaluateEase(ease, 0.0f), 0.0f) << EaseName(ease);
    EXPECT_EQ(EvaluateEase(ease, 1.0f), 1.0f) << EaseName(ease);
  }
}

TEST(Ease, OutsideTheRangeIsClampedAndNanReadsAsStart) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease ease = static_cast<Ease>(i);
    EXPECT_EQ(EvaluateEase(ease, -0.5f), 0.0f) << EaseName(ease);
    EXPECT_EQ(EvaluateEase(ease, 7.0f), 1.0f) << EaseName(ease);
    // NaN compares false with everything, so a clamp built from ordinary comparisons can let it
    // through to the result.
    EXPECT_EQ(EvaluateEase(ease, nan), 0.0f) << EaseName(ease);
  }
}

TEST(Ease, LinearIsExact) {
  for (float t : {0.1f, 0.25f, 0.5f, 0.75f, 0.999f}) EXPECT_EQ(EvaluateEase(Ease::Linear, t), t);
}

TEST(Ease, OutBackOvershootsAndInBackDipsBelowZero) {
  // Both starting values lie on the wrong side of the limits checked below, so the samples from
  // 0.01 to 0.99 have to move them.
  float highest = 0, lowest = 1;
  for (int i = 1; i < 100; ++i) {
    highest = std::max(highest, EvaluateEase(Ease::OutBack, i / 100.0f));
    lowest = std::min(lowest, EvaluateEase(Ease::InBack, i / 100.0f));
  }
  EXPECT_GT(highest, 1.05f);
  EXPECT_LT(lowest, -0.05f);
}

TEST(Ease, ANonEnumeratorMovesLinearly) {
  // kEaseCount is one past the last enumerator, the nearest value that is not a curve.
  EXPECT_FALSE(IsValidEase(static_cast<Ease>(kEaseCount)));
  EXPECT_EQ(EvaluateEase(static_cast<Ease>(kEaseCount), 0.4f), 0.4f);
}

TEST(Ease, NamesRoundTrip) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease ease = static_cast<Ease>(i);
    ASSERT_EQ(ParseEase(EaseName(ease)), ease) << EaseName(ease);
  }
  EXPECT_EQ(EaseName(Ease::OutBack), "OutBack");
  EXPECT_EQ(ParseEase("InOutBounce"), Ease::InOutBounce);
  // Parsing is case-sensitive, and an unknown name gives nullopt and not a default curve.
  EXPECT_EQ(ParseEase("outback"), std::nullopt);
  EXPECT_EQ(ParseEase(""), std::nullopt);
}

}  // namespace
}  // namespace engine
