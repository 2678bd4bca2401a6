#include "platform/physics/polygon_triangulation.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Doubles throughout: outlines come in world units, and a float cross product of long, nearly
// parallel edges loses the sign that ear clipping depends on.
struct Point {
  double x, y;
};

double Cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

double TwiceSignedArea(const std::vector<Point>& pts) {
  double sum = 0;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
    sum += pts[j].x * pts[i].y - pts[i].x * pts[j].y;
  return sum;
}

bool SamePoint(Point a, Point b) { return a.x == b.x && a.y == b.y; }

// Inside or on the edge of the counter-clockwise triangle abc.
bool InTriangle(Point p, Point a, Point b, Point c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// The corners still to be clipped, as indices into the outline, counter-clockwise.
class Ring {
 public:
  explicit Ring(const std::vector<Point>& pts) : pts_(pts), index_(pts.size()) {
    for (size_t i = 0; i < index_.size(); ++i) index_[i] = i;
  }
  size_t Size() const { return index_.size(); }
  Point At(size_t k) const { return pts_[index_[k % index_.size()]]; }
  Point Before(size_t k) const { return At(k + index_.size() - 1); }
  Point After(size_t k) const { return At(k + 1); }
  /// Twice the signed area of the corner at k with its neighbours: positive for a convex corner.
  double Turn(size_t k) const { return Cross(Before(k), At(k), After(k)); }
  void Erase(size_t k) { index_.erase(index_.begin() + static_cast<std::ptrdiff_t>(k)); }

  bool IsEar(size_t k, double flat) const {
    if (Turn(k) <= flat) return false;
    Point a = Before(k), b = At(k), c = After(k);
    for (size_t other = 0; other < Size(); ++other) {
      Point p = At(other);
      // A corner touching the ear's own corners (an outline that meets itself) does not block it.
      if (SamePoint(p, a) || SamePoint(p, b) || SamePoint(p, c)) continue;
      if (InTriangle(p, a, b, c)) return false;
    }
    return true;
  }

 private:
  const std::vector<Point>& pts_;
  std::vector<size_t> index_;
};

// Drops every corner that makes a triangle of no area with its neighbours: repeated points,
// corners on a straight edge and zero-width spikes. Removing one can flatten its neighbour, so
// this repeats until nothing changes.
void DropFlatCorners(std::vector<Point>& pts, double flat) {
  bool changed = true;
  while (changed && pts.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < pts.size() && pts.size() >= 3; ++i) {
      size_t prev = (i + pts.size() - 1) % pts.size(), next = (i + 1) % pts.size();
      if (std::fabs(Cross(pts[prev], pts[i], pts[next])) <= flat) {
        pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
        --i;
      }
    }
  }
}

Triangle ToTriangle(Point a, Point b, Point c) {
  auto v = [](Point p) { return Vec2(static_cast<float>(p.x), static_cast<float>(p.y)); };
  return {v(a), v(b), v(c)};
}

// The corner to clip next: a clean ear, or for an outline that crosses itself (no clean ear
// left) its sharpest convex corner, so the cover stays close to what was drawn.
std::optional<size_t> NextEar(const Ring& ring, double flat, bool* selfIntersecting) {
  for (size_t k = 0; k < ring.Size(); ++k) {
    if (ring.IsEar(k, flat)) return k;
  }
  *selfIntersecting = true;
  std::optional<size_t> sharpest;
  double best = flat;
  for (size_t k = 0; k < ring.Size(); ++k) {
    if (ring.Turn(k) > best) best = ring.Turn(k), sharpest = k;
  }
  return sharpest;
}

}  // namespace

std::optional<Triangulation> TriangulatePolygon(std::span<const Vec2> outline, std::string* reason) {
  auto refuse = [&](const char* why) -> std::optional<Triangulation> {
    if (reason) *reason = why;
    return std::nullopt;
  };
  std::vector<Point> pts;
  pts.reserve(outline.size());
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (Vec2 v : outline) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return refuse("a corner is not a finite number");
    pts.push_back({v.x, v.y});
    minX = std::min(minX, double(v.x)), maxX = std::max(maxX, double(v.x));
    minY = std::min(minY, double(v.y)), maxY = std::max(maxY, double(v.y));
  }
  if (pts.size() < 3) return refuse("fewer than 3 corners");
  // "No area" is measured against the outline's own size, so tiny and huge outlines are judged alike.
  double size = std::hypot(maxX - minX, maxY - minY);
  double flat = 1e-9 * size * size;
  DropFlatCorners(pts, flat);
  if (pts.size() < 3) return refuse("all corners lie on one line");
  double area = TwiceSignedArea(pts);
  if (std::fabs(area) <= flat) return refuse("the outline has no area");
  if (area < 0) std::reverse(pts.begin(), pts.end());

  Triangulation result;
  Ring ring(pts);
  while (ring.Size() > 3) {
    // Clipping can leave a corner on a straight line between its new neighbours; it covers
    // nothing and would never become an ear, so it just goes.
    std::optional<size_t> flatCorner;
    for (size_t k = 0; k < ring.Size() && !flatCorner; ++k) {
      if (std::fabs(ring.Turn(k)) <= flat) flatCorner = k;
    }
    if (flatCorner) {
      ring.Erase(*flatCorner);
      continue;
    }
    std::optional<size_t> ear = NextEar(ring, flat, &result.selfIntersecting);
    if (!ear) break;
    result.triangles.push_back(ToTriangle(ring.Before(*ear), ring.At(*ear), ring.After(*ear)));
    ring.Erase(*ear);
  }
  if (ring.Size() == 3 && ring.Turn(1) > flat)
    result.triangles.push_back(ToTriangle(ring.At(0), ring.At(1), ring.At(2)));
  if (result.triangles.empty()) return refuse("the outline has no area");
  return result;
}

}  // namespace engine
