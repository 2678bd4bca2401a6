/*
 * Checks circle queries against polygon colliders held in a PhysicsWorld2D: which layer masks
 * match, where the boundary lies for convex and concave outlines, and what becomes of bad input
 * and of removed ids. AddPolygon hands out an id, later calls use it to change or remove the
 * collider, and OverlapCircle answers with an id or nullopt. Helpers build the outlines and supply
 * an independent inside test to compare with. Where a LogCapture stands, its place matters: lines
 * are counted from there on.
 */
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/log.h"

namespace engine {
namespace {

constexpr uint32_t kAll = 0xFFFFFFFFu;
// Well above the polygon skin Box2D adds (0.01), so edge cases do not hinge on it.
constexpr float kMargin = 0.05f;

// Corners run counter-clockwise from the lower left; half is half the side, so Square({0, 0}, 1)
// is 2 wide.
std::vector<Vec2> Square(Vec2 centre, float half) {
  return {centre + Vec2(-half, -half), centre + Vec2(half, -half), centre + Vec2(half, half),
          centre + Vec2(-half, half)};
}

// Even corners are tips at the outer radius and odd ones lie at the inner radius, kPi / tips
// apart. Star(6, 2, 1) has 12 corners at steps of 30 degrees, the first at (2, 0).
std::vector<Vec2> Star(int tips, float outer, float inner) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 2 * tips; ++i) {
    float r = i % 2 ? inner : outer, a = kPi * i / tips;
    pts.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return pts;
}

// A 3 by 3 square without its upper right 2 by 2 part; the inner corner is (1, 1).
const std::vector<Vec2> kL = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};

class PhysicsWorldTest : public ::testing::Test {
 protected:
  PhysicsWorld2D world_;
};

TEST_F(PhysicsWorldTest, OverlapsOnlyOnMaskedLayers) {
  int id = world_.AddPolygon(Square({0, 0}, 1), 3);
  EXPECT_EQ(world_.OverlapCircle({0, 0}, 0.1f, 1u << 3), id);
  EXPECT_EQ(world_.OverlapCircle({0, 0}, 0.1f, (1u << 3) | (1u << 7)), id);
  EXPECT_EQ(world_.OverlapCircle({0, 0}, 0.1f, kAll), id);
  EXPECT_EQ(world_.OverlapCircle({0, 0}, 0.1f, 1u << 2), std::nullopt);
  EXPECT_EQ(world_.OverlapCircle({0, 0}, 0.1f, 0), std::nullopt);

  // Layer 31 is the top bit of the mask, hence the unsigned 1u in the shift.
  world_.SetLayer(id, 31);
  EXPECT_EQ(world_.OverlapCircle({0, 0}, 0.1f, 1u << 3), std::nullopt);
  EXPECT_EQ(world_.OverlapCircle({0, 0}, 0.1f, 1u << 31), id);
}

TEST_F(PhysicsWorldTest, OverlapsOnlyWhileEnabled) {
  int id = world_.AddPolygon(Square({0, 0}, 1), 0);
  world_.SetEnabled(id, false);
  EXPECT_EQ(world_.OverlapCircle({0, 0}, 0.5f, kAll), std::nullopt);
  world_.SetEnabled(id, true);
  EXPECT_EQ(world_.OverlapCircle({0, 0}, 0.5f, kAll), id);
  // Reshaping a switched-off collider must not switch it back on.
  world_.SetEnabled(id, false);
  world_.SetPoints(id, Square({5, 5}, 1));
  EXPECT_EQ(world_.OverlapCircle({5, 5}, 0.5f, kAll), std::nullopt);
  world_.SetEnabled(id, true);
  EXPECT_EQ(world_.OverlapCircle({5, 5}, 0.5f, kAll), id);
  EXPECT_EQ(world_.OverlapCircle({0, 0}, 0.5f, kAll), std::nullopt);
}

