/*
 * Checks the triangle list that detail::FillTriangles returns for a partly filled image, with no
 * canvas or running engine involved. Area measures how much the triangles cover and Covers tells
 * whether they reach a given point. The first test compares areas with the amount asked for; the
 * second probes points, because an area alone can't tell which side a fill starts from.
 * Coordinates run from 0 to 1, with y up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/UI/ImageFill.h"

namespace engine::testing {
namespace {

// Halves the absolute cross product of each three vertices, so winding doesn't matter. Overlapping
// triangles count twice, so an overlap shows up as too large an area.
float Area(const std::vector<Vec2>& triangles) {
  float area = 0.f;
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    Vec2 a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

// A point is outside a triangle when it lies left of one edge and right of another. Zero counts as
// neither side, so a point on an edge is covered, and both windings work.
bool Covers(const std::vector<Vec2>& triangles, Vec2 p) {
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    Vec2 a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    auto side = [](Vec2 u, Vec2 v, Vec2 w) { return (v.x - u.x) * (w.y - u.y) - (w.x - u.x) * (v.y - u.y); };
    float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
    if (!(negative && positive)) return true;
  }
  return false;
}

TEST(ImageFill, TheFilledAreaIsTheFractionAskedFor) {
  struct Case {
    FillMethod method;
    ImageFillOrigin origin;
    float amount;
    float expectedArea;
  };
  // Radial fills sweep an angle; on a square, a quarter or half turn is that share of the area, and 45 degrees an eighth.
  const Case cases[] = {
      {FillMethod::None, ImageFillOrigin::Left, 0.3f, 1.f},
      {FillMethod::Horizontal, ImageFillOrigin::Left, 0.3f, 0.3f},
      {FillMethod::Horizontal, ImageFillOrigin::Right, 0.75f, 0.75f},
      {FillMethod::Vertical, ImageFillOrigin::Bottom, 0.5f, 0.5f},
      {FillMethod::Vertical, ImageFillOrigin::Top, 0.2f, 0.2f},
      {FillMethod::Radial, ImageFillOrigin::Top, 0.125f, 0.125f},
      {FillMethod::Radial, ImageFillOrigin::Top, 0.25f, 0.25f},
      {FillMethod::Radial, ImageFillOrigin::Left, 0.5f, 0.5f},
      {FillMethod::Radial, ImageFillOrigin::Bottom, 0.75f, 0.75f},
      {FillMethod::Radial, ImageFillOrigin::Right, 1.f, 1.f},
      {FillMethod::Horizontal, ImageFillOrigin::Left, 0.f, 0.f},
      {FillMethod::Radial, ImageFillOrigin::Top, 1.7f, 1.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " origin " + std::to_string(static_cast<int>(c.origin)) +
                 " amount " + std::to_string(c.amount));
    // Direction decides where a radial fill lies, not how large it is, so clockwise will do here.
    // The amount 1.7 must be clamped to a full fill.
    EXPECT_NEAR(Area(detail::FillTriangles(c.method, c.origin, FillDirection::Clockwise, c.amount)), c.expectedArea, 1e-4f);
  }
}

TEST(ImageFill, FillsGrowFromTheirOriginInTheirDirection) {
  // A fill of 0.4 from the left ends at x = 0.4, between the probes at 0.1 and 0.9.
  auto left = detail::FillTriangles(FillMethod::Horizontal, ImageFillOrigin::Left, FillDirection::Clockwise, 0.4f);
  EXPECT_TRUE(Covers(left, {0.1f, 0.5f}));
  EXPECT_FALSE(Covers(left, {0.9f, 0.5f}));
  auto top = detail::FillTriangles(FillMethod::Vertical, ImageFillOrigin::Top, FillDirection::Clockwise, 0.4f);
  EXPECT_TRUE(Covers(top, {0.5f, 0.9f}));
  EXPECT_FALSE(Covers(top, {0.5f, 0.1f}));
  // A quarter from the top: clockwise covers the top-right quadrant, counter-clockwise the top-left.
  auto clockwise = detail::FillTriangles(FillMethod::Radial, ImageFillOrigin::Top, FillDirection::Clockwise, 0.25f);
  EXPECT_TRUE(Covers(clockwise, {0.8f, 0.8f}));
  EXPECT_FALSE(Covers(clockwise, {0.2f, 0.8f}));
  auto counter = detail::FillTriangles(FillMethod::Radial, ImageFillOrigin::Top, FillDirection::CounterClockwise, 0.25f);
  EXPECT_TRUE(Covers(counter, {0.2f, 0.8f}));
  EXPECT_FALSE(Covers(counter, {0.8f, 0.8f}));
}

}  // namespace
}  // namespace engine::testing
