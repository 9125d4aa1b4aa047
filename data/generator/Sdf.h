#pragma once
// Signed distances (negative inside) for the shapes the painters build from.
#include "data/generator/Canvas.h"

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace assets::sdf {

inline constexpr float kPi = std::numbers::pi_v<float>;

inline float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
inline float Smoothstep(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}
// Clockwise turn on a y-down canvas, by radians.
inline Vec2 Turn(Vec2 v, float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
inline Vec2 FromAngle(float radians, float radius) { return {std::cos(radians) * radius, std::sin(radians) * radius}; }

inline float Circle(Vec2 p, Vec2 centre, float radius) { return Length(p - centre) - radius; }
inline float Ellipse(Vec2 p, Vec2 centre, Vec2 radii) {
  // Scaled-circle approximation; exact enough for soft one-pixel edges at these sizes.
  Vec2 q = p - centre;
  float k = Length({q.x / radii.x, q.y / radii.y});
  return (k - 1.f) * std::min(radii.x, radii.y);
}
inline float Box(Vec2 p, Vec2 centre, Vec2 half, float radius = 0.f) {
  Vec2 q{std::abs(p.x - centre.x) - half.x + radius, std::abs(p.y - centre.y) - half.y + radius};
  Vec2 outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
  return Length(outside) + std::min(std::max(q.x, q.y), 0.f) - radius;
}
inline float Segment(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 pa = p - a, ba = b - a;
  float h = std::clamp(pa.Dot(ba) / std::max(ba.Dot(ba), 1e-6f), 0.f, 1.f);
  return Length(pa - ba * h);
}
inline float Capsule(Vec2 p, Vec2 a, Vec2 b, float radius) { return Segment(p, a, b) - radius; }
inline float Ring(Vec2 p, Vec2 centre, float radius, float halfWidth) {
  return std::abs(Length(p - centre) - radius) - halfWidth;
}
// Exact distance to a closed polygon (even-odd inside test).
inline float Polygon(Vec2 p, std::span<const Vec2> v) {
  float d = (p - v[0]).Dot(p - v[0]);
  float s = 1.f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    Vec2 e = v[j] - v[i], w = p - v[i];
    Vec2 b = w - e * std::clamp(w.Dot(e) / std::max(e.Dot(e), 1e-9f), 0.f, 1.f);
    d = std::min(d, b.Dot(b));
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}
// A polygon with many points that is asked for its distance at every pixel:
// exact within `reach` of its bounding box, the (smaller) box distance beyond,
// which is all that edges, outlines and short glows need.
class PolygonShape {
 public:
  PolygonShape() = default;
  explicit PolygonShape(std::vector<Vec2> points, float reach = 24.f) : points_(std::move(points)), reach_(reach) {
    Vec2 lo = points_[0], hi = points_[0];
    for (const Vec2& q : points_) lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)}, hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    centre_ = (lo + hi) * 0.5f;
    half_ = (hi - lo) * 0.5f;
  }
  float operator()(Vec2 p) const {
    float box = Box(p, centre_, half_);
    return box > reach_ ? box : Polygon(p, points_);
  }

 private:
  std::vector<Vec2> points_;
  Vec2 centre_, half_;
  float reach_ = 24.f;
};

// Regular star (or polygon when inner == outer) with `points` tips, first tip at `turn` radians.
inline std::vector<Vec2> StarPoints(Vec2 centre, float outer, float inner, int points, float turn = -kPi / 2) {
  std::vector<Vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    float r = (i % 2 == 0) ? outer : inner;
    v.push_back(centre + FromAngle(turn + i * kPi / points, r));
  }
  return v;
}
// An arc of a ring between two angles (radians, clockwise from +x), with round ends.
inline float Arc(Vec2 p, Vec2 centre, float radius, float halfWidth, float from, float to) {
  Vec2 q = p - centre;
  float a = std::atan2(q.y, q.x);
  float mid = 0.5f * (from + to), half = 0.5f * (to - from);
  float rel = std::remainder(a - mid, 2 * kPi);
  if (std::abs(rel) <= half) return std::abs(Length(q) - radius) - halfWidth;
  Vec2 e1 = centre + FromAngle(from, radius), e2 = centre + FromAngle(to, radius);
  return std::min(Length(p - e1), Length(p - e2)) - halfWidth;
}

inline float Union(float a, float b) { return std::min(a, b); }
inline float Intersect(float a, float b) { return std::max(a, b); }
inline float Subtract(float a, float b) { return std::max(a, -b); }
inline float SmoothUnion(float a, float b, float k) {
  float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.f, 1.f);
  return b + (a - b) * h - k * h * (1.f - h);
}

}  // namespace assets::sdf