struct EdgeCase {
  const char* name;
  Vec2 direction;      // unit vector from the square's centre to the probe
  float edgeDistance;  // distance from the centre to the square's boundary along it
};
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class SquareEdgeTest : public PhysicsWorldTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(SquareEdgeTest, CircleJustTouchingOverlapsAndJustMissingDoesNot) {
  int id = world_.AddPolygon(Square({0, 0}, 1), 0);
  const EdgeCase& c = GetParam();
  for (float radius : {0.25f, 1.0f}) {
    // For the right side and radius 0.25 the centres lie at 1 + 0.25 - 0.05 = 1.2 and at 1.3.
    // Towards the corner the missing circle's centre is about (1.21, 1.21): a test that just
    // widened the square by the radius, to 1.25, would wrongly hit.
    Vec2 touching = c.direction * (c.edgeDistance + radius - kMargin);
    Vec2 missing = c.direction * (c.edgeDistance + radius + kMargin);
    EXPECT_EQ(world_.OverlapCircle(touching, radius, kAll), id) << "radius " << radius;
    EXPECT_EQ(world_.OverlapCircle(missing, radius, kAll), std::nullopt) << "radius " << radius;
  }
}

const float kDiagonal = std::sqrt(0.5f);
INSTANTIATE_TEST_SUITE_P(Sides, SquareEdgeTest,
                         ::testing::Values(EdgeCase{"Right", {1, 0}, 1}, EdgeCase{"Left", {-1, 0}, 1},
                                           EdgeCase{"Top", {0, 1}, 1}, EdgeCase{"Bottom", {0, -1}, 1},
                                           EdgeCase{"Corner", {kDiagonal, kDiagonal}, std::sqrt(2.0f)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldTest, ZeroRadiusProbeIsAPointTest) {
  int id = world_.AddPolygon(Square({0, 0}, 1), 0);
  EXPECT_EQ(world_.OverlapCircle({0.9f, -0.9f}, 0, kAll), id);
  EXPECT_EQ(world_.OverlapCircle({1.1f, 0}, 0, kAll), std::nullopt);
}

// The notch of an L lies inside its convex hull: a hull in place of the outline would wrongly hit.
TEST_F(PhysicsWorldTest, CircleInTheNotchOfAnLDoesNotOverlap) {
  for (bool clockwise : {false, true}) {
    std::vector<Vec2> outline = kL;
    if (clockwise) std::reverse(outline.begin(), outline.end());
    PhysicsWorld2D world;
    int id = world.AddPolygon(outline, 0);
    // The notch's edges are 0.8 from the probe, so radius 0.3 stays clear and 0.85 reaches them.
    // The point is inside the hull, whose slanting side is x + y = 4, as 1.8 + 1.8 = 3.6.
    EXPECT_EQ(world.OverlapCircle({1.8f, 1.8f}, 0.3f, kAll), std::nullopt) << "clockwise " << clockwise;
    EXPECT_EQ(world.OverlapCircle({2.5f, 0.5f}, 0.1f, kAll), id) << "clockwise " << clockwise;
    EXPECT_EQ(world.OverlapCircle({0.5f, 2.5f}, 0.1f, kAll), id) << "clockwise " << clockwise;
    EXPECT_EQ(world.OverlapCircle({1.8f, 1.8f}, 0.8f + kMargin, kAll), id) << "reaching the inner corner";
  }
}

TEST_F(PhysicsWorldTest, TwelveCornersWork) {
  std::vector<Vec2> dodecagon;
  for (int i = 0; i < 12; ++i) dodecagon.push_back({2 * std::cos(kPi * i / 6), 2 * std::sin(kPi * i / 6)});
  int round = world_.AddPolygon(dodecagon, 0);
  // Both shapes share one centre and are told apart by layer, so each query masks just one of
  // them.
  int star = world_.AddPolygon(Star(6, 2, 1), 1);
  for (int i = 0; i < 12; ++i) {
    Vec2 dir(std::cos(kPi * i / 6), std::sin(kPi * i / 6));
    EXPECT_EQ(world_.OverlapCircle(dir * 1.9f, 0, 1u << 0), round) << "corner " << i;
    EXPECT_EQ(world_.OverlapCircle(dir * 2.1f, 0, 1u << 0), std::nullopt) << "corner " << i;
    // The star's tips sit at even corners, its inner corners at radius 1 at odd ones.
    bool tip = i % 2 == 0;
    EXPECT_EQ(world_.OverlapCircle(dir * (tip ? 1.9f : 0.9f), 0, 1u << 1), star) << "corner " << i;
    // At a tip the circle reaches in to 2.3 - 0.2 = 2.1, short of the tip at 2. At an inner corner
    // the nearest edge is about 0.48 from the circle's centre, more than its radius of 0.2.
    EXPECT_EQ(world_.OverlapCircle(dir * (tip ? 2.3f : 1.6f), 0.2f, 1u << 1), std::nullopt) << "corner " << i;
  }
}

// Counts the edges crossed by a ray from p to the right; an odd number means inside. An edge
// counts when exactly one end is above p.y, so a ray through a shared corner keeps the parity
// right, and level edges, which would divide by zero, are skipped.
bool PointInPolygon(Vec2 p, const std::vector<Vec2>& pts) {
  bool inside = false;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
        p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x) {
      inside = !inside;
    }
  }
  return inside;
}

