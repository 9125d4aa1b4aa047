// Knives: a blade profile, a guard, a handle and a pommel, each chosen by name
// in the table, so twenty knives differ in shape as well as colour.
#include "data/generator/Noise.h"
#include "data/generator/Painters.h"
#include "data/generator/Sdf.h"
#include "data/generator/Style.h"

#include <cmath>
#include <functional>
#include <stdexcept>

namespace assets {
namespace {

using sdf::kPi;
using Field = std::function<float(Vec2)>;

// Quarter-circle ease that leaves 0 steeply and flattens into 1, so Circ(0.5) is about 0.87.
// Profiles divide t by the share of the blade over which the tip should round out; the clamp keeps
// full width beyond that.
float Circ(float u) {
  u = std::clamp(u, 0.f, 1.f);
  return std::sqrt(1.f - (1.f - u) * (1.f - u));
}
// Triangle wave of period 1: 0 at whole numbers, 1 halfway between them, 0.5 at v = 0.25.
float Tooth(float v) { return 1.f - std::abs(2.f * (v - std::floor(v)) - 1.f); }

// Edges of a blade at t (0 at the tip, 1 at the guard), in half-widths from its axis.
struct Edges {
  // Values are signed, with negative to the left. Both edges may lie on one side of the axis, as
  // in a curved blade near its tip.
  float left, right;
};
using Profile = Edges (*)(float t);

// The spine stays straight at -0.55 while the right edge starts on it at t = 0, giving a point,
// and swells to 0.9 by t = 0.55.
Edges Classic(float t) { return {-0.55f, -0.55f + 1.45f * Circ(t / 0.55f)}; }
Edges Chef(float t) { return {-0.85f, -0.85f + 1.8f * Circ(t / 0.75f)}; }
Edges Dagger(float t) {
  float h = 0.72f * Circ(t / 0.35f) * (1.f - 0.18f * t);
  return {-h, h};
}
Edges Needle(float t) {
  float h = 0.08f + 0.3f * std::pow(t, 0.8f);
  // The base formula is still 0.08 wide at t = 0; this ramp closes the last twentieth to a point.
  if (t < 0.05f) h *= t / 0.05f;
  return {-h, h};
}
Edges Leaf(float t) {
  // The sine peaks at t = 0.625, so the blade is widest past its middle and narrows to about 0.62
  // at the guard. The 0.8 factor also keeps the sine from going negative for t up to 1, which the
  // fractional power needs.
  float h = 0.95f * std::pow(std::sin(0.8f * kPi * t), 0.8f);
  return {-h, h};
}
Edges Cleaver(float t) { return {-0.95f, -0.95f + 1.9f * Circ(t / 0.07f)}; }
Edges Tanto(float t) { return {-0.6f, t < 0.18f ? -0.6f + 1.25f * t / 0.18f : 0.65f}; }
Edges Bowie(float t) {
  // The back edge also starts on the axis and sweeps out to -0.85 by t = 0.32. The power above 1
  // makes that sweep concave, for a clipped point.
  float left = t < 0.32f ? -0.85f * std::pow(t / 0.32f, 1.7f) : -0.85f;
  return {left, 0.85f * Circ(t / 0.5f)};
}
Edges Kukri(float t) {
  // The centre line itself bends: it sits 0.75 to the right at the tip and returns to 0 at the
  // guard, so the blade meets the handle on the axis.
  float axis = 0.75f * std::pow(1.f - t, 1.6f);
  float h = 0.6f * Circ(t / 0.3f) * (1.f + 0.35f * std::sin(kPi * t));
  return {axis - h, axis + h};
}
Edges Scimitar(float t) {
  float axis = -0.7f * (1.f - t) * (1.f - t);
  float h = (0.42f + 0.28f * (1.f - t)) * Circ(t / 0.15f);
  return {axis - h * 0.6f, axis + h * 1.2f};
}
Edges Wavy(float t) {
  float axis = 0.25f * std::sin(t * 3.5f * kPi) * std::min(1.f, t * 3.f);
  float h = 0.55f * Circ(t / 0.25f);
  return {axis - h, axis + h};
}
Edges Flame(float t) {
  float h = 0.58f * Circ(t / 0.3f) + 0.14f * std::sin(t * 7.f * kPi) * std::min(1.f, t * 4.f);
  return {-h, h};
}
Edges Serrated(float t) {
  Edges e = Classic(t);
  if (t > 0.25f && t < 0.95f) e.right += 0.16f * Tooth(t * 11.f);
  return e;
}
Edges Saw(float t) {
  Edges e = Dagger(t);
  if (t > 0.3f && t < 0.95f) {
    // Teeth only add width, so the dagger outline stays the minimum. The half-period offset on the
    // right makes its teeth stand opposite the gaps on the left.
    e.left -= 0.14f * Tooth(t * 9.f);
    e.right += 0.14f * Tooth(t * 9.f + 0.5f);
  }
  return e;
}
Edges Broad(float t) {
  float h = 0.95f * Circ(t / 0.28f);
  return {-h, h};
}

// The map is built once, on the first call. A new profile needs an entry here and, if it cuts on
// both sides, its name in the doubleEdged test of ReadKnife.
Profile FindProfile(const std::string& name) {
  static const std::map<std::string, Profile> profiles = {
      {"classic", Classic}, {"chef", Chef},       {"dagger", Dagger}, {"needle", Needle},     {"leaf", Leaf},
      {"cleaver", Cleaver}, {"tanto", Tanto},     {"bowie", Bowie},   {"kukri", Kukri},       {"scimitar", Scimitar},
      {"wavy", Wavy},       {"flame", Flame},     {"serrated", Serrated}, {"saw", Saw},       {"broad", Broad}};
  auto it = profiles.find(name);
  if (it == profiles.end()) throw std::runtime_error("unknown blade '" + name + "'");
  return it->second;
}

struct KnifeDef {
  std::string blade = "classic", guard = "bar", handle = "straight", pommel = "cap";
  // The icon painter builds a KnifeDef without ReadKnife, so these colours are not filled from the
  // table there. BuildShape reads none of them.
  Color bladeColour, tipColour, edgeColour, guardColour, handleColour, accentColour, pommelColour, gemColour, glowColour;
  float bladeLength = 0.56f;  // share of the height
  float bladeWidth = 0.34f;   // half-width as a share of the width
  float handleWidth = 0.15f;
  bool fuller = false;
  bool doubleEdged = false;
};

// The order of reads matters: the tip colour falls back to the blade's, the accent to a darkened
// handle colour and the pommel to the guard's, so each source must be read first.
KnifeDef ReadKnife(const Params& p) {
  KnifeDef k;
  k.blade = p.Text("blade", k.blade);
  k.guard = p.Text("guard", k.guard);
  k.handle = p.Text("handle", k.handle);
  k.pommel = p.Text("pommel", k.pommel);
  k.bladeColour = p.Colour("bladeColor", ParseColour("#d6dce4"));
  k.tipColour = p.Colour("tipColor", k.bladeColour);
  k.edgeColour = p.Colour("edgeColor", ParseColour("#ffffff"));
  k.guardColour = p.Colour("guardColor", ParseColour("#c9a23a"));
  k.handleColour = p.Colour("handleColor", ParseColour("#6b3f1f"));
  k.accentColour = p.Colour("accentColor", Darker(k.handleColour, 0.4f));
  k.pommelColour = p.Colour("pommelColor", k.guardColour);
  k.gemColour = p.Colour("gemColor", Color::Clear());
  k.glowColour = p.Colour("glowColor", Color::Clear());
  k.bladeLength = p.Number("bladeLength", k.bladeLength);
  k.bladeWidth = p.Number("bladeWidth", k.bladeWidth);
  k.handleWidth = p.Number("handleWidth", k.handleWidth);
  // Read as a number, so the table must say 1; a JSON true is rejected by Number.
  k.fuller = p.Number("fuller", 0) > 0;
  const std::string b = k.blade;
  k.doubleEdged = b == "dagger" || b == "needle" || b == "leaf" || b == "flame" || b == "saw" || b == "broad" || b == "wavy";
  return k;
}

// The knife's parts as distance fields on a canvas of the given size.
struct KnifeShape {
  float top = 0, bladeBase = 0, handleTop = 0, handleBottom = 0, axis = 0, halfWidth = 0, handleHalf = 0;
  Profile profile = Classic;
  sdf::PolygonShape blade, handle;
  Field guard, pommel;

