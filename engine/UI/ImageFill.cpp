#include "engine/UI/ImageFill.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

void AddQuad(std::vector<Vec2>& out, Vec2 lo, Vec2 hi) {
  out.insert(out.end(), {lo, {hi.x, lo.y}, hi, lo, hi, {lo.x, hi.y}});
}

// Where a ray from the centre at `degrees` (clockwise from up) meets the unit square.
Vec2 EdgePoint(float degrees) {
  float r = degrees * std::numbers::pi_v<float> / 180.f;
  Vec2 d{std::sin(r), std::cos(r)};
  float reach = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
  return Vec2{0.5f, 0.5f} + d * reach;
}

float StartDegrees(ImageFillOrigin origin) {
  switch (origin) {
    case ImageFillOrigin::Top: return 0.f;
    case ImageFillOrigin::Right: return 90.f;
    case ImageFillOrigin::Bottom: return 180.f;
    case ImageFillOrigin::Left: return 270.f;
  }
  return 0.f;
}

}  // namespace

std::vector<Vec2> FillTriangles(FillMethod method, ImageFillOrigin origin, FillDirection direction, float amount) {
  std::vector<Vec2> out;
  if (method == FillMethod::None) amount = 1.f;
  amount = std::clamp(amount, 0.f, 1.f);
  if (amount <= 0.f) return out;
  switch (method) {
    case FillMethod::None:
      AddQuad(out, {0.f, 0.f}, {1.f, 1.f});
      break;
    case FillMethod::Horizontal:
      if (origin == ImageFillOrigin::Right) {
        AddQuad(out, {1.f - amount, 0.f}, {1.f, 1.f});
      } else {
        AddQuad(out, {0.f, 0.f}, {amount, 1.f});
      }
      break;
    case FillMethod::Vertical:
      if (origin == ImageFillOrigin::Top) {
        AddQuad(out, {0.f, 1.f - amount}, {1.f, 1.f});
      } else {
        AddQuad(out, {0.f, 0.f}, {1.f, amount});
      }
      break;
    case FillMethod::Radial: {
      // A fan from the centre; the sweep is cut at each corner it passes so
      // that every triangle lies on the square's edge.
      float sign = direction == FillDirection::Clockwise ? 1.f : -1.f;
      float start = StartDegrees(origin);
      float sweep = amount * 360.f;
      std::vector<float> angles{0.f};
      for (float corner = 45.f; corner < 360.f; corner += 90.f) {
        // Corners measured from the start ray, in the sweep's direction.
        float relative = std::fmod(sign * (corner - start) + 720.f, 360.f);
        if (relative > 0.f && relative < sweep) angles.push_back(relative);
      }
      std::sort(angles.begin(), angles.end());
      angles.push_back(sweep);
      const Vec2 centre{0.5f, 0.5f};
      for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        out.insert(out.end(), {centre, EdgePoint(start + sign * angles[i]), EdgePoint(start + sign * angles[i + 1])});
      }
      break;
    }
  }
  return out;
}

}  // namespace engine::detail
