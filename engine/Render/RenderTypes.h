#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/Core/Math.h"

namespace engine {

// A rectangle in screen pixels: origin at the top left, y down.
struct Rect {
  float x = 0.f;
  float y = 0.f;
  float w = 0.f;
  float h = 0.f;

  constexpr bool operator==(const Rect&) const = default;
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  constexpr bool Empty() const { return w <= 0.f || h <= 0.f; }
  constexpr Rect Intersect(const Rect& o) const {
    float left = std::max(x, o.x), top = std::max(y, o.y);
    float right = std::min(x + w, o.x + o.w), bottom = std::min(y + h, o.y + o.h);
    return {left, top, std::max(0.f, right - left), std::max(0.f, bottom - top)};
  }
};

// An axis-aligned box in world units (y up).
struct Bounds {
  Vec2 center{};
  Vec2 extents{};  // half the size

  constexpr Vec2 Size() const { return extents * 2.f; }
  constexpr Vec2 Min() const { return center - extents; }
  constexpr Vec2 Max() const { return center + extents; }
  constexpr bool Contains(Vec2 p) const {
    return p.x >= center.x - extents.x && p.x <= center.x + extents.x && p.y >= center.y - extents.y &&
           p.y <= center.y + extents.y;
  }
  constexpr bool Intersects(const Bounds& o) const {
    return std::abs(center.x - o.center.x) <= extents.x + o.extents.x &&
           std::abs(center.y - o.center.y) <= extents.y + o.extents.y;
  }
  static Bounds FromMinMax(Vec2 min, Vec2 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
};

// Mirroring of a sprite on its own axes.
enum class Flip : std::uint8_t { None = 0, X = 1, Y = 2, XY = 3 };
constexpr bool FlipsX(Flip f) { return (static_cast<int>(f) & 1) != 0; }
constexpr bool FlipsY(Flip f) { return (static_cast<int>(f) & 2) != 0; }

// 8-bit RGBA, as stored in images and read back from frames.
struct Color8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Color8&) const = default;
  static Color8 From(Color c) {
    auto q = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
  }
  constexpr Color ToColor() const { return Color::FromRgba8(r, g, b, a); }
};

// Named sorting layers, drawn in this fixed order; within a layer, lower
// orders draw first.
struct SortingLayers {
  static constexpr std::array<std::string_view, 4> Names{"Background", "Default", "Foreground", "UI"};
  static constexpr int DefaultIndex = 1;
  // -1 for a name that is not a layer.
  static constexpr int IndexOf(std::string_view name) {
    for (int i = 0; i < static_cast<int>(Names.size()); ++i) {
      if (Names[i] == name) return i;
    }
    return -1;
  }
};

// The largest rectangle of the content's aspect centred in the outer one
// (a portrait frame letterboxed into a window).
inline Rect FitInside(float contentWidth, float contentHeight, float outerWidth, float outerHeight) {
  if (contentWidth <= 0.f || contentHeight <= 0.f) return {};
  float scale = std::min(outerWidth / contentWidth, outerHeight / contentHeight);
  float w = contentWidth * scale, h = contentHeight * scale;
  return {(outerWidth - w) * 0.5f, (outerHeight - h) * 0.5f, w, h};
}

// FitInside in whole pixels, at least one each way: where a window shows the
// frame drawn at its size, pixel for pixel.
inline Rect FitInsidePixels(float contentWidth, float contentHeight, float outerWidth, float outerHeight) {
  Rect fit = FitInside(contentWidth, contentHeight, outerWidth, outerHeight);
  if (fit.Empty()) return {};
  float w = std::max(1.f, std::round(fit.w)), h = std::max(1.f, std::round(fit.h));
  return {std::floor((outerWidth - w) * 0.5f), std::floor((outerHeight - h) * 0.5f), w, h};
}


}  // namespace engine
