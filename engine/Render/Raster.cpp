#include "Render/detail/Raster.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

constexpr std::uint32_t Pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Blends a straight-alpha colour over an opaque pixel; `a` is 0..256. Red and
// blue share one multiply: each 16-bit lane holds at most 255 * 256.
inline std::uint32_t BlendPacked(std::uint32_t dst, std::uint32_t src, std::uint32_t a) {
  std::uint32_t inv = 256 - a;
  std::uint32_t rb = (((src & 0xff00ff) * a + (dst & 0xff00ff) * inv) >> 8) & 0xff00ff;
  std::uint32_t g = (((src & 0xff00) * a + (dst & 0xff00) * inv) >> 8) & 0xff00;
  return 0xff000000u | rb | g;
}

inline std::uint32_t Blend(std::uint32_t dst, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return BlendPacked(dst, (r << 16) | (g << 8) | b, a);
}

// 0..255 to 0..256, so that 255 means fully covered.
inline std::uint32_t Widen(std::uint32_t v) { return v + (v >> 7); }

struct Tint {
  std::uint32_t r, g, b, a;  // 0..256
  bool white;
};

Tint MakeTint(Color c) {
  auto q = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.f, 1.f) * 256.f + 0.5f); };
  Tint t{q(c.r), q(c.g), q(c.b), q(c.a), false};
  t.white = t.r == 256 && t.g == 256 && t.b == 256 && t.a == 256;
  return t;
}

template <bool White>
inline void Shade(std::uint32_t& dst, std::uint32_t t, const Tint& tint) {
  std::uint32_t a = t >> 24;
  if constexpr (White) {
    if (a == 255) {
      dst = t;
    } else if (a != 0) {
      dst = BlendPacked(dst, t, Widen(a));
    }
  } else {
    a = (a * tint.a) >> 8;
    if (a != 0) {
      dst = Blend(dst, (((t >> 16) & 0xff) * tint.r) >> 8, (((t >> 8) & 0xff) * tint.g) >> 8,
                  ((t & 0xff) * tint.b) >> 8, Widen(a));
    }
  }
}

// The textured span: u, v step by (du, dv) per pixel; texels are clamped to
// [u0, u1] x [v0, v1].
template <bool White>
void TexturedSpan(std::uint32_t* row, int x0, int x1, float u, float v, float du, float dv, const Texture& tex,
                  int u0, int v0, int u1, int v1, const Tint& tint) {
  const std::uint32_t* texels = tex.pixels.data();
  const int pitch = tex.width;
  const int n = x1 - x0;
  // An unscaled, unrotated opaque run that stays inside the region is a copy.
  if (White && tex.opaque && dv == 0.f && std::abs(du - 1.f) < 1e-6f && u >= u0 && u + n - 1 < u1 + 1 && v >= v0 &&
      v < v1 + 1) {
    std::copy_n(texels + static_cast<int>(v) * pitch + static_cast<int>(u), n, row + x0);
    return;
  }
  // 16.16 fixed point, clamped to the region's texels.
  std::int32_t fu = static_cast<std::int32_t>(u * 65536.f), fv = static_cast<std::int32_t>(v * 65536.f);
  const std::int32_t fdu = static_cast<std::int32_t>(du * 65536.f), fdv = static_cast<std::int32_t>(dv * 65536.f);
  const std::int32_t minU = u0 << 16, minV = v0 << 16, maxU = u1 << 16 | 0xffff, maxV = v1 << 16 | 0xffff;
  if (White && tex.opaque) {
    for (int x = x0; x < x1; ++x, fu += fdu, fv += fdv) {
      std::int32_t cu = std::clamp(fu, minU, maxU), cv = std::clamp(fv, minV, maxV);
      row[x] = texels[(cv >> 16) * pitch + (cu >> 16)];
    }
    return;
  }
  for (int x = x0; x < x1; ++x, fu += fdu, fv += fdv) {
    std::int32_t cu = std::clamp(fu, minU, maxU), cv = std::clamp(fv, minV, maxV);
    Shade<White>(row[x], texels[(cv >> 16) * pitch + (cu >> 16)], tint);
  }
}

}  // namespace

Texture Texture::FromImage(const Image& image) {
  Texture t;
  t.width = image.Width();
  t.height = image.Height();
  t.pixels.resize(static_cast<std::size_t>(t.width) * t.height);
  const std::uint8_t* p = image.Data();
  for (std::size_t i = 0; i < t.pixels.size(); ++i, p += 4) {
    t.pixels[i] = Pack(p[3], p[0], p[1], p[2]);
    if (p[3] != 255) t.opaque = false;
  }
  return t;
}

Raster::Raster(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height), clipX1_(width),
      clipY1_(height) {}