  float Blade(Vec2 p) const { return blade(p); }
  float Handle(Vec2 p) const { return handle(p); }
  // The union of all parts. Guard and pommel must be set before this is called, as an empty
  // std::function throws; BuildShape gives "none" a field of 1e9, which never wins the minimum.
  float All(Vec2 p) const { return std::min({Blade(p), Handle(p), guard(p), pommel(p)}); }
  // Position across the blade at p: -1 on its left edge, +1 on its right.
  float Across(Vec2 p) const {
    float t = std::clamp((p.y - top) / (bladeBase - top), 0.f, 1.f);
    Edges e = profile(t);
    float l = axis + e.left * halfWidth, r = axis + e.right * halfWidth;
    // The width is held to at least one pixel because the edges meet at the tip and would divide
    // by zero. With classic edges at -0.55 and 0.9, a point on the axis gives 0.55 / 1.45 * 2 - 1,
    // about -0.24.
    return std::clamp((p.x - l) / std::max(r - l, 1.f) * 2.f - 1.f, -1.f, 1.f);
  }
};

// Lays the parts out from tip to pommel in pixels, y growing downwards. An 80 x 256 canvas with
// the default length has its tip at 3 and its blade base at 3 + 250 * 0.56 = 143. Unknown blade,
// guard or pommel names throw.
KnifeShape BuildShape(const KnifeDef& k, Vec2 size) {
  KnifeShape s;
  float w = size.x, h = size.y;
  s.axis = w * 0.5f;
  s.top = 3.f;
  float bottom = h - 3.f;
  s.bladeBase = s.top + (bottom - s.top) * k.bladeLength;
  s.halfWidth = w * k.bladeWidth;
  s.profile = FindProfile(k.blade);
  const int steps = 60;
  std::vector<Vec2> right, left;
  for (int i = 0; i <= steps; ++i) {
    // The power crowds samples towards the tip, where the rounded profiles change fastest: the
    // first step is about 0.005 instead of 0.017.
    float t = std::pow(float(i) / steps, 1.3f);
    Edges e = s.profile(t);
    // The outline runs 4 pixels past the base so that the blade ends underneath the guard without
    // a gap.
    float y = s.top + t * (s.bladeBase - s.top + 4.f);
    right.push_back({s.axis + e.right * s.halfWidth, y});
    left.push_back({s.axis + e.left * s.halfWidth, y});
  }
  // The left edge is appended backwards, from guard to tip, so the points form one closed loop
  // that doesn't cross itself.
  for (auto it = left.rbegin(); it != left.rend(); ++it) right.push_back(*it);
  s.blade = sdf::PolygonShape(std::move(right));

  // Guard, sitting on the blade's base.
  float gy = s.bladeBase + h * 0.018f;
  float gHalfH = h * 0.022f;
  float gHalfW = w * 0.42f;
  Vec2 gc{s.axis, gy};
  // These lambdas capture by value because they are stored in the returned shape and outlive this
  // function's locals.
  if (k.guard == "bar") s.guard = [=](Vec2 p) { return sdf::Box(p, gc, {gHalfW, gHalfH}, gHalfH * 0.9f); };
  else if (k.guard == "oval") s.guard = [=](Vec2 p) { return sdf::Ellipse(p, gc, {gHalfW * 0.85f, gHalfH * 1.5f}); };
  else if (k.guard == "disc") s.guard = [=](Vec2 p) { return sdf::Circle(p, gc, gHalfH * 2.2f); };
  else if (k.guard == "bolster") s.guard = [=](Vec2 p) { return sdf::Box(p, gc, {w * k.handleWidth + 3.f, gHalfH * 1.4f}, 3.f); };
  else if (k.guard == "crescent") {
    float r = gHalfW * 1.3f;
    // The centre lies below the guard line and the arc spans the top of its circle, so the middle
    // bows towards the blade, 0.22 r above gy, and the ends drop just below it.
    Vec2 cc{s.axis, gy + r * 0.78f};
    s.guard = [=](Vec2 p) { return sdf::Arc(p, cc, r, gHalfH * 0.9f, -kPi / 2 - 0.75f, -kPi / 2 + 0.75f); };
  } else if (k.guard == "winged") {
    std::vector<Vec2> wing = {{s.axis - gHalfW, gy - gHalfH * 3.2f}, {s.axis - w * 0.12f, gy - gHalfH * 0.4f},
                              {s.axis + w * 0.12f, gy - gHalfH * 0.4f}, {s.axis + gHalfW, gy - gHalfH * 3.2f},
                              {s.axis + w * 0.16f, gy + gHalfH * 1.3f}, {s.axis - w * 0.16f, gy + gHalfH * 1.3f}};
    // Subtracting 1.5 grows the polygon by that many pixels and rounds its corners.
    s.guard = [=](Vec2 p) { return sdf::Polygon(p, wing) - 1.5f; };
  } else if (k.guard == "none") s.guard = [](Vec2) { return 1e9f; };
  else throw std::runtime_error("unknown guard '" + k.guard + "'");

  // Handle, from under the guard to the pommel.
  s.handleTop = gy;
  float pommelSize = k.pommel == "none" ? 0.f : h * 0.035f;
  // The handle stops 1.4 pommel sizes above the bottom, while the pommel's centre is one size
  // above it, so the two overlap. Without a pommel the size is 0 and the handle runs to the
  // bottom.
  s.handleBottom = bottom - pommelSize * 1.4f;
  s.handleHalf = w * k.handleWidth;
  const int rows = 28;
  std::vector<Vec2> hr, hl;
  for (int i = 0; i <= rows; ++i) {
    float t = float(i) / rows;
    float y = s.handleTop + t * (s.handleBottom - s.handleTop);
    float half = s.handleHalf, shift = 0.f;
    // Names not tested here, such as "wrapped" or "rivets", keep a straight outline and differ
    // only in PaintHandle; an unknown name raises no error.
    if (k.handle == "tapered") half *= 0.8f + 0.4f * t;
    if (k.handle == "grip") half *= 1.f + 0.13f * std::sin(t * 4.f * 2 * kPi + kPi / 2) * std::min(1.f, t * 6.f);
    if (k.handle == "curved") shift = -w * 0.12f * t * t;
    if (k.handle == "bulb") half *= 0.85f + 0.35f * std::sin(t * kPi);
    // Of the 29 rows, the first two and last two fall within 0.04 of an end and are drawn in to
    // 90%, softening the corners.
    float round = std::min({t, 1.f - t}) < 0.04f ? 0.9f : 1.f;
    hr.push_back({s.axis + shift + half * round, y});
    hl.push_back({s.axis + shift - half * round, y});
  }
  for (auto it = hl.rbegin(); it != hl.rend(); ++it) hr.push_back(*it);
  s.handle = sdf::PolygonShape(std::move(hr));

  // Matches the curve's shift at t = 1, so the pommel follows the bent handle: -9.6 pixels on an
  // 80-pixel canvas.
  float shiftEnd = k.handle == "curved" ? -w * 0.12f : 0.f;
  Vec2 pc{s.axis + shiftEnd, bottom - pommelSize};
  if (k.pommel == "ball") s.pommel = [=](Vec2 p) { return sdf::Circle(p, pc, pommelSize * 1.05f); };
  else if (k.pommel == "cap") s.pommel = [=](Vec2 p) { return sdf::Box(p, pc, {s.handleHalf + 2.5f, pommelSize * 0.85f}, pommelSize * 0.6f); };
  else if (k.pommel == "ring") s.pommel = [=](Vec2 p) { return sdf::Ring(p, pc, pommelSize * 0.75f, pommelSize * 0.32f); };
  else if (k.pommel == "spike") {
    std::vector<Vec2> tri = {{pc.x - s.handleHalf - 2.f, pc.y - pommelSize}, {pc.x + s.handleHalf + 2.f, pc.y - pommelSize}, {pc.x, bottom}};
    s.pommel = [=](Vec2 p) { return sdf::Polygon(p, tri) - 1.f; };
  } else if (k.pommel == "none") s.pommel = [](Vec2) { return 1e9f; };
  else throw std::runtime_error("unknown pommel '" + k.pommel + "'");
  return s;
}

// Brightness is 0.74 at the left rim (across = -1), 1.12 in the middle and 0.5 at the right rim.
Color Cylinder(Color base, float across) {
  // Round handle lit from the left.
  float lit = std::sqrt(std::max(0.f, 1.f - across * across));
  return Scaled(base, 0.62f + 0.5f * lit - 0.12f * across);
}

void PaintHandle(Canvas& c, const KnifeDef& k, const KnifeShape& s, std::uint32_t seed) {
  auto d = [&](Vec2 p) { return s.Handle(p); };
  c.Fill(c.Full(), d, [&](Vec2 p, float) {
    float t = (p.y - s.handleTop) / (s.handleBottom - s.handleTop);
    // Repeats the bend used in BuildShape; if the two differ, the shading slides off the handle's
    // centre.
    float shift = k.handle == "curved" ? -c.Width() * 0.12f * t * t : 0.f;
    float across = std::clamp((p.x - s.axis - shift) / s.handleHalf, -1.f, 1.f);
    Color base = k.handleColour;
    if (k.handle == "wrapped") {
      // Adding x to y slants the bands. They repeat about every 15 pixels down the handle, and the
      // 0.35 threshold gives the accent roughly two fifths of each repeat.
      float band = std::sin((p.y + p.x * 0.9f) * 0.42f);
      base = band > 0.35f ? k.accentColour : base;
    } else if (k.handle == "rings" && std::fmod(p.y - s.handleTop, 13.f) < 3.5f) {
      base = k.accentColour;
    } else if (k.handle == "rivets" || k.handle == "straight" || k.handle == "tapered" || k.handle == "curved") {
      // Wood grain along the handle.
      float grain = ValueNoise(seed + 3, {p.x * 0.35f, p.y * 0.04f});
      base = Mix(base, k.accentColour, grain * 0.45f);
    } else if (k.handle == "grip") {
      // The same wave as the grip outline in BuildShape, so the accent colour falls where the
      // handle is narrowest. Change both together.
      float groove = 0.5f + 0.5f * std::sin(t * 4.f * 2 * kPi + kPi / 2);
      base = Mix(k.accentColour, base, groove);
    }
    return Cylinder(base, across);
  });
  if (k.handle == "rivets") {
    for (float t : {0.22f, 0.5f, 0.78f}) {
      Vec2 at{s.axis, s.handleTop + t * (s.handleBottom - s.handleTop)};
      float r = s.handleHalf * 0.32f;
      // Each rivet is 1.2 times the guard colour at its centre, growing lighter to the upper left
      // and darker to the lower right.
      c.Fill(c.Around(at, {r, r}), [&](Vec2 p) { return sdf::Circle(p, at, r); },
             [&](Vec2 p, float) { return Scaled(k.guardColour, 1.2f - 0.5f * ((p.x - at.x) + (p.y - at.y)) / r * 0.5f); });
    }
  }
}

// Shades each pixel from t along the blade and u across it. The steps build on each other: flats
// or bevel first, then the fuller groove, the glint and last the edge colour, which therefore
// tints whatever lies beneath.
void PaintBlade(Canvas& c, const KnifeDef& k, const KnifeShape& s) {
  auto d = [&](Vec2 p) { return s.Blade(p); };
  float length = s.bladeBase - s.top;
  c.Fill(c.Full(), d, [&](Vec2 p, float dist) {
    float t = std::clamp((p.y - s.top) / length, 0.f, 1.f);
    float u = s.Across(p);
    Color base = Mix(k.tipColour, k.bladeColour, sdf::Smoothstep(0.f, 0.9f, t));
    Color col;
    // Brightness jumps from 0.88 to 1.12 at u = 0, which draws the ridge, and both sides fade
    // towards their edges, to 0.78 and 1.02.
    if (k.doubleEdged) {
      // A centre ridge: the left flat in shade, the right flat in light.
      col = Scaled(base, u < 0 ? 0.78f + 0.1f * (1 + u) : 1.02f + 0.1f * (1 - u));
    } else {
      // A flat with a bright bevel along the cutting edge.
      col = Scaled(base, u > 0.3f ? 1.12f : 0.82f + 0.12f * (u + 1.f));
    }
    // The groove replaces the flat's shade. It runs down the centre of a double-edged blade but
    // sits at u = -0.25, nearer the spine, on a single-edged one.
    if (k.fuller && t > 0.3f && t < 0.97f && std::abs(u - (k.doubleEdged ? 0.f : -0.25f)) < 0.12f) col = Scaled(base, 0.62f);
    // A diagonal glint across the upper blade.
    float glint = std::abs((p.y - (s.top + length * 0.3f)) + 0.9f * (p.x - s.axis));
    // Full strength within 2 pixels of the slanted line, gone by 7.
    col = Lighter(col, 0.35f * (1.f - sdf::Smoothstep(2.f, 7.f, glint)));
    // dist is negative inside, so -dist is the depth: the edge tint is full down to 0.8 pixels and
    // fades out by 2.8.
    float edge = 1.f - sdf::Smoothstep(0.8f, 2.8f, -dist);
    bool cutting = k.doubleEdged || u > 0;
    if (cutting) col = Mix(col, k.edgeColour, edge * 0.7f);
    // Scaling can lift a channel above 1, hence the caps. Alpha is set to 1, so any transparency
    // in the blade colours is ignored.
    return Color{std::min(col.r, 1.f), std::min(col.g, 1.f), std::min(col.b, 1.f), 1.f};
  });
}

// Guard, pommel and gem share this look, so a change here shows on all three.
void PaintFitting(Canvas& c, const Field& d, Color colour) {
  LookDef look{.body = colour, .outlineWidth = 2.f, .shadowAlpha = 0.f, .gradient = 0.1f, .bevel = 0.45f, .bevelWidth = 3.f, .gloss = 0.2f};
  look.top = 0;
  look.bottom = float(c.Height());
  PaintLit(c, c.Full(), d, look);
}

}  // namespace

// Paints back to front: glow, outline, pommel, handle, blade, guard, gem. The guard must follow
// blade and handle because it covers where they meet.
std::vector<Sprite> PaintKnife(const Params& p, const PaintContext& ctx) {
  Sprite sprite = NewSprite(p, {80, 256});
  Canvas& c = sprite.image;
  KnifeDef k = ReadKnife(p);
  KnifeShape s = BuildShape(k, c.Size());
  const Color outline{0.1f, 0.07f, 0.08f, 1};
  if (k.glowColour.a > 0.f) {
    c.Paint(c.Full(), [&](Vec2 q) {
      // Inside the blade the distance counts as 0, giving the full 0.75; at 3.5 pixels out it is
      // about 0.28. The Smoothstep brings it to nothing by 16 pixels, within the 24 where
      // PolygonShape is still exact.
      float d = std::max(0.f, s.Blade(q));
      return Alpha(k.glowColour, 0.75f * std::exp(-d / 3.5f) * (1.f - sdf::Smoothstep(8.f, 16.f, d)));
    });
  }
  // The union grown by 2.2 pixels leaves a dark rim around the parts painted over it; the 3-pixel
  // margin in BuildShape leaves room for it.
  c.FillSolid(c.Full(), [&](Vec2 q) { return s.All(q) - 2.2f; }, outline);
  PaintFitting(c, s.pommel, k.pommelColour);
  PaintHandle(c, k, s, ctx.seed);
  PaintBlade(c, k, s);
  PaintFitting(c, s.guard, k.guardColour);
  if (k.gemColour.a > 0.f) {
    // handleTop is also the guard's centre height, so the gem sits in the middle of the guard.
    Vec2 at{s.axis, s.handleTop};
    float r = c.Width() * 0.085f;
    Field gem = [=](Vec2 q) { return sdf::Circle(q, at, r); };
    PaintFitting(c, gem, k.gemColour);
  }
  return {sprite};
}

// Flat knife silhouettes for counters and labels: white so that they take a tint.
std::vector<Sprite> PaintKnifeIcon(const Params& p, const PaintContext&) {
  Sprite sprite = NewSprite(p, {40, 120});
  Canvas& c = sprite.image;
  KnifeDef k;
  k.guard = "bar";
  k.pommel = "cap";
  k.bladeWidth = 0.32f;
  k.handleWidth = 0.16f;
  KnifeShape s = BuildShape(k, c.Size());
  std::string style = p.Text("style", "filled");
  Color colour = p.Colour("color", Color::White());
  float line = p.Number("line", 3.f);
  if (style == "outline") {
    // Moves the stroke wholly inside the silhouette: with line = 3 the result is negative for
    // distances between -3 and 0, so a thicker line never widens the icon.
    c.FillSolid(c.Full(), [&](Vec2 q) { return std::abs(s.All(q) + line * 0.5f) - line * 0.5f; }, colour);
  } else if (style == "lit") {
    LookDef look{.body = colour, .outlineWidth = 2.f, .shadowAlpha = 0.25f, .shadowOffset = {0, 2}, .shadowBlur = 2.f,
                 .bevel = 0.4f, .bevelWidth = 3.f, .gloss = 0.15f, .top = 0, .bottom = float(c.Height())};
    PaintLitWith(c, c.Full(), [&](Vec2 q) { return s.All(q); }, look, [&](Vec2 q, float) {
      return s.Blade(q) < 0 ? Lighter(colour, 0.25f) : colour;
    });
  } else {
    // The 0.3 is the same limit that starts the bevel in PaintBlade, so the darker strip follows
    // the cutting edge.
    c.Fill(c.Full(), [&](Vec2 q) { return s.All(q); }, [&](Vec2 q, float) {
      // A faint split between blade and handle that survives any tint.
      return s.Blade(q) < 0 && s.Across(q) > 0.3f ? Scaled(colour, 0.88f) : colour;
    });
  }
  return {sprite};
}

}  // namespace assets
