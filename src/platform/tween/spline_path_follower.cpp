/*
 * Replaces a path's curve with a table of sampled points and the running length up to each, then
 * answers ratio queries from that table alone. Setting points rebuilds the table but leaves the
 * object where it is; only SetRatio moves it. Points therefore have to be set before a ratio can
 * place the object on the path.
 */
#include "platform/tween/spline_path_follower.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace engine {

namespace {
// Samples a segment is measured by: plenty for an even speed along the short paths of the game.
constexpr int kSamplesPerSegment = 24;

Vec3 Lerp3(Vec3 a, Vec3 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t}; }

float Length3(Vec3 a, Vec3 b) {
  const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}
}  // namespace

void SplinePathFollower::SetPoints(std::vector<Vec3> points) {
  points_ = std::move(points);
  Measure();
}

void SplinePathFollower::SetPointsFrom(const std::vector<Transform*>& points) {
  std::vector<Vec3> world;
  for (const Transform* t : points) {
    // Null entries are skipped, so the path closes up over them.
    if (t) world.push_back(t->position());
  }
  SetPoints(std::move(world));
}

// Needs at least one point, since `last` would wrap around on an empty list; Measure calls it only
// with two or more. At t = 0 the formula reduces to p1 and at t = 1 to p2, so neighbouring
// segments meet.
Vec3 SplinePathFollower::CurvePoint(std::size_t segment, float t) const {
  // Uniform Catmull-Rom through p1 and p2, with the neighbours p0 and p3 (the ends repeated).
  const std::size_t last = points_.size() - 1;
  const Vec3 p0 = points_[segment == 0 ? 0 : segment - 1];
  const Vec3 p1 = points_[segment];
  const Vec3 p2 = points_[std::min(segment + 1, last)];
  const Vec3 p3 = points_[std::min(segment + 2, last)];
  const float t2 = t * t, t3 = t2 * t;
  auto axis = [&](float a, float b, float c, float d) {
    return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
  };
  return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y), axis(p0.z, p1.z, p2.z, p3.z)};
}

void SplinePathFollower::Measure() {
  samples_.clear();
  lengths_.clear();
  // Both tables stay empty here, which PointAt and Length check for.
  if (points_.size() < 2) return;
  const std::size_t segments = points_.size() - 1;
  samples_.reserve(segments * kSamplesPerSegment + 1);
  for (std::size_t s = 0; s < segments; ++s) {
    for (int i = 0; i < kSamplesPerSegment; ++i)
      samples_.push_back(CurvePoint(s, static_cast<float>(i) / kSamplesPerSegment));
  }
  // Each segment stops short of t = 1, because that point is the next segment's t = 0. Only the
  // last end point is missing: three points give 2 * 24 + 1 = 49 samples.
  samples_.push_back(points_.back());
  lengths_.resize(samples_.size());
  lengths_[0] = 0;
  for (std::size_t i = 1; i < samples_.size(); ++i) lengths_[i] = lengths_[i - 1] + Length3(samples_[i - 1], samples_[i]);
}

Vec3 SplinePathFollower::PointAt(float ratio) const {
  if (points_.empty()) return transform().position();
  if (points_.size() == 1 || samples_.empty()) return points_.front();
  // Clamping would let NaN through, so non-finite ratios become 0 first; even positive infinity
  // means the start.
  const float r = std::isfinite(ratio) ? std::clamp(ratio, 0.0f, 1.0f) : 0.0f;
  const float total = lengths_.back();
  if (total <= 0) return points_.front();
  const float at = r * total;
  // The first sample at or past the distance; the point lies between it and the one before.
  const auto it = std::lower_bound(lengths_.begin(), lengths_.end(), at);
  // Ratio 0 finds index 0, so the minimum of 1 keeps i - 1 valid. With lengths 0, 2, 6 and a
  // distance of 3, i is 2 and the blend is (3 - 2) / 4 = 0.25.
  const std::size_t i = std::max<std::size_t>(1, static_cast<std::size_t>(it - lengths_.begin()));
  if (i >= samples_.size()) return samples_.back();
  // Coinciding samples have a span of zero, which must not be divided by.
  const float span = lengths_[i] - lengths_[i - 1];
  return Lerp3(samples_[i - 1], samples_[i], span > 0 ? (at - lengths_[i - 1]) / span : 0);
}

void SplinePathFollower::SetRatio(float ratio) {
  ratio_ = std::isfinite(ratio) ? std::clamp(ratio, 0.0f, 1.0f) : 0.0f;
  if (!points_.empty()) transform().SetPosition(PointAt(ratio_));
}

}  // namespace engine
