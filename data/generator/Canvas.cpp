/*
 * Turns, blends and encodes canvases. Draw walks the destination pixels inside the box from
 * Around, maps them back into the source and reads them through Sample, so a turned or enlarged
 * image gets no holes. Colours stay premultiplied through sampling and blending; ToRgba8 divides
 * the alpha out just before SavePng hands the bytes to SDL_image.
 */
#include "data/generator/Canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

namespace assets {

// The far sides get one more pixel because they are exclusive: centre 10, half size 3 and margin 2
// give 5 to 16. A box far off the canvas ends before it starts, so loops over it do nothing.
PixelRect Canvas::Around(Vec2 centre, Vec2 halfSize, float margin) const {
  return {std::max(0, int(std::floor(centre.x - halfSize.x - margin))),
          std::max(0, int(std::floor(centre.y - halfSize.y - margin))),
          std::min(width_, int(std::ceil(centre.x + halfSize.x + margin)) + 1),
          std::min(height_, int(std::ceil(centre.y + halfSize.y + margin)) + 1)};
}

// Pixel centres lie at halves, so after the shift (2.5, 2.5) reads pixel (2, 2) alone. Neighbours
// outside count as clear, which softens the image's border.
Color Canvas::Sample(Vec2 p) const {
  float fx = p.x - 0.5f, fy = p.y - 0.5f;
  int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  float tx = fx - x0, ty = fy - y0;
  auto px = [&](int x, int y) -> Color {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    return At(x, y);
  };
  Color a = engine::Lerp(px(x0, y0), px(x0 + 1, y0), tx);
  Color b = engine::Lerp(px(x0, y0 + 1), px(x0 + 1, y0 + 1), tx);
  return engine::Lerp(a, b, ty);
}

void Canvas::Draw(const Canvas& src, Vec2 centre, float degrees, float scale) {
  float r = degrees * std::numbers::pi_v<float> / 180.f;
  float c = std::cos(r), s = std::sin(r);
  // Half the scaled diagonal covers the source at any angle.
  float reach = 0.5f * scale * std::sqrt(float(src.width_ * src.width_ + src.height_ * src.height_));
  PixelRect box = Around(centre, {reach, reach}, 2.f);
  Vec2 srcCentre = src.Centre();
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      Vec2 d = Vec2{x + 0.5f, y + 0.5f} - centre;
      // Inverse of a clockwise turn on a y-down canvas.
      Vec2 local{(d.x * c + d.y * s) / scale, (-d.x * s + d.y * c) / scale};
      Color p = src.Sample(local + srcCentre);
      if (p.a <= 0.f) continue;
      Color& dst = At(x, y);
      float k = 1.f - p.a;
      dst = {p.r + dst.r * k, p.g + dst.g * k, p.b + dst.b * k, p.a + dst.a * k};
    }
  }
}

std::vector<std::uint8_t> Canvas::ToRgba8() const {
  std::vector<std::uint8_t> out(pixels_.size() * 4, 0);
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  for (size_t i = 0; i < pixels_.size(); ++i) {
    const Color& p = pixels_[i];
    std::uint8_t a = byte(p.a);
    // Avoids dividing by zero below and leaves the pixel's bytes at zero.
    if (a == 0) continue;
    out[i * 4 + 0] = byte(p.r / p.a);
    out[i * 4 + 1] = byte(p.g / p.a);
    out[i * 4 + 2] = byte(p.b / p.a);
    out[i * 4 + 3] = a;
  }
  return out;
}

void SavePng(const Canvas& canvas, const std::filesystem::path& path) {
  // The surface borrows these bytes without copying them, so they have to outlive it.
  std::vector<std::uint8_t> rgba = canvas.ToRgba8();
  using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), canvas.Width(), canvas.Height(), 32,
                                                        canvas.Width() * 4, SDL_PIXELFORMAT_RGBA32),
                     &SDL_FreeSurface);
  if (!surface) throw std::runtime_error(std::string("cannot make a surface: ") + SDL_GetError());
  if (IMG_SavePNG(surface.get(), path.string().c_str()) != 0)
    throw std::runtime_error("cannot write " + path.string() + ": " + IMG_GetError());
}

}  // namespace assets
