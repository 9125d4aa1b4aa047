// Backgrounds, particles and glows: wood chips, sparks, puffs, drops, rays.
#include "data/generator/Noise.h"
#include "data/generator/Painters.h"
#include "data/generator/Sdf.h"
#include "data/generator/Style.h"

#include <cmath>

namespace assets {

using sdf::kPi;

// The polygon is drawn twice: first grown by 1.8 pixels in dark grain, then at its true size, so
// the dark copy survives as an outline. Shape and grain both depend on ctx.seed.
std::vector<Sprite> PaintWoodChip(const Params& p, const PaintContext& ctx) {
  Sprite sprite = NewSprite(p, {48, 48});
  Canvas& c = sprite.image;
  Random random(ctx.seed);
  Color wood = p.Colour("wood", ParseColour("#d9a566"));
  Color grain = p.Colour("grain", ParseColour("#9b6534"));
  // A splinter: a long, uneven polygon around the centre at a random slant.
  Vec2 centre = c.Centre();
  float len = c.Width() * random.Range(0.36f, 0.46f), wide = c.Width() * random.Range(0.1f, 0.2f);
  float turn = random.Range(0.f, kPi);
  std::vector<Vec2> points;
  const int n = 7;
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * i / n;
    // Braced initialisers run left to right, so the random draws keep a fixed order; adding or
    // moving one changes the chips that existing seeds give.
    Vec2 q{std::cos(a) * len * random.Range(0.7f, 1.f), std::sin(a) * wide * random.Range(0.6f, 1.2f)};
    points.push_back(centre + sdf::Turn(q, turn));
  }
  auto d = [&](Vec2 q) { return sdf::Polygon(q, points); };
  c.FillSolid(c.Full(), [&](Vec2 q) { return d(q) - 1.8f; }, Darker(grain, 0.55f));
  c.Fill(c.Full(), d, [&](Vec2 q, float) {
    // Turning back by the same angle makes local.x run along the splinter, so the sine stripes
    // follow its length at whatever slant. The mix towards grain peaks at 0.55 + 0.15 = 0.7, on
    // the side where local.y is positive.
    Vec2 local = sdf::Turn(q - centre, -turn);
    float lines = 0.5f + 0.5f * std::sin(local.y * 1.3f + ValueNoise(ctx.seed, local * 0.2f) * 3.f);
    return Mix(Lighter(wood, 0.1f), grain, lines * 0.55f + (local.y > 0 ? 0.15f : 0.f));
  });
  return {sprite};
}

std::vector<Sprite> PaintGradient(const Params& p, const PaintContext& ctx) {
  Sprite sprite = NewSprite(p, {1080, 1920});
  Canvas& c = sprite.image;
  Color top = p.Colour("top", ParseColour("#3b2d52")), bottom = p.Colour("bottom", ParseColour("#17112a"));
  Color light = p.Colour("light", Color::Clear());
  Vec2 lightAt = p.Pair("lightAt", {0.5f, 0.3f});
  float vignette = p.Number("vignette", 0.3f);
  Vec2 size = c.Size();
  c.Paint(c.Full(), [&](Vec2 q) {
    Vec2 uv{q.x / size.x, q.y / size.y};
    Color col = Mix(top, bottom, uv.y);
    // Distances are shares of the canvas, weighted differently on the two axes. light.a sets the
    // strength of the glow, so the default clear light adds nothing.
    float glow = std::exp(-sdf::Length(Vec2{(uv.x - lightAt.x) * 1.2f, (uv.y - lightAt.y) * 0.7f}) * 4.f);
    col = Mix(col, light, glow * light.a);
    // The middle of the left edge gives 0.5 * 1.6 = 0.8, halfway between 0.5 and 1.1, so half the
    // vignette applies there; the corners reach about 1.02, nearly all of it.
    float edge = sdf::Length(Vec2{uv.x - 0.5f, (uv.y - 0.5f) * 0.8f}) * 1.6f;
    col = Darker(col, vignette * sdf::Smoothstep(0.5f, 1.1f, edge));
    // Film grain of under one 8-bit step hides banding.
    float grainOffset = (HashUnit(ctx.seed, int(q.x), int(q.y)) - 0.5f) / 255.f;
    return Color{col.r + grainOffset, col.g + grainOffset, col.b + grainOffset, 1.f};
  });
  return {sprite};
}

std::vector<Sprite> PaintGlow(const Params& p, const PaintContext&) {
  Sprite sprite = NewSprite(p, {128, 128});
  Canvas& c = sprite.image;
  Color colour = p.Colour("color", Color::White());
  float ring = p.Number("ring", 0.f);  // a halo at this share of the radius, or a plain glow at 0
  float radius = c.Width() * 0.5f;
  c.Paint(c.Full(), [&](Vec2 q) {
    float r = sdf::Length(q - c.Centre()) / radius;
    // Clamping at zero keeps a negative base out of pow, which would give NaN with the exponent
    // 2.2. In ring mode the alpha drops to about 0.37 at 0.12 of the radius either side of the
    // ring.
    float a = ring > 0 ? std::exp(-std::pow((r - ring) / 0.12f, 2.f)) : std::pow(std::max(0.f, 1.f - r), 2.2f);
    return Alpha(colour, a * (1.f - sdf::Smoothstep(0.92f, 1.f, r)));
  });
  return {sprite};
}

