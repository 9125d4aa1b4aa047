#include "engine/Render/detail/Raster.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <system_error>
#include <thread>

namespace engine::detail {
namespace {

constexpr std::uint32_t Pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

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

// Pixels are blended two to a register, one 16-bit lane per channel in
// memory order (b, g, r, a). Every product below is at most 255 * 256, so
// 16-bit lanes hold it exactly.
const __m128i AlphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));

__m128i Lanes(std::uint32_t b, std::uint32_t g, std::uint32_t r, std::uint32_t a) {
  return _mm_setr_epi16(short(b), short(g), short(r), short(a), short(b), short(g), short(r), short(a));
}

// (src * a + dst * (256 - a)) >> 8 per channel; `a` is 0..256 per lane.
inline __m128i Mix(__m128i dst, __m128i src, __m128i a) {
  __m128i inv = _mm_sub_epi16(_mm_set1_epi16(256), a);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(src, a), _mm_mullo_epi16(dst, inv)), 8);
}

// Tinted texels over two pixels. Alpha 0..255 widens to 0..256 so that 255
// covers fully; a texel whose tinted alpha is 0 then leaves the pixel as it
// was and one of full alpha replaces it, so no case needs a branch.
inline __m128i ShadeTwo(__m128i dst, __m128i texels, __m128i tint) {
  __m128i src = _mm_srli_epi16(_mm_mullo_epi16(texels, tint), 8);
  __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  return Mix(dst, src, _mm_add_epi16(a, _mm_srli_epi16(a, 7)));
}

// Four pixels through `mixTwo(dst, src)`, which takes two of them and two
// texels at a time in 16-bit lanes.
template <class MixTwo>
inline void MixFour(std::uint32_t* dst, __m128i texels, MixTwo mixTwo) {
  const __m128i zero = _mm_setzero_si128();
  __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  __m128i lo = mixTwo(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(texels, zero));
  __m128i hi = mixTwo(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(texels, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(_mm_packus_epi16(lo, hi), AlphaMask));
}

// Runs `four(dst, src)` over groups of four pixels; a last, shorter group goes
// through padded copies so that it takes the same path.
template <class Four>
void InFours(std::uint32_t* row, const std::uint32_t* texels, int n, Four four) {
  int i = 0;
  for (; i + 4 <= n; i += 4) four(row + i, texels ? texels + i : nullptr);
  if (i == n) return;
  std::uint32_t dst[4] = {}, src[4] = {};
  for (int k = i; k < n; ++k) {
    dst[k - i] = row[k];
    if (texels) src[k - i] = texels[k];
  }
  four(dst, texels ? src : nullptr);
  for (int k = i; k < n; ++k) row[k] = dst[k - i];
}

// Texels blended over the pixels after the tint. Groups of four transparent
// texels are skipped and, untinted, opaque ones copied: soft edges are
// mostly one or the other.
void ShadeSpan(std::uint32_t* row, const std::uint32_t* texels, int n, const Tint& tint) {
  const __m128i tintLanes = Lanes(tint.b, tint.g, tint.r, tint.a), zero = _mm_setzero_si128();
  InFours(row, texels, n, [&](std::uint32_t* dst, const std::uint32_t* src) {
    __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    __m128i alpha = _mm_and_si128(t, AlphaMask);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xffff) return;
    if (tint.white && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, AlphaMask)) == 0xffff) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), t);
      return;
    }
    MixFour(dst, t, [&](__m128i d, __m128i texels) { return ShadeTwo(d, texels, tintLanes); });
  });
}

// A translucent plain colour over the pixels: the tint's alpha is the coverage.
void FillSpan(std::uint32_t* row, int n, const Tint& tint) {
  const __m128i src = Lanes(tint.b * 255 >> 8, tint.g * 255 >> 8, tint.r * 255 >> 8, 0);
  const __m128i a = _mm_set1_epi16(static_cast<short>(tint.a));
  InFours(row, nullptr, n, [&](std::uint32_t* dst, const std::uint32_t*) {
    MixFour(dst, _mm_setzero_si128(), [&](__m128i d, __m128i) { return Mix(d, src, a); });
  });
}

// A polygon side that is not level, from (x, y) by (dx, dy).
struct Edge {
  float x, y, dx, dy, yLow, yHigh;
};

