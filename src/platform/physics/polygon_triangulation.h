#pragma once
// Splits a simple polygon outline (convex or concave, either winding) into triangles, so that any
// outline can be made of the small convex shapes the overlap tests accept.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace engine {

/// One triangle, counter-clockwise.
using Triangle = std::array<Vec2, 3>;

struct Triangulation {
  std::vector<Triangle> triangles;
  /// Set when no proper ear was left: the outline crosses itself and the cover is approximate.
  bool selfIntersecting = false;
};

/// Triangulates `outline` by ear clipping. Repeated and collinear corners are dropped first.
/// Returns nullopt, with the reason in `reason`, for an outline that covers no area: fewer than
/// three distinct corners, all corners on one line, or a corner that is not a finite number.
std::optional<Triangulation> TriangulatePolygon(std::span<const Vec2> outline, std::string* reason);

}  // namespace engine
