#pragma once
#include "engine/Core/Math.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace assets {

using engine::Color;
using engine::Vec2;

// Pixel bounds of a drawing operation, so small shapes do not scan the whole canvas.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1 and y1 exclusive
};

// A floating-point RGBA image with premultiplied alpha; y grows downwards and
// pixel (x, y) has its centre at (x + 0.5, y + 0.5).
class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, Color::Clear()) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  Vec2 Size() const { return {float(width_), float(height_)}; }
  Vec2 Centre() const { return {width_ * 0.5f, height_ * 0.5f}; }
  PixelRect Full() const { return {0, 0, width_, height_}; }
  // The pixels within `margin` of a box around `centre`, clipped to the canvas.
  PixelRect Around(Vec2 centre, Vec2 halfSize, float margin = 4.f) const;

  // Premultiplied colour at a pixel.
  const Color& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  Color& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }

  // Composites a straight-alpha colour over the pixel, scaled by coverage.
  void Blend(int x, int y, Color c, float coverage) {
    float a = c.a * coverage;
    if (a <= 0.f) return;
    Color& d = At(x, y);
    float k = 1.f - a;
    d = {c.r * a + d.r * k, c.g * a + d.g * k, c.b * a + d.b * k, a + d.a * k};
  }

  // Fills a shape given by a signed distance in pixels (negative inside) with a
  // per-pixel colour; the one-pixel ramp at the border is the anti-aliasing.
  template <class Distance, class Shade>
  void Fill(PixelRect r, Distance&& distance, Shade&& shade) {
    for (int y = std::max(0, r.y0); y < std::min(height_, r.y1); ++y) {
      for (int x = std::max(0, r.x0); x < std::min(width_, r.x1); ++x) {
        Vec2 p{x + 0.5f, y + 0.5f};
        float d = distance(p);
        float coverage = std::clamp(0.5f - d, 0.f, 1.f);
        if (coverage > 0.f) Blend(x, y, shade(p, d), coverage);
      }
    }
  }
  template <class Distance>
  void FillSolid(PixelRect r, Distance&& distance, Color c) {
    Fill(r, distance, [c](Vec2, float) { return c; });
  }
  // Paints colour with a per-pixel alpha (glows, gradients), no shape edge.
  template <class Shade>
  void Paint(PixelRect r, Shade&& shade) {
    for (int y = std::max(0, r.y0); y < std::min(height_, r.y1); ++y)
      for (int x = std::max(0, r.x0); x < std::min(width_, r.x1); ++x) Blend(x, y, shade(Vec2{x + 0.5f, y + 0.5f}), 1.f);
  }

  // Like Paint, but only over what is already there: the pixel keeps its alpha.
  template <class Shade>
  void PaintAtop(PixelRect r, Shade&& shade) {
    for (int y = std::max(0, r.y0); y < std::min(height_, r.y1); ++y)
      for (int x = std::max(0, r.x0); x < std::min(width_, r.x1); ++x) {
        Color& d = At(x, y);
        if (d.a <= 0.f) continue;
        Color c = shade(Vec2{x + 0.5f, y + 0.5f});
        float a = std::clamp(c.a, 0.f, 1.f), k = 1.f - a;
        d = {c.r * a * d.a + d.r * k, c.g * a * d.a + d.g * k, c.b * a * d.a + d.b * k, d.a};
      }
  }

  // Draws another canvas centred at `centre`, turned clockwise by `degrees` and
  // scaled, with bilinear sampling.
  void Draw(const Canvas& src, Vec2 centre, float degrees, float scale);
  // Keeps each pixel's colour scaled by mask(p) in [0, 1].
  template <class Coverage>
  void Mask(Coverage&& mask) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        float m = std::clamp(mask(Vec2{x + 0.5f, y + 0.5f}), 0.f, 1.f);
        Color& c = At(x, y);
        c = {c.r * m, c.g * m, c.b * m, c.a * m};
      }
  }

  // 8-bit straight-alpha RGBA rows, top row first; fully clear pixels are all zero.
  std::vector<std::uint8_t> ToRgba8() const;

 private:
  Color Sample(Vec2 p) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<Color> pixels_;
};

// Writes the canvas as a PNG; throws std::runtime_error on failure.
void SavePng(const Canvas& canvas, const std::filesystem::path& path);

}  // namespace assets
