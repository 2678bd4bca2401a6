/*
 * Tests a component that moves its object along a smooth curve through given points. The fixture
 * keeps an Engine alive and builds objects with the component on them. PointAt() is used to sample
 * the curve without moving anything, while SetRatio() places the object. Ratios stand for the
 * share of the length travelled and not for the curve's own parameter.
 */
#include "platform/tween/spline_path_follower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/core/game_object.h"
#include "platform/loop/engine.h"

namespace engine {
namespace {

float Dist(Vec3 a, Vec3 b) { return std::hypot(b.x - a.x, b.y - a.y, b.z - a.z); }

class SplinePathFollowerTest : public ::testing::Test {
 protected:
  // The returned pointer is borrowed: tests use it while the fixture lives and do not delete it.
  SplinePathFollower* Follower(std::vector<Vec3> points) {
    GameObject* object = GameObject::Create("Effect");
    auto* f = object->AddComponent<SplinePathFollower>();
    f->SetPoints(std::move(points));
    return f;
  }
  Engine eng_;
};

TEST_F(SplinePathFollowerTest, RunsFromTheFirstPointToTheLastThroughEveryPoint) {
  const std::vector<Vec3> points{{-3, -2, 0}, {0, 3, 0}, {2, -1, 0}, {4, 2, 0}};
  SplinePathFollower* f = Follower(points);
  EXPECT_EQ(f->PointAt(0), points.front());
  EXPECT_EQ(f->PointAt(1), points.back());
  // Every inner point lies on the curve: some ratio comes within a hair of it.
  for (std::size_t k = 1; k + 1 < points.size(); ++k) {
    // Starts far above any real distance, so the first of the 2001 samples replaces it. The two
    // end points are left out of the loop because they are compared exactly above.
    float nearest = 1e9f;
    for (int i = 0; i <= 2000; ++i) nearest = std::min(nearest, Dist(f->PointAt(i / 2000.0f), points[k]));
    EXPECT_LT(nearest, 0.02f) << "point " << k;
  }
  f->SetRatio(1);
  EXPECT_EQ(f->transform().position(), points.back()) << "the object is put there";
  EXPECT_FLOAT_EQ(f->ratio(), 1);
}

TEST_F(SplinePathFollowerTest, EqualRatioStepsCoverEqualDistancesWhateverThePointSpacing) {
  // A long first leg and a short second one: by parameter the object would crawl, then rush.
  SplinePathFollower* f = Follower({{0, 0, 0}, {8, 0, 0}, {9, 1, 0}});
  std::vector<float> steps;
  // Measures straight lines between neighbouring samples, which come out slightly short where the
  // path bends. The 5 percent tolerance below leaves room for that.
  for (int i = 0; i < 20; ++i) steps.push_back(Dist(f->PointAt(i / 20.0f), f->PointAt((i + 1) / 20.0f)));
  const float expected = f->Length() / 20;
  for (float s : steps) EXPECT_NEAR(s, expected, expected * 0.05f);
  EXPECT_GT(f->Length(), 9.0f) << "longer than the straight line from the first point to the last";
}

TEST_F(SplinePathFollowerTest, TwoPointsMakeAStraightLine) {
  SplinePathFollower* f = Follower({{0, 0, 0}, {4, 2, 0}});
  const Vec3 mid = f->PointAt(0.5f);
  EXPECT_NEAR(mid.x, 2, 1e-4f);
  EXPECT_NEAR(mid.y, 1, 1e-4f);
  // The line runs 4 across and 2 up, so its length is the square root of 16 + 4, about 4.472.
  EXPECT_NEAR(f->Length(), std::sqrt(20.0f), 1e-3f);
}

TEST_F(SplinePathFollowerTest, RatiosOutsideTheRangeAndPathsOfFewPointsAreHandled) {
  SplinePathFollower* f = Follower({{1, 1, 0}, {3, 1, 0}});
  EXPECT_EQ(f->PointAt(-2), (Vec3{1, 1, 0}));
  EXPECT_EQ(f->PointAt(7), (Vec3{3, 1, 0}));
  // NaN counts as the start of the path, so no invalid position reaches the object.
  EXPECT_EQ(f->PointAt(std::numeric_limits<float>::quiet_NaN()), (Vec3{1, 1, 0}));
  SplinePathFollower* one = Follower({{5, 5, 0}});
  one->SetRatio(0.7f);
  EXPECT_EQ(one->transform().position(), (Vec3{5, 5, 0})) << "a single point pins the object";
  SplinePathFollower* none = Follower({});
  // Moved away from the origin first, so that an object left alone can be told from one reset to
  // zero.
  none->transform().SetPosition({2, 2, 0});
  none->SetRatio(0.5f);
  EXPECT_EQ(none->transform().position(), (Vec3{2, 2, 0})) << "no path leaves the object where it is";
  EXPECT_EQ(none->Length(), 0);
}

TEST_F(SplinePathFollowerTest, PointsCanBeTakenFromObjects) {
  GameObject* a = GameObject::Create("A");
  a->transform().SetPosition({-1, 0, 0});
  GameObject* b = GameObject::Create("B");
  b->transform().SetPosition({1, 4, 0});
  SplinePathFollower* f = Follower({});
  f->SetPointsFrom({&a->transform(), nullptr, &b->transform()});
  ASSERT_EQ(f->points().size(), 2u) << "a missing object is skipped";
  EXPECT_EQ(f->PointAt(1), (Vec3{1, 4, 0}));
}

}  // namespace
}  // namespace engine
