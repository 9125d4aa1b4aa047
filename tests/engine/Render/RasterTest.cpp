// Every pixel of turned, scaled, flipped and clamped shapes against a
// per-pixel reference: a pixel whose centre lies inside the shape takes the
// nearest texel of the affine mapping, clamped to the sprite's rect, tinted
// and blended by alpha. The shapes keep pixel centres well away from shape
// edges and texel borders, so no rounding decides a pixel.
#include <algorithm>
#include <cmath>

#include "engine/Render/Painter.h"
#include "tests/engine/Render/RenderFixture.h"

namespace engine::testing {
namespace {

constexpr Color8 Backdrop{40, 90, 160, 255};
constexpr Rect AtlasRect{4.f, 3.f, 16.f, 16.f};

// A 24 x 22 atlas whose sprite rect has a different colour in every texel
// and magenta around it, so a wrong or bleeding texel shows. Soft: the rect's
// top rows are clear, the next ones half covered, and one column is faint in
// a few rows, giving clear, opaque and mixed rows.
Image Atlas(bool soft) {
  Image image(24, 22, Magenta);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      std::uint8_t a = 255;
      if (soft) a = y < 3 ? 0 : y < 6 ? 128 : (x == 7 && y >= 10 && y < 13) ? 64 : 255;
      image.Set(4 + x, 3 + y, Color8{std::uint8_t(10 + 15 * x), std::uint8_t(10 + 14 * y),
                                     std::uint8_t((37 * x + 53 * y) % 256), a});
    }
  }
  return image;
}

struct Shape {
  const char* name;
  const char* sprite;  // null: a plain colour
  std::array<Vec2, 4> corners;
  Rect uv;
  Flip flip;
  Color color;
};

// A square of side `side` from `origin`, along (0.6, 0.8) and (-0.8, 0.6).
std::array<Vec2, 4> Turned(Vec2 origin, float side) {
  Vec2 a{0.6f * side, 0.8f * side}, b{-0.8f * side, 0.6f * side};
  return {origin, origin + a, origin + a + b, origin + b};
}

std::array<Vec2, 4> Upright(Vec2 origin, float side) {
  return {origin, origin + Vec2{side, 0.f}, origin + Vec2{side, side}, origin + Vec2{0.f, side}};
}

// The rasterizer's 0..256 quantisation of a colour channel.
int Quantised(float c) { return static_cast<int>(std::clamp(c, 0.f, 1.f) * 256.f + 0.5f); }

// (src * a + dst * (256 - a)) >> 8, a in 0..256.
std::uint8_t Mix(int dst, int src, int a) {
  return static_cast<std::uint8_t>((src * a + dst * (256 - a)) >> 8);
}

Image Reference(const Shape& shape, const Image& atlas) {
  Image frame(RenderTest::W, RenderTest::H, Backdrop);
  const auto& c = shape.corners;
  const double ax = c[1].x - c[0].x, ay = c[1].y - c[0].y, bx = c[3].x - c[0].x, by = c[3].y - c[0].y;
  const double det = ax * by - bx * ay;
  double u0 = AtlasRect.x + shape.uv.x * AtlasRect.w, u1 = AtlasRect.x + (shape.uv.x + shape.uv.w) * AtlasRect.w;
  double v0 = AtlasRect.y + shape.uv.y * AtlasRect.h, v1 = AtlasRect.y + (shape.uv.y + shape.uv.h) * AtlasRect.h;
  if (FlipsX(shape.flip)) std::swap(u0, u1);
  if (FlipsY(shape.flip)) std::swap(v0, v1);
  const int left = int(AtlasRect.x), right = int(AtlasRect.x + AtlasRect.w) - 1;
  const int top = int(AtlasRect.y), bottom = int(AtlasRect.y + AtlasRect.h) - 1;
  const int tr = Quantised(shape.color.r), tg = Quantised(shape.color.g), tb = Quantised(shape.color.b),
            ta = Quantised(shape.color.a);
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) {
      double px = x + 0.5 - c[0].x, py = y + 0.5 - c[0].y;
      double s = (px * by - py * bx) / det, t = (py * ax - px * ay) / det;
      if (s <= 0 || s >= 1 || t <= 0 || t >= 1) continue;
      Color8 dst = frame.At(x, y);
      if (!shape.sprite) {
        frame.Set(x, y, {Mix(dst.r, tr * 255 >> 8, ta), Mix(dst.g, tg * 255 >> 8, ta), Mix(dst.b, tb * 255 >> 8, ta),
                         255});
        continue;
      }
      int tx = std::clamp(static_cast<int>(std::floor(u0 + s * (u1 - u0))), left, right);
      int ty = std::clamp(static_cast<int>(std::floor(v0 + t * (v1 - v0))), top, bottom);
      Color8 texel = atlas.At(tx, ty);
      int a = texel.a * ta >> 8;
      if (a == 0) continue;
      a += a >> 7;  // 255 covers fully
      frame.Set(x, y, {Mix(dst.r, texel.r * tr >> 8, a), Mix(dst.g, texel.g * tg >> 8, a),
                       Mix(dst.b, texel.b * tb >> 8, a), 255});
    }
  }
  return frame;
}

TEST_F(RenderTest, TurnedScaledAndClampedShapesMatchAPerPixelReference) {
  camera_->SetBackgroundColor(Backdrop.ToColor());
  Sprites::Add("solid", Atlas(false), SpriteDef{.rect = AtlasRect});
  Sprites::Add("soft", Atlas(true), SpriteDef{.rect = AtlasRect});
  const Rect whole{0.f, 0.f, 1.f, 1.f}, beyond{-0.25f, -0.25f, 1.5f, 1.5f}, wide{-0.5f, -0.5f, 2.f, 2.f};
  const Color tint{1.f, 0.5f, 0.25f, 0.5f};
  const Shape shapes[] = {
      {"uv past the rect stretches its border texels", "solid", Upright({10.25f, 20.25f}, 48.f), beyond, Flip::None,
       Color::White()},
      {"the same flipped, soft and tinted", "soft", Upright({10.25f, 20.25f}, 48.f), beyond, Flip::XY, tint},
      {"an upright soft sprite scaled up", "soft", Upright({30.25f, 90.25f}, 32.f), whole, Flip::None,
       Color::White()},
      {"a turned soft sprite", "soft", Turned({50.25f, 20.25f}, 32.f), whole, Flip::None, Color::White()},
      {"a turned soft sprite, flipped and tinted", "soft", Turned({50.25f, 80.25f}, 32.f), whole, Flip::X, tint},
      {"a turned sprite with uv past its rect", "solid", Turned({60.25f, 60.25f}, 32.f), wide, Flip::Y,
       Color::White()},
      {"a turned translucent plain colour", nullptr, Turned({50.25f, 20.25f}, 40.f), whole, Flip::None,
       Color{0.2f, 0.6f, 1.f, 0.5f}},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const Sprite* sprite = shape.sprite ? &Sprites::Get(shape.sprite) : nullptr;
    int pass = render_->AddScreenPass(
        {.draw = [&](Painter& p) { p.DrawCorners(sprite, shape.corners, shape.color, shape.flip, shape.uv); }});
    Image frame = Frame();
    render_->RemoveScreenPass(pass);
    Image expected = Reference(shape, Atlas(shape.sprite && std::string_view(shape.sprite) == "soft"));
    int wrong = 0;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        Color8 got = frame.At(x, y), want = expected.At(x, y);
        if (got.r == want.r && got.g == want.g && got.b == want.b) continue;
        if (++wrong <= 3) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                        << ") expected (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << ")";
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace engine::testing