// The first pixel whose centre is at or past `edge`. Far-off values
// saturate, so the conversion stays defined.
int FirstPixelFrom(float edge) {
  float f = edge - 0.5f;
  f = f > -1e9f ? std::min(f, 1e9f) : -1e9f;
  int i = static_cast<int>(f);
  return i + (static_cast<float>(i) < f);
}

// The pixels [begin, end) of an n-pixel span over which f + k * df stays
// within [lo, hi]; begin may pass end when a coarse step jumps the window.
struct Run {
  int begin, end;
};

Run InsideRun(std::int64_t f, std::int64_t df, std::int64_t lo, std::int64_t hi, int n) {
  if (df < 0) return InsideRun(-f, -df, -hi, -lo, n);
  if (df == 0) return f >= lo && f <= hi ? Run{0, n} : Run{0, 0};
  if (f > hi) return {0, 0};
  // Most spans stay inside throughout and need no division.
  std::int64_t begin = f >= lo ? 0 : (lo - f + df - 1) / df;
  std::int64_t end = f + (n - 1) * df <= hi ? n : (hi - f) / df + 1;
  return {static_cast<int>(std::min<std::int64_t>(begin, n)), static_cast<int>(std::min<std::int64_t>(end, n))};
}

// How a polygon samples its texture: texels [u0, u1] x [v0, v1] (the
// region), the 16.16 step per pixel along a row and the tint.
struct Sampling {
  const Texture& texture;
  int u0, v0, u1, v1;
  std::int32_t fdu, fdv;
  Tint tint;

  std::int32_t MinU() const { return u0 << 16; }
  std::int32_t MinV() const { return v0 << 16; }
  std::int32_t MaxU() const { return u1 << 16 | 0xffff; }
  std::int32_t MaxV() const { return v1 << 16 | 0xffff; }
};

// The nearest texels of an n-pixel span starting at (fu, fv), clamped to the
// region. The mapping is linear along the span, so only the pixels before and
// after the run that stays inside need the clamp; a coordinate that does not
// change is clamped once, which lets an unturned span read one texel row.
void SampleSpan(const Sampling& s, std::int32_t fu, std::int32_t fv, int n, std::uint32_t* out) {
  const std::uint32_t* texels = s.texture.pixels.data();
  const int pitch = s.texture.width;
  const std::int32_t fdu = s.fdu, fdv = s.fdv;
  if (fdu == 0) fu = std::clamp(fu, s.MinU(), s.MaxU());
  if (fdv == 0) fv = std::clamp(fv, s.MinV(), s.MaxV());
  Run ru = InsideRun(fu, fdu, s.MinU(), s.MaxU(), n), rv = InsideRun(fv, fdv, s.MinV(), s.MaxV(), n);
  int begin = std::max(ru.begin, rv.begin), end = std::max(begin, std::min(ru.end, rv.end));

  // Outside, a coordinate may run far off: 64 bits keep it from wrapping.
  auto clamped = [&](int k0, int k1) {
    for (int k = k0; k < k1; ++k) {
      std::int64_t cu = std::clamp<std::int64_t>(fu + std::int64_t{k} * fdu, s.MinU(), s.MaxU());
      std::int64_t cv = std::clamp<std::int64_t>(fv + std::int64_t{k} * fdv, s.MinV(), s.MaxV());
      out[k] = texels[(cv >> 16) * pitch + (cu >> 16)];
    }
  };
  clamped(0, begin);
  // Inside the region both coordinates are positive: unsigned they index
  // without sign extension.
  std::uint32_t u = fu + begin * fdu, v = fv + begin * fdv;
  if (fdv == 0) {
    const std::uint32_t* texelRow = texels + (v >> 16) * pitch;
#pragma GCC unroll 4
    for (int k = begin; k < end; ++k, u += fdu) out[k] = texelRow[u >> 16];
  } else {
#pragma GCC unroll 4
    for (int k = begin; k < end; ++k, u += fdu, v += fdv) out[k] = texels[(v >> 16) * pitch + (u >> 16)];
  }
  clamped(end, n);
}

