// The apple on the rim and the two halves it splits into when a knife cuts it.
#include "data/generator/Noise.h"
#include "data/generator/Painters.h"
#include "data/generator/Sdf.h"
#include "data/generator/Style.h"

namespace assets {
namespace {

// Read once per sprite by ReadApple; the whole apple and its halves share these defaults, so they
// match unless the table overrides one of them.
struct AppleDef {
  Color skin, shade, flesh, seed, leaf, stem;
};

AppleDef ReadApple(const Params& p) {
  return {p.Colour("skin", ParseColour("#e8382c")), p.Colour("shade", ParseColour("#9e1a1d")),
          p.Colour("flesh", ParseColour("#fbf1c9")), p.Colour("seed", ParseColour("#3b2113")),
          p.Colour("leaf", ParseColour("#5cb83a")), p.Colour("stem", ParseColour("#6a4021"))};
}

// The apple's body in a square canvas of side s.
float Body(Vec2 p, float s) {
  // Two lobes side by side and a lower circle melt into one outline, and a small circle is cut
  // from the top as the dent under the stem. Lengths are shares of s, so the shape scales with the
  // canvas.
  Vec2 c{s * 0.5f, s * 0.56f};
  float left = sdf::Circle(p, c + Vec2{-0.13f * s, -0.04f * s}, 0.3f * s);
  float right = sdf::Circle(p, c + Vec2{0.13f * s, -0.04f * s}, 0.3f * s);
  float base = sdf::Circle(p, c + Vec2{0, 0.05f * s}, 0.3f * s);
  float body = sdf::SmoothUnion(sdf::SmoothUnion(left, right, 0.08f * s), base, 0.1f * s);
  return sdf::Subtract(body, sdf::Circle(p, c + Vec2{0, -0.37f * s}, 0.06f * s));
}

Color Skin(const AppleDef& a, Vec2 p, float s, std::uint32_t seed) {
  Vec2 c{s * 0.42f, s * 0.42f};
  // Distance from a light spot at the upper left: the skin is brightest up to 0.25 and reaches the
  // shade colour at 1.05.
  float k = sdf::Length(p - c) / (s * 0.48f);
  Color col = Mix(Lighter(a.skin, 0.12f), a.shade, sdf::Smoothstep(0.25f, 1.05f, k));
  // Scaling by 40 / s spans 40 noise units across the canvas at whatever size, so the specks grow
  // with the apple.
  float speck = ValueNoise(seed, p * (40.f / s));
  return Mix(col, Lighter(a.skin, 0.3f), sdf::Smoothstep(0.86f, 0.93f, speck) * 0.35f);
}

void StemAndLeaf(Canvas& c, const AppleDef& a, float s, const Color& outline) {
  Vec2 from{s * 0.5f, s * 0.22f}, to{s * 0.55f, s * 0.07f};
  auto stem = [&](Vec2 p) { return sdf::Capsule(p, from, to, s * 0.028f); };
  Vec2 lc{s * 0.68f, s * 0.13f};
  auto leaf = [&](Vec2 p) {
    Vec2 q = sdf::Turn(p - lc, 0.5f);
    // Two circles of radius 0.13 s with centres 0.18 s apart overlap in a lens about 0.19 s long
    // and 0.08 s thick.
    return sdf::Intersect(sdf::Circle(q, {0, s * 0.09f}, s * 0.13f), sdf::Circle(q, {0, -s * 0.09f}, s * 0.13f));
  };
  // One outline around the union of stem and leaf, drawn before both, so no dark line separates
  // them where they meet.
  c.FillSolid(c.Full(), [&](Vec2 p) { return std::min(stem(p), leaf(p)) - 2.f; }, outline);
  c.FillSolid(c.Full(), stem, a.stem);
  c.Fill(c.Full(), leaf, [&](Vec2 p, float) {
    Vec2 q = sdf::Turn(p - lc, 0.5f);
    float vein = 1.f - sdf::Smoothstep(0.6f, 1.6f, std::abs(q.x));
    Color col = q.y < 0 ? Lighter(a.leaf, 0.15f) : a.leaf;
    return Mix(col, Darker(a.leaf, 0.35f), vein);
  });
}

}  // namespace

// Paints from back to front: a silhouette grown by 2.5 pixels that stays visible as the outline,
// the skin, the shine, then the stem and leaf over the body.
std::vector<Sprite> PaintApple(const Params& p, const PaintContext& ctx) {
  Sprite sprite = NewSprite(p, {96, 96});
  Canvas& c = sprite.image;
  AppleDef a = ReadApple(p);
  float s = float(std::min(c.Width(), c.Height()));
  const Color outline = Darker(a.shade, 0.6f);
  auto body = [&](Vec2 q) { return Body(q, s); };
  c.FillSolid(c.Full(), [&](Vec2 q) { return body(q) - 2.5f; }, outline);
  c.Fill(c.Full(), body, [&](Vec2 q, float) { return Skin(a, q, s, ctx.seed); });
  // The shine on the upper left.
  Vec2 hc{s * 0.33f, s * 0.36f};
  c.Fill(c.Full(), [&](Vec2 q) { return sdf::Ellipse(sdf::Turn(q - hc, -0.6f) + hc, hc, {s * 0.06f, s * 0.11f}); },
         [&](Vec2, float) { return Color{1, 1, 1, 0.55f}; });
  StemAndLeaf(c, a, s, outline);
  return {sprite};
}

std::vector<Sprite> PaintAppleHalf(const Params& p, const PaintContext& ctx) {
  Sprite sprite = NewSprite(p, {96, 96});
  Canvas& c = sprite.image;
  AppleDef a = ReadApple(p);
  float s = float(std::min(c.Width(), c.Height()));
  // Text other than "left" selects the right half.
  float side = p.Text("side", "left") == "left" ? -1.f : 1.f;
  // The + 1 in half stops the shape one pixel short of the cut: with s = 96 the left half ends at
  // x = 47 and the right one starts at 49.
  float cut = s * 0.5f;
  // The half on one side of a vertical cut, the cut face towards the other half.
  auto half = [&](Vec2 q) { return sdf::Intersect(Body(q, s), side * (cut - q.x) + 1.f); };
  const Color outline = Darker(a.shade, 0.6f);
  c.FillSolid(c.Full(), [&](Vec2 q) { return half(q) - 2.5f; }, outline);
  c.Fill(c.Full(), half, [&](Vec2 q, float) { return Skin(a, q, s, ctx.seed); });
  // The flesh shows inside a rim of skin.
  auto flesh = [&](Vec2 q) { return half(q) + s * 0.05f; };
  c.Fill(c.Full(), flesh, [&](Vec2 q, float) {
    // Weighting x by 1.6 makes the shading taller than wide: the factor reaches 1 at 0.3 s above
    // or below the core but at about 0.19 s to the side.
    float core = sdf::Length(Vec2{(q.x - cut) * 1.6f, q.y - s * 0.55f}) / (s * 0.3f);
    return Mix(Lighter(a.flesh, 0.2f), Darker(a.flesh, 0.08f), core);
  });
  // Two seeds near the cut.
  for (float dy : {-0.05f, 0.08f}) {
    Vec2 at{cut + side * s * 0.07f, s * (0.55f + dy)};
    auto seedShape = [&](Vec2 q) { return sdf::Ellipse(q, at, {s * 0.035f, s * 0.06f}); };
    // The box is larger than the seed's radii, so it limits the scan without clipping the seed.
    c.FillSolid(c.Around(at, {s * 0.06f, s * 0.08f}), seedShape, a.seed);
  }
  // The stem and leaf lie right of the cut, so just the right half carries them.
  if (side > 0) StemAndLeaf(c, a, s, outline);
  return {sprite};
}

}  // namespace assets
