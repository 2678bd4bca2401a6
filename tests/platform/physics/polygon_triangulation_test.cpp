/*
 * Checks that TriangulatePolygon cuts an outline into triangles that cover it exactly, for chosen
 * shapes in both windings and for random concave ones, and that it refuses outlines without area
 * and gives a reason. Exactness is judged by area: the triangles' sum must equal the outline's,
 * and for the chosen shapes each triangle must also be counter-clockwise. An outline that crosses
 * itself must merely yield some triangles.
 */
#include "platform/physics/polygon_triangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace engine {
namespace {

// Shoelace sum, positive for counter-clockwise corners: a unit square gives 2, or -2 when
// reversed. The products are taken in double, because at coordinates near 1000 they would lose the
// small differences in float.
double TwiceArea(const std::vector<Vec2>& pts) {
  double sum = 0;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
    sum += double(pts[j].x) * pts[i].y - double(pts[i].x) * pts[j].y;
  return sum;
}

double TwiceArea(const Triangle& t) { return TwiceArea(std::vector<Vec2>(t.begin(), t.end())); }

struct Shape {
  const char* name;
  std::vector<Vec2> points;
};
void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.name; }

std::vector<Vec2> Star(int tips, float outer, float inner) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 2 * tips; ++i) {
    float r = i % 2 ? inner : outer, a = kPi * i / tips;
    pts.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return pts;
}

std::vector<Vec2> Reversed(std::vector<Vec2> pts) {
  std::reverse(pts.begin(), pts.end());
  return pts;
}

const std::vector<Vec2> kL = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
const std::vector<Vec2> kComb = {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1},
                                 {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};

class TriangulationTest : public ::testing::TestWithParam<Shape> {};

// The triangles must tile the outline exactly: same total area, each one a proper
// counter-clockwise triangle, and no more than an ear clipping of n corners makes.
TEST_P(TriangulationTest, TrianglesTileTheOutline) {
  const std::vector<Vec2>& pts = GetParam().points;
  std::string reason;
  auto result = TriangulatePolygon(pts, &reason);
  ASSERT_TRUE(result) << reason;
  EXPECT_FALSE(result->selfIntersecting);
  // Fewer than n - 2 is fine, as repeated corners and corners along a straight edge need no
  // triangle of their own.
  EXPECT_LE(result->triangles.size(), pts.size() - 2);
  double total = 0;
  for (const Triangle& t : result->triangles) {
    EXPECT_GT(TwiceArea(t), 0.0);
    total += TwiceArea(t);
  }
  // A clockwise outline has a negative area but its triangles must not, hence the fabs.
  EXPECT_NEAR(total, std::fabs(TwiceArea(pts)), 1e-4 * std::fabs(TwiceArea(pts)));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TriangulationTest,
    ::testing::Values(
        Shape{"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        Shape{"SquareClockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}}, Shape{"L", kL},
        Shape{"LClockwise", Reversed(kL)}, Shape{"Comb", kComb}, Shape{"CombClockwise", Reversed(kComb)},
        Shape{"Star", Star(6, 2, 1)},
        Shape{"ExtraCornersOnEdges", {{0, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 2}, {0, 1}}},
        Shape{"FarFromOrigin",
              {{1000, 1000}, {1000.5f, 1000}, {1000.5f, 1000.25f}, {1000.25f, 1000.1f}, {1000, 1000.25f}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Corners in angular order around the origin, no two more than half a turn apart, make a simple
// outline (the origin sees all of it) that is usually very concave.
TEST(TriangulationRandomTest, RandomStarShapedOutlinesTileExactly) {
  // A fixed seed gives the same 200 outlines on every run, so a failing round can be repeated.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> radius(0.2f, 3.0f), jitter(0.0f, 0.9f);
  for (int round = 0; round < 200; ++round) {
    int corners = 4 + round % 30;
    std::vector<Vec2> pts;
    for (int i = 0; i < corners; ++i) {
      // Corner i stays within the first 0.9 of its own slot, so the angles keep rising. With 4
      // corners a slot is 90 degrees and the widest gap 1.9 slots, 171 degrees, still under half a
      // turn.
      float a = (i + jitter(rng)) * 2 * kPi / corners, r = radius(rng);
      pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    std::string reason;
    auto result = TriangulatePolygon(pts, &reason);
    ASSERT_TRUE(result) << "round " << round << ": " << reason;
    EXPECT_FALSE(result->selfIntersecting) << "round " << round;
    double total = 0;
    for (const Triangle& t : result->triangles) total += TwiceArea(t);
    EXPECT_NEAR(total, std::fabs(TwiceArea(pts)), 1e-3 * std::fabs(TwiceArea(pts))) << "round " << round;
  }
}

TEST(TriangulationRefusalTest, OutlinesWithoutAreaAreRefusedWithAReason) {
  // Too few corners, corners on one line or in one place, a path that doubles back on itself, and
  // coordinates that are not finite.
  const std::vector<std::vector<Vec2>> outlines = {
      {},
      {{0, 0}, {1, 1}},
      {{0, 0}, {1, 1}, {2, 2}},
      {{1, 1}, {1, 1}, {1, 1}, {1, 1}},
      {{0, 0}, {1, 0}, {2, 0}, {1, 0}},
      {{0, 0}, {1, 0}, {NAN, 1}},
      {{0, 0}, {INFINITY, 0}, {0, 1}},
  };
  for (const auto& outline : outlines) {
    std::string reason;
    EXPECT_FALSE(TriangulatePolygon(outline, &reason)) << outline.size() << " corners";
    EXPECT_FALSE(reason.empty());
  }
}

TEST(TriangulationSelfIntersectingTest, StillGetsACover) {
  // A figure eight with lobes of different sizes: the net area is not zero, so it is not refused.
  const std::vector<Vec2> eight = {{0, 0}, {4, 4}, {4, 0}, {0, 1}};
  std::string reason;
  // TwiceArea of these corners is 0 - 16 + 4 + 0 = -12.
  auto result = TriangulatePolygon(eight, &reason);
  ASSERT_TRUE(result) << reason;
  EXPECT_FALSE(result->triangles.empty());
}

}  // namespace
}  // namespace engine
