#pragma once
// Moves its object along a smooth path through points: a Catmull-Rom curve through every point in
// order (the end points repeated, so the curve starts at the first and ends at the last), placed by a
// distance ratio from 0 (the first point) to 1 (the last), measured along the curve's length, so an
// animated ratio moves the object at an even speed whatever the spacing of the points.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class Transform;

class SplinePathFollower : public Component {
 public:
  /// The path's points in world space (two or more make a path; one pins the object; none leaves it).
  void SetPoints(std::vector<Vec3> points);
  /// The path through these objects' world positions, read now.
  void SetPointsFrom(const std::vector<Transform*>& points);
  const std::vector<Vec3>& points() const { return points_; }

  /// The point at `ratio` of the path's length (kept within 0..1).
  Vec3 PointAt(float ratio) const;
  /// Puts the object at `ratio` of the path's length.
  void SetRatio(float ratio);
  float ratio() const { return ratio_; }
  /// The curve's length in world units (as measured by its samples).
  float Length() const { return lengths_.empty() ? 0 : lengths_.back(); }

 private:
  Vec3 CurvePoint(std::size_t segment, float t) const;
  void Measure();

  std::vector<Vec3> points_;
  /// Samples of the curve and the length along it at each one.
  std::vector<Vec3> samples_;
  std::vector<float> lengths_;
  float ratio_ = 0;
};

}  // namespace engine