// One row of a textured polygon from pixel x0 to x1, starting at texel (u, v).
void TexturedSpan(std::uint32_t* row, int x0, int x1, float u, float v, float du, float dv, const Sampling& s) {
  const Texture& tex = s.texture;
  const int n = x1 - x0;
  // An unscaled, unrotated opaque run that stays inside the region is a copy.
  if (s.tint.white && tex.opaque && dv == 0.f && std::abs(du - 1.f) < 1e-6f && u >= s.u0 && u + n - 1 < s.u1 + 1 &&
      v >= s.v0 && v < s.v1 + 1) {
    std::copy_n(tex.pixels.data() + static_cast<int>(v) * tex.width + static_cast<int>(u), n, row + x0);
    return;
  }
  const std::int32_t fu = static_cast<std::int32_t>(u * 65536.f), fv = static_cast<std::int32_t>(v * 65536.f);
  // A span that keeps to one texel row shows that row's coverage.
  Coverage coverage = tex.opaque ? Coverage::Opaque : Coverage::Mixed;
  if (s.fdv == 0) coverage = tex.rows[std::clamp(fv, s.MinV(), s.MaxV()) >> 16];
  if (coverage == Coverage::Clear) return;
  if (coverage == Coverage::Opaque && s.tint.white) {
    SampleSpan(s, fu, fv, n, row + x0);
    return;
  }
  // Long spans are sampled in chunks that stay in the first-level cache.
  constexpr int Chunk = 256;
  std::uint32_t texels[Chunk];
  for (int k = 0; k < n; k += Chunk) {
    int m = std::min(Chunk, n - k);
    SampleSpan(s, fu + k * s.fdu, fv + k * s.fdv, m, texels);
    ShadeSpan(row + x0 + k, texels, m, s.tint);
  }
}

Coverage CoverageOf(const std::uint32_t* texels, int n) {
  bool clear = true, opaque = true;
  for (int i = 0; i < n; ++i) {
    std::uint32_t a = texels[i] >> 24;
    clear = clear && a == 0;
    opaque = opaque && a == 255;
  }
  return clear ? Coverage::Clear : opaque ? Coverage::Opaque : Coverage::Mixed;
}

// Each texel of `t` averages a square of `side` texels of `image`, colours
// weighted by alpha. A whole 2 x 2 square of opaque texels takes the plain
// rounded mean, which is what the weighted one comes to: (255 s + 510) / 1020
// = (s + 2) / 4.
template <class Sum>
void AverageLevel(const Image& image, int side, Texture& t) {
  const std::uint8_t* data = image.Data();
  for (int y = 0; y < t.height; ++y) {
    const int y1 = std::min(image.Height(), (y + 1) * side);
    for (int x = 0; x < t.width; ++x) {
      const int x1 = std::min(image.Width(), (x + 1) * side);
      auto& out = t.pixels[static_cast<std::size_t>(y) * t.width + x];
      if (side == 2 && x1 - x * 2 == 2 && y1 - y * 2 == 2) {
        const std::uint8_t* p = data + (static_cast<std::size_t>(y) * 2 * image.Width() + x * 2) * 4;
        const std::uint8_t* q = p + static_cast<std::size_t>(image.Width()) * 4;
        if ((p[3] & p[7] & q[3] & q[7]) == 255) {
          auto mean = [p, q](int c) { return (std::uint32_t(p[c]) + p[c + 4] + q[c] + q[c + 4] + 2) >> 2; };
          out = Pack(255, mean(0), mean(1), mean(2));
          continue;
        }
      }
      Sum r = 0, g = 0, b = 0, a = 0, count = 0;
      for (int sy = y * side; sy < y1; ++sy) {
        const std::uint8_t* p = data + (static_cast<std::size_t>(sy) * image.Width() + x * side) * 4;
        for (int sx = x * side; sx < x1; ++sx, p += 4) {
          r += Sum(p[0]) * p[3];
          g += Sum(p[1]) * p[3];
          b += Sum(p[2]) * p[3];
          a += p[3];
          ++count;
        }
      }
      auto channel = [a](Sum sum) { return a ? static_cast<std::uint32_t>((sum + a / 2) / a) : 0u; };
      out = Pack(static_cast<std::uint32_t>((a + count / 2) / count), channel(r), channel(g), channel(b));
    }
  }
}

}  // namespace