std::vector<Sprite> PaintRays(const Params& p, const PaintContext&) {
  Sprite sprite = NewSprite(p, {512, 512});
  Canvas& c = sprite.image;
  Color colour = p.Colour("color", ParseColour("#fff3b0"));
  int rays = p.Integer("rays", 14);
  float radius = c.Width() * 0.5f;
  c.Paint(c.Full(), [&](Vec2 q) {
    Vec2 v = q - c.Centre();
    float r = sdf::Length(v) / radius;
    // Measures the angle in rays, so f runs from 0 to 1 within one sector. A whole number of rays
    // keeps the pattern joined where atan2 jumps from pi to -pi: with 14 rays, a goes from 7 to -7
    // and f stays the same.
    float a = std::atan2(v.y, v.x) / (2 * kPi) * rays;
    float f = a - std::floor(a);
    // Lights the first half of a sector, about 13 of 26 degrees with 14 rays.
    float ray = sdf::Smoothstep(0.0f, 0.08f, f) * (1.f - sdf::Smoothstep(0.42f, 0.5f, f));
    // The inner ramp hides the rays where they would crowd together at the centre; the soft disc
    // added below fills that gap.
    float fade = std::pow(std::max(0.f, 1.f - r), 1.3f) * sdf::Smoothstep(0.05f, 0.2f, r);
    return Alpha(colour, ray * fade * 0.9f + 0.25f * std::pow(std::max(0.f, 1.f - r * 1.4f), 2.f));
  });
  return {sprite};
}

std::vector<Sprite> PaintSpark(const Params& p, const PaintContext&) {
  Sprite sprite = NewSprite(p, {64, 64});
  Canvas& c = sprite.image;
  Color colour = p.Colour("color", Color::White());
  int points = p.Integer("points", 4);
  float radius = c.Width() * 0.48f;
  auto star = sdf::StarPoints(c.Centre(), radius, radius * p.Number("inner", 0.18f), points);
  c.Paint(c.Full(), [&](Vec2 q) {
    float r = sdf::Length(q - c.Centre()) / radius;
    return Alpha(colour, 0.5f * std::pow(std::max(0.f, 1.f - r), 3.f));
  });
  c.Fill(c.Full(), [&](Vec2 q) { return sdf::Polygon(q, star); }, [&](Vec2 q, float) {
    float r = sdf::Length(q - c.Centre()) / radius;
    // White at the centre turns into the full colour at two thirds of the radius, where r * 1.5
    // reaches 1.
    return Mix(Color{1, 1, 1, 1}, colour, r * 1.5f);
  });
  return {sprite};
}

std::vector<Sprite> PaintPuff(const Params& p, const PaintContext& ctx) {
  Sprite sprite = NewSprite(p, {64, 64});
  Canvas& c = sprite.image;
  Color colour = p.Colour("color", Color::White());
  Random random(ctx.seed);
  std::vector<std::pair<Vec2, float>> blobs;
  for (int i = 0; i < 5; ++i)
    blobs.push_back({c.Centre() + sdf::FromAngle(random.Range(0, 2 * kPi), c.Width() * random.Range(0.05f, 0.2f)),
                     c.Width() * random.Range(0.16f, 0.24f)});
  c.Paint(c.Full(), [&](Vec2 q) {
    float a = 0.f;
    // Taking the largest value instead of the sum lets overlapping blobs merge without a denser
    // spot. A blob reaches at most 0.2 + 0.24 = 0.44 of the width from the centre, so it fits a
    // square canvas.
    for (auto& [at, r] : blobs) a = std::max(a, 1.f - sdf::Smoothstep(r * 0.4f, r, sdf::Length(q - at)));
    float shade = 1.f - 0.25f * (q.y / c.Height());
    return Alpha(Scaled(colour, shade), a * 0.85f);
  });
  return {sprite};
}

std::vector<Sprite> PaintDrop(const Params& p, const PaintContext&) {
  Sprite sprite = NewSprite(p, {32, 32});
  Canvas& c = sprite.image;
  Color colour = p.Colour("color", Color::White());
  float s = float(c.Width());
  auto d = [&](Vec2 q) {
    float round = sdf::Circle(q, {s * 0.5f, s * 0.62f}, s * 0.28f);
    std::vector<Vec2> tip = {{s * 0.5f, s * 0.08f}, {s * 0.76f, s * 0.6f}, {s * 0.24f, s * 0.6f}};
    // The triangle's base lies inside the circle, and the smooth union rounds the joint where its
    // flanks leave it.
    return sdf::SmoothUnion(round, sdf::Polygon(q, tip), s * 0.06f);
  };
  c.Fill(c.Full(), d, [&](Vec2 q, float dist) {
    float shine = 1.f - sdf::Smoothstep(0.f, s * 0.1f, sdf::Length(q - Vec2{s * 0.4f, s * 0.55f}));
    // dist is negative inside, so the colour rises from 0.85 at the border to full strength four
    // pixels in.
    return Lighter(Scaled(colour, 0.85f + 0.15f * std::min(1.f, -dist / 4.f)), shine * 0.6f);
  });
  return {sprite};
}

std::vector<Sprite> PaintSolid(const Params& p, const PaintContext&) {
  Sprite sprite = NewSprite(p, {16, 16});
  Color colour = p.Colour("color", Color::White());
  sprite.image.Paint(sprite.image.Full(), [&](Vec2) { return colour; });
  return {sprite};
}

}  // namespace assets