void Raster::Clear(Color8 c) { std::fill(pixels_.begin(), pixels_.end(), Pack(255, c.r, c.g, c.b)); }

void Raster::SetClip(int x0, int y0, int x1, int y1) {
  clipX0_ = std::clamp(x0, 0, width_);
  clipY0_ = std::clamp(y0, 0, height_);
  clipX1_ = std::clamp(x1, clipX0_, width_);
  clipY1_ = std::clamp(y1, clipY0_, height_);
}

void Raster::FillConvex(const RasterVertex* c, int count, const Texture* texture, Color color, const Rect& region) {
  if (count < 3 || count > 4) return;
  Tint tint = MakeTint(color);
  if (tint.a == 0) return;

  // The screen-to-texture mapping from three corners.
  float du = 0.f, dv = 0.f, duy = 0.f, dvy = 0.f, u00 = 0.f, v00 = 0.f;
  if (texture) {
    const auto &p0 = c[0], &p1 = c[1], &p2 = c[count - 1];
    float ax = p1.x - p0.x, ay = p1.y - p0.y, bx = p2.x - p0.x, by = p2.y - p0.y;
    float det = ax * by - bx * ay;
    if (std::abs(det) < 1e-6f) return;
    float au = p1.u - p0.u, av = p1.v - p0.v, bu = p2.u - p0.u, bv = p2.v - p0.v;
    du = (au * by - bu * ay) / det;
    duy = (bu * ax - au * bx) / det;
    dv = (av * by - bv * ay) / det;
    dvy = (bv * ax - av * bx) / det;
    u00 = p0.u - du * p0.x - duy * p0.y;
    v00 = p0.v - dv * p0.x - dvy * p0.y;
  }

  float ymin = c[0].y, ymax = c[0].y;
  for (int i = 1; i < count; ++i) {
    ymin = std::min(ymin, c[i].y);
    ymax = std::max(ymax, c[i].y);
  }
  int row0 = std::max(clipY0_, static_cast<int>(std::ceil(ymin - 0.5f)));
  int row1 = std::min(clipY1_, static_cast<int>(std::ceil(ymax - 0.5f)));

  int tu0 = 0, tv0 = 0, tu1 = 0, tv1 = 0;
  if (texture) {
    tu0 = std::clamp(static_cast<int>(region.x), 0, texture->width - 1);
    tv0 = std::clamp(static_cast<int>(region.y), 0, texture->height - 1);
    tu1 = std::clamp(static_cast<int>(std::ceil(region.x + region.w)) - 1, tu0, texture->width - 1);
    tv1 = std::clamp(static_cast<int>(std::ceil(region.y + region.h)) - 1, tv0, texture->height - 1);
  }
  const std::uint32_t flat = Pack(255, std::min(255u, tint.r), std::min(255u, tint.g), std::min(255u, tint.b));

  for (int y = row0; y < row1; ++y) {
    float yc = y + 0.5f;
    float xl = 1e30f, xr = -1e30f;
    for (int i = 0; i < count; ++i) {
      const auto& a = c[i];
      const auto& b = c[(i + 1) % count];
      if ((yc < a.y && yc < b.y) || (yc > a.y && yc > b.y) || a.y == b.y) continue;
      float x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
      xl = std::min(xl, x);
      xr = std::max(xr, x);
    }
    int x0 = std::max(clipX0_, static_cast<int>(std::ceil(xl - 0.5f)));
    int x1 = std::min(clipX1_, static_cast<int>(std::ceil(xr - 0.5f)));
    if (x0 >= x1) continue;
    std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
    if (!texture) {
      if (tint.a >= 256) {
        std::fill(row + x0, row + x1, flat);
      } else {
        for (int x = x0; x < x1; ++x) row[x] = Blend(row[x], tint.r * 255 >> 8, tint.g * 255 >> 8, tint.b * 255 >> 8, tint.a);
      }
      continue;
    }
    float xc = x0 + 0.5f;
    float u = u00 + du * xc + duy * yc, v = v00 + dv * xc + dvy * yc;
    if (tint.white) {
      TexturedSpan<true>(row, x0, x1, u, v, du, dv, *texture, tu0, tv0, tu1, tv1, tint);
    } else {
      TexturedSpan<false>(row, x0, x1, u, v, du, dv, *texture, tu0, tv0, tu1, tv1, tint);
    }
  }
}

Image Raster::ToImage() const {
  Image image(width_, height_);
  std::uint8_t* p = image.Data();
  for (std::uint32_t px : pixels_) {
    *p++ = (px >> 16) & 0xff;
    *p++ = (px >> 8) & 0xff;
    *p++ = px & 0xff;
    *p++ = 255;
  }
  return image;
}

}  // namespace engine::detail