float DistanceToOutline(Vec2 p, const std::vector<Vec2>& pts) {
  float best = INFINITY;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    Vec2 a = pts[j], ab = pts[i] - pts[j], ap = p - a;
    // Projects p onto the edge and clamps the result to its ends. Two equal neighbouring corners
    // would divide by zero; the outlines used here have none.
    float t = Clamp01((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y));
    best = std::min(best, Distance(p, a + ab * t));
  }
  return best;
}

// Point probes on a grid agree with a plain point-in-polygon test everywhere not right on the outline.
TEST_F(PhysicsWorldTest, ConcaveOutlinesAreCoveredExactly) {
  const std::vector<std::vector<Vec2>> outlines = {
      kL,
      Star(6, 2, 1),
      {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
      {{0, 0}, {4, 0}, {4, 4}, {3, 4}, {3, 1}, {1, 1}, {1, 3}, {2.5f, 3}, {2.5f, 4}, {0, 4}},
  };
  for (size_t n = 0; n < outlines.size(); ++n) {
    PhysicsWorld2D world;
    int id = world.AddPolygon(outlines[n], 0);
    int mismatches = 0;
    for (float x = -2.5f; x <= 5.5f; x += 0.1f) {
      for (float y = -2.5f; y <= 4.5f; y += 0.1f) {
        Vec2 p(x, y);
        // The skin around a polygon can make a point just outside hit, so points nearer than
        // kMargin prove nothing.
        if (DistanceToOutline(p, outlines[n]) < kMargin) continue;
        bool expected = PointInPolygon(p, outlines[n]);
        if ((world.OverlapCircle(p, 0, kAll) == id) != expected) ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0) << "outline " << n;
  }
}

TEST_F(PhysicsWorldTest, RemovedCollidersAreGone) {
  int first = world_.AddPolygon(Square({0, 0}, 1), 0);
  int second = world_.AddPolygon(Square({0.5f, 0}, 1), 0);
  // The squares cover x from -1 to 1 and from -0.5 to 1.5: 0.2 lies in both, -0.8 in the first
  // alone.
  EXPECT_EQ(world_.OverlapCircle({0.2f, 0}, 0.1f, kAll), first) << "the first added answers";
  world_.Remove(first);
  EXPECT_FALSE(world_.Contains(first));
  EXPECT_EQ(world_.ColliderCount(), 1u);
  EXPECT_EQ(world_.OverlapCircle({0.2f, 0}, 0.1f, kAll), second);
  EXPECT_EQ(world_.OverlapCircle({-0.8f, 0}, 0.1f, kAll), std::nullopt);

  LogCapture log;
  world_.Remove(first);
  world_.SetEnabled(first, true);
  EXPECT_EQ(log.Lines(), 2) << "a stale id is reported, never acted on";
  EXPECT_EQ(world_.OverlapCircle({-0.8f, 0}, 0.1f, kAll), std::nullopt);
  int third = world_.AddPolygon(Square({-3, 0}, 1), 0);
  EXPECT_NE(third, first) << "ids are not reused";
}

TEST_F(PhysicsWorldTest, DegenerateOutlinesAreRefusedWithALogLine) {
  const std::vector<std::vector<Vec2>> outlines = {
      {}, {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {0, 0}, {0, 0}}, {{0, 0}, {1, 0}, {NAN, 1}},
  };
  for (const auto& outline : outlines) {
    LogCapture log;
    int id = world_.AddPolygon(outline, 0);
    EXPECT_EQ(log.Lines(), 1) << outline.size() << " corners";
    EXPECT_TRUE(log.Contains("refused")) << log.Text();
    // A refused outline still gets an id, for a collider without a shape that SetPoints can mend
    // later.
    EXPECT_TRUE(world_.Contains(id));
    EXPECT_FALSE(world_.HasShape(id));
    EXPECT_EQ(world_.OverlapCircle({0, 0}, 5, kAll), std::nullopt);
    world_.Remove(id);
  }
}

TEST_F(PhysicsWorldTest, SetPointsMendsOrClearsTheShape) {
  LogCapture log;
  int id = world_.AddPolygon(std::vector<Vec2>{{0, 0}, {1, 1}}, 0);
  world_.SetPoints(id, Square({0, 0}, 1));
  EXPECT_TRUE(world_.HasShape(id));
  EXPECT_EQ(world_.OverlapCircle({0, 0}, 0.1f, kAll), id);
  // Bad points clear the old shape instead of leaving it in place. With the refused first outline
  // that makes two log lines.
  world_.SetPoints(id, std::vector<Vec2>{{0, 0}, {1, 1}, {2, 2}});
  EXPECT_FALSE(world_.HasShape(id));
  EXPECT_EQ(world_.OverlapCircle({0, 0}, 0.1f, kAll), std::nullopt);
  EXPECT_EQ(log.Lines(), 2);
}

TEST_F(PhysicsWorldTest, LayerOutsideTheMaskRangeMatchesNothing) {
  LogCapture log;
  int high = world_.AddPolygon(Square({0, 0}, 1), 32);
  int negative = world_.AddPolygon(Square({0, 0}, 1), -1);
  EXPECT_EQ(log.Lines(), 2);
  EXPECT_EQ(world_.OverlapCircle({0, 0}, 0.1f, kAll), std::nullopt);
  world_.SetLayer(negative, 4);
  // Both squares cover the origin, so this also shows that the one on layer 32, added first, still
  // matches nothing.
  EXPECT_EQ(world_.OverlapCircle({0, 0}, 0.1f, kAll), negative);
  (void)high;
}

TEST_F(PhysicsWorldTest, BadProbesFindNothingAndAreReportedOnce) {
  world_.AddPolygon(Square({0, 0}, 1), 0);
  LogCapture log;
  EXPECT_EQ(world_.OverlapCircle({0, 0}, -1, kAll), std::nullopt);
  EXPECT_EQ(world_.OverlapCircle({NAN, 0}, 1, kAll), std::nullopt);
  EXPECT_EQ(world_.OverlapCircle({0, 0}, INFINITY, kAll), std::nullopt);
  EXPECT_EQ(log.Lines(), 1);
}

TEST(Physics2DTest, QueriesTheDefaultWorld) {
  // The default world is the one Physics2D queries, not a fixture's own, so the collider must be
  // removed again.
  PhysicsWorld2D& world = PhysicsWorld2D::Default();
  int id = world.AddPolygon(Square({100, 100}, 1), 2);
  EXPECT_EQ(Physics2D::OverlapCircle({100.5f, 100}, 0.1f, 1u << 2), id);
  EXPECT_EQ(Physics2D::OverlapCircle({100.5f, 100}, 0.1f, 1u << 1), std::nullopt);
  world.Remove(id);
  EXPECT_EQ(Physics2D::OverlapCircle({100.5f, 100}, 0.1f, 1u << 2), std::nullopt);
}

}  // namespace
}  // namespace engine