Texture Texture::FromImage(const Image& image, int level) {
  Texture t;
  const int side = 1 << level;
  t.width = (image.Width() + side - 1) >> level;
  t.height = (image.Height() + side - 1) >> level;
  t.pixels.resize(static_cast<std::size_t>(t.width) * t.height);
  const std::uint8_t* data = image.Data();
  if (level == 0) {
    const std::uint8_t* p = data;
    for (std::size_t i = 0; i < t.pixels.size(); ++i, p += 4) t.pixels[i] = Pack(p[3], p[0], p[1], p[2]);
  } else if (level <= 4) {
    // Sums of up to 16 x 16 texels fit 32 bits, whose division is the cheaper.
    AverageLevel<std::uint32_t>(image, side, t);
  } else {
    AverageLevel<std::uint64_t>(image, side, t);
  }
  t.rows.resize(t.height);
  for (int y = 0; y < t.height; ++y) {
    t.rows[y] = CoverageOf(t.pixels.data() + static_cast<std::size_t>(y) * t.width, t.width);
  }
  t.opaque = std::all_of(t.rows.begin(), t.rows.end(), [](Coverage c) { return c == Coverage::Opaque; });
  return t;
}

int Texture::LevelFor(float texelsPerPixel, const Image& image) {
  if (!(texelsPerPixel > 1.f)) return 0;
  // Rounded: a little blur at 1.5 texels a pixel looks better than every other texel dropped.
  int level = static_cast<int>(std::floor(std::log2(texelsPerPixel) + 0.5f));
  int largest = 0;
  while ((std::max(image.Width(), image.Height()) >> (largest + 1)) > 0) ++largest;
  return std::clamp(level, 0, largest);
}

// How far ahead of the row being drawn the frame is fetched.
constexpr int PrefetchRows = 2;

// Bands small enough for a core's cache; threads take the next band free, so
// a busy part of the frame does not hold the others up.
constexpr int BandRows = 64;
constexpr int MaxThreads = 4;

Raster::Raster(int width, int height)
    : width_(width),
      height_(height),
      threads_(std::clamp(std::min<int>(std::thread::hardware_concurrency(), (height + BandRows - 1) / BandRows), 1,
                          MaxThreads)),
      pixels_(static_cast<std::size_t>(width) * height),
      clipX1_(width),
      clipY1_(height) {}

const std::uint32_t* Raster::Pixels() {
  Finish();
  return pixels_.data();
}

void Raster::Clear(Color8 c) {
  pending_.clear();
  pendingClear_ = Pack(255, c.r, c.g, c.b);
}

void Raster::SetClip(int x0, int y0, int x1, int y1) {
  clipX0_ = std::clamp(x0, 0, width_);
  clipY0_ = std::clamp(y0, 0, height_);
  clipX1_ = std::clamp(x1, clipX0_, width_);
  clipY1_ = std::clamp(y1, clipY0_, height_);
}

void Raster::FillConvex(const RasterVertex* c, int count, const Texture* texture, Color color, const Rect& region) {
  if (count < 3 || count > 4) return;
  Polygon& p = pending_.emplace_back(Polygon{{}, count, texture, color, region, clipX0_, clipY0_, clipX1_, clipY1_});
  std::copy_n(c, count, p.corners);
}

bool Raster::Hides(const Polygon& p) const {
  if (p.clipX0 != 0 || p.clipY0 != 0 || p.clipX1 != width_ || p.clipY1 != height_) return false;
  if (MakeTint(p.tint).a < 256 || (p.texture && !p.texture->opaque)) return false;
  // Convex: holding the corner pixels' centres, it holds every centre between.
  const float x0 = 0.5f, y0 = 0.5f, x1 = width_ - 0.5f, y1 = height_ - 0.5f;
  const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  float turn = 0.f;  // the polygon's winding, from its first corner that turns
  for (int i = 0; i < p.count; ++i) {
    const RasterVertex &a = p.corners[i], &b = p.corners[(i + 1) % p.count];
    for (const Vec2& c : corners) {
      float side = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
      if (std::abs(side) < 1e-3f) return false;  // on an edge: leave it to the fill rule
      if (turn == 0.f) turn = side;
      if ((side > 0.f) != (turn > 0.f)) return false;
    }
  }
  return true;
}

void Raster::Finish() {
  if (!pendingClear_ && pending_.empty()) return;
  // What an opaque polygon over the whole frame hides need not be drawn (a
  // full-screen background hides the clear).
  for (std::size_t i = pending_.size(); i-- > 0;) {
    if (!Hides(pending_[i])) continue;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i));
    pendingClear_.reset();
    break;
  }
  std::atomic<int> nextBand = 0;
  auto drawBands = [this, &nextBand] {
    for (int top; (top = nextBand++ * BandRows) < height_;) DrawBand(top, std::min(height_, top + BandRows));
  };
  {
    // A clear alone is bound by memory, not worth starting threads for.
    std::vector<std::jthread> workers;
    for (int i = 1; i < threads_ && !pending_.empty(); ++i) {
      try {
        workers.emplace_back(drawBands);
      } catch (const std::system_error&) {
        break;  // the threads there are draw every band
      }
    }
    drawBands();
  }
  pendingClear_.reset();
  pending_.clear();
}

