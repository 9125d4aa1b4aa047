/*
 * Small value types for 2D vectors and colours, with the interpolation and angle helpers that go
 * with them. Operations return new values, apart from += and -=, which change the vector in place.
 * Angles are in degrees at the interface and become radians only inside Rotated. Nothing here
 * clamps its input.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine {

struct Vec2 {
  float x = 0.f;
  float y = 0.f;

  constexpr Vec2() = default;
  constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vec2&) const = default;

  float Length() const { return std::sqrt(x * x + y * y); }
  constexpr float Dot(Vec2 o) const { return x * o.x + y * o.y; }
  Vec2 Normalized() const {
    float l = Length();
    // A zero vector has no direction and comes back as zero, which avoids dividing by zero.
    return l > 0.f ? Vec2{x / l, y / l} : Vec2{};
  }
  constexpr Vec2 Scaled(Vec2 s) const { return {x * s.x, y * s.y}; }
  // Counter-clockwise rotation by degrees.
  Vec2 Rotated(float degrees) const {
    // Rotating (1, 0) by 90 gives (0, 1), up to float rounding.
    float r = degrees * std::numbers::pi_v<float> / 180.f;
    float c = std::cos(r), s = std::sin(r);
    return {x * c - y * s, x * s + y * c};
  }
};

constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
// A t outside 0 to 1 extrapolates: Lerp(2, 6, 1.5) is 8.
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Wraps an angle in degrees to (-180, 180].
inline float WrapDegrees(float degrees) {
  // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough: 270
  // becomes -90, and -180 becomes 180.
  float d = std::fmod(degrees, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d <= -180.f) d += 360.f;
  return d;
}

struct Color {
  float r = 1.f;
  float g = 1.f;
  float b = 1.f;
  float a = 1.f;

  // Compares exactly: byte 128 becomes about 0.502, which does not equal 0.5.
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color FromRgba8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

// Blends the four channels separately, so halfway from Clear to White is half-transparent grey;
// start from White with alpha 0 to keep the hue.
constexpr Color Lerp(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace engine