void Raster::DrawBand(int top, int bottom) {
  if (pendingClear_) {
    std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(top) * width_,
              pixels_.begin() + static_cast<std::ptrdiff_t>(bottom) * width_, *pendingClear_);
  }
  for (const Polygon& polygon : pending_) Fill(polygon, top, bottom);
}

void Raster::Fill(const Polygon& polygon, int top, int bottom) {
  const RasterVertex* c = polygon.corners;
  const int count = polygon.count;
  const Texture* texture = polygon.texture;
  const Rect& region = polygon.region;
  const int clipX0 = polygon.clipX0, clipX1 = polygon.clipX1;

  float ymin = c[0].y, ymax = c[0].y;
  for (int i = 1; i < count; ++i) {
    ymin = std::min(ymin, c[i].y);
    ymax = std::max(ymax, c[i].y);
  }
  const int row0 = std::max({top, polygon.clipY0, FirstPixelFrom(ymin)});
  const int row1 = std::min({bottom, polygon.clipY1, FirstPixelFrom(ymax)});
  if (row0 >= row1) return;
  Tint tint = MakeTint(polygon.tint);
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

  Edge edges[4];
  int edgeCount = 0;
  for (int i = 0; i < count; ++i) {
    const auto &a = c[i], &b = c[(i + 1) % count];
    if (a.y != b.y) edges[edgeCount++] = {a.x, a.y, b.x - a.x, b.y - a.y, std::min(a.y, b.y), std::max(a.y, b.y)};
  }

  std::optional<Sampling> sampling;
  if (texture) {
    int u0 = std::clamp(static_cast<int>(region.x), 0, texture->width - 1);
    int v0 = std::clamp(static_cast<int>(region.y), 0, texture->height - 1);
    int u1 = std::clamp(static_cast<int>(std::ceil(region.x + region.w)) - 1, u0, texture->width - 1);
    int v1 = std::clamp(static_cast<int>(std::ceil(region.y + region.h)) - 1, v0, texture->height - 1);
    sampling.emplace(Sampling{*texture, u0, v0, u1, v1, static_cast<std::int32_t>(du * 65536.f),
                              static_cast<std::int32_t>(dv * 65536.f), tint});
  }
  // An opaque plain colour is stored as its own 8-bit value, not the 0..256 blend weight.
  const Color8 exact = Color8::From(polygon.tint);
  const std::uint32_t flat = Pack(255, exact.r, exact.g, exact.b);

  for (int y = row0; y < row1; ++y) {
    float yc = y + 0.5f;
    float xl = 1e30f, xr = -1e30f;
    for (int i = 0; i < edgeCount; ++i) {
      const Edge& e = edges[i];
      if (yc < e.yLow || yc > e.yHigh) continue;
      float x = e.x + (yc - e.y) * e.dx / e.dy;
      xl = std::min(xl, x);
      xr = std::max(xr, x);
    }
    int x0 = std::max(clipX0, FirstPixelFrom(xl));
    int x1 = std::min(clipX1, FirstPixelFrom(xr));
    if (x0 >= x1) continue;
    std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
    // Rows of the frame are far apart in memory: ask for a later one while
    // this one is drawn.
    if (y + PrefetchRows < row1) {
      for (const std::uint32_t* p = row + PrefetchRows * width_ + x0; p < row + PrefetchRows * width_ + x1; p += 16) {
        _mm_prefetch(reinterpret_cast<const char*>(p), _MM_HINT_T0);
      }
    }
    if (!texture) {
      if (tint.a >= 256) {
        std::fill(row + x0, row + x1, flat);
      } else {
        FillSpan(row + x0, x1 - x0, tint);
      }
      continue;
    }
    float xc = x0 + 0.5f;
    float u = u00 + du * xc + duy * yc, v = v00 + dv * xc + dvy * yc;
    TexturedSpan(row, x0, x1, u, v, du, dv, *sampling);
  }
}

Image Raster::ToImage() {
  Finish();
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
