// Icons: white glyphs for buttons (they take the button's tint), the coin and
// diamond currency icons, and sprites composed of earlier sprites.
#include "data/generator/Painters.h"
#include "data/generator/Sdf.h"
#include "data/generator/Style.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace assets {
namespace {

using namespace sdf;
using Glyph = float (*)(Vec2 q);  // distance in glyph units, the glyph filling [-1, 1]

// Glyphs are built by combining distances: std::min joins shapes and Subtract cuts one out of
// another, so a cut affects only what was joined before it. Here two crossed bars are turned by 45
// degrees into an X, centred on the origin; callers shift q to place it.
float Cross(Vec2 q, float reach, float thick) {
  Vec2 r = Turn(q, kPi / 4);
  return std::min(Box(r, {}, {reach, thick}, thick), Box(r, {}, {thick, reach}, thick));
}
float Speaker(Vec2 q) {
  std::vector<Vec2> cone = {{-0.75f, -0.28f}, {-0.42f, -0.28f}, {0.02f, -0.7f}, {0.02f, 0.7f}, {-0.42f, 0.28f}, {-0.75f, 0.28f}};
  return Polygon(q, cone) - 0.05f;
}

float Gear(Vec2 q) {
  float d = Circle(q, {}, 0.62f);
  // Turns the point rather than the tooth, in steps of 45 degrees. A tooth spans y from -0.92 to
  // -0.52 and so overlaps the disc of radius 0.62 without a gap.
  for (int i = 0; i < 8; ++i) d = std::min(d, Box(Turn(q, -i * kPi / 4), {0.f, -0.72f}, {0.16f, 0.2f}, 0.05f));
  return Subtract(d, Circle(q, {}, 0.26f));
}
float SoundOn(Vec2 q) {
  float waves = std::min(Arc(q, {0.05f, 0}, 0.38f, 0.08f, -0.8f, 0.8f), Arc(q, {0.05f, 0}, 0.68f, 0.08f, -0.85f, 0.85f));
  return std::min(Speaker(q), waves);
}
// Uses the same Speaker as SoundOn, so the speaker keeps its place when a button switches between
// the two.
float SoundOff(Vec2 q) { return std::min(Speaker(q), Cross(q - Vec2{0.5f, 0}, 0.32f, 0.08f)); }
float Music(Vec2 q) {
  // The right note sits higher than the left, heads and stems alike, so that the stems end under
  // the slanted beam.
  float heads = std::min(Ellipse(q, {-0.42f, 0.52f}, {0.24f, 0.18f}), Ellipse(q, {0.46f, 0.36f}, {0.24f, 0.18f}));
  float stems = std::min(Box(q, {-0.22f, -0.05f}, {0.06f, 0.58f}), Box(q, {0.66f, -0.2f}, {0.06f, 0.58f}));
  std::vector<Vec2> beam = {{-0.28f, -0.62f}, {0.72f, -0.8f}, {0.72f, -0.56f}, {-0.28f, -0.38f}};
  return std::min({heads, stems, Polygon(q, beam)});
}
float Phone(Vec2 q) {
  // The screen is a window from y = -0.46 to 0.38 in a body from -0.62 to 0.62, so the bottom edge
  // is thicker (0.24) than the top one (0.16).
  float phone = Subtract(Box(q, {}, {0.34f, 0.62f}, 0.12f), Box(q, {0, -0.04f}, {0.22f, 0.42f}, 0.04f));
  return std::min(phone, Circle(q, {0, 0.5f}, 0.05f));
}
float Vibration(Vec2 q) {
  float phone = Phone(q);
  // Larger than the distances that occur here, so the first stroke replaces it in std::min.
  float waves = 1e9f;
  for (float side : {-1.f, 1.f})
    for (int i = 0; i < 3; ++i) {
      // Three strokes outwards and two back make a zigzag on either side. The return stroke ends
      // where the next one starts: for i = 0 at y = -0.1, which is -0.4 + 0.3.
      Vec2 a{side * 0.55f, -0.4f + i * 0.3f}, b{side * 0.72f, -0.25f + i * 0.3f};
      waves = std::min(waves, Capsule(q, a, b, 0.05f));
      if (i < 2) waves = std::min(waves, Capsule(q, b, Vec2{side * 0.55f, -0.1f + i * 0.3f}, 0.05f));
    }
  return std::min(phone, waves);
}
// The still phone moved aside for the cross, as the speaker is in SoundOff.
float VibrationOff(Vec2 q) { return std::min(Phone(q + Vec2{0.25f, 0}), Cross(q - Vec2{0.55f, 0}, 0.32f, 0.08f)); }
float Home(Vec2 q) {
  std::vector<Vec2> roof = {{0, -0.82f}, {0.86f, -0.02f}, {-0.86f, -0.02f}};
  float house = std::min(Polygon(q, roof) - 0.04f, Box(q, {0, 0.36f}, {0.56f, 0.44f}, 0.04f));
  house = std::min(house, Box(q, {0.46f, -0.52f}, {0.1f, 0.22f}));
  // The door is cut after the chimney and walls are joined. It reaches y = 0.82, just past the
  // floor at 0.8, so the opening has no sill.
  return Subtract(house, Box(q, {0, 0.5f}, {0.16f, 0.32f}, 0.06f));
}
float Restart(Vec2 q) {
  // The arc covers 1.8 pi, or 324 degrees, leaving a gap of 36 degrees at the top; the arrowhead
  // sits on the end at -63 degrees.
  float arc = Arc(q, {}, 0.58f, 0.13f, -kPi * 0.35f, kPi * 1.45f);
  std::vector<Vec2> head = {{0.2f, -0.95f}, {0.72f, -0.58f}, {0.2f, -0.2f}};
  return std::min(arc, Polygon(q, head) - 0.03f);
}
float Play(Vec2 q) {
  std::vector<Vec2> tri = {{-0.45f, -0.7f}, {0.7f, 0.f}, {-0.45f, 0.7f}};
  return Polygon(q, tri) - 0.1f;
}
float Shop(Vec2 q) {
  std::vector<Vec2> bag = {{-0.62f, -0.3f}, {0.62f, -0.3f}, {0.72f, 0.78f}, {-0.72f, 0.78f}};
  float body = Polygon(q, bag) - 0.05f;
  // With y growing downwards, the angles from pi to 2 pi are the upper half of the circle. The
  // handle is joined after the holes are cut, so they cannot bite into it.
  float handle = Arc(q, {0, -0.3f}, 0.32f, 0.08f, kPi, 2 * kPi);
  body = Subtract(body, Circle(q, {-0.3f, -0.05f}, 0.07f));
  body = Subtract(body, Circle(q, {0.3f, -0.05f}, 0.07f));
  return std::min(body, handle);
}
float Gift(Vec2 q) {
  float box = std::min(Box(q, {0, 0.32f}, {0.62f, 0.48f}, 0.06f), Box(q, {0, -0.22f}, {0.76f, 0.16f}, 0.06f));
  // The order matters: this slit parts the lid from the box, the next cut opens a groove 0.1 to
  // either side of the middle, and the ribbon of half width 0.06 then fills it, leaving a gap of
  // 0.04 on both sides.
  box = Subtract(box, Box(q, {0, -0.04f}, {0.8f, 0.03f}));
  box = Subtract(box, Box(q, {0, 0.2f}, {0.1f, 0.7f}));
  box = std::min(box, Box(q, {0, 0.2f}, {0.06f, 0.6f}));
  float bow = std::min(Ring(Turn(q - Vec2{-0.26f, -0.55f}, 0.5f), {}, 0.18f, 0.07f),
                       Ring(Turn(q - Vec2{0.26f, -0.55f}, -0.5f), {}, 0.18f, 0.07f));
  return std::min(box, bow);
}
float Video(Vec2 q) {
  float body = Box(q, {-0.18f, 0.05f}, {0.58f, 0.42f}, 0.14f);
  std::vector<Vec2> lens = {{0.42f, -0.05f}, {0.9f, -0.38f}, {0.9f, 0.48f}, {0.42f, 0.15f}};
  std::vector<Vec2> play = {{-0.36f, -0.18f}, {0.06f, 0.05f}, {-0.36f, 0.28f}};
  // The play triangle is cut from the body alone, before the lens is joined.
  return std::min(Subtract(body, Polygon(q, play)), Polygon(q, lens) - 0.04f);
}
float Lock(Vec2 q) {
  float shackle = Arc(q, {0, -0.22f}, 0.36f, 0.1f, kPi, 2 * kPi);
  // Short posts carry the arc's ends down to y = 0, past the top of the body at -0.12, so shackle
  // and body join.
  shackle = std::min(shackle, std::min(Box(q, {-0.36f, -0.12f}, {0.1f, 0.12f}), Box(q, {0.36f, -0.12f}, {0.1f, 0.12f})));
  float body = Box(q, {0, 0.34f}, {0.6f, 0.46f}, 0.12f);
  float hole = std::min(Circle(q, {0, 0.26f}, 0.12f), Box(q, {0, 0.44f}, {0.05f, 0.16f}));
  return std::min(shackle, Subtract(body, hole));
}
float Close(Vec2 q) { return Cross(q, 0.72f, 0.16f); }
float Back(Vec2 q) {
  float shaft = Capsule(q, {-0.5f, 0}, {0.7f, 0}, 0.14f);
  float head = std::min(Capsule(q, {-0.62f, 0}, {-0.1f, -0.52f}, 0.14f), Capsule(q, {-0.62f, 0}, {-0.1f, 0.52f}, 0.14f));
  return std::min(shaft, head);
}
// Also used by PaintCoin for the mark on the coin, so a change here alters both.
float Star(Vec2 q) {
  auto star = StarPoints({0, 0.06f}, 0.9f, 0.4f, 5);
  return Polygon(q, star) - 0.04f;
}
// Both strokes share the point (-0.18, 0.46), so their round ends form a smooth corner.
float Check(Vec2 q) { return std::min(Capsule(q, {-0.62f, 0.02f}, {-0.18f, 0.46f}, 0.15f), Capsule(q, {-0.18f, 0.46f}, {0.66f, -0.5f}, 0.15f)); }
float Plus(Vec2 q) { return std::min(Box(q, {}, {0.68f, 0.15f}, 0.1f), Box(q, {}, {0.15f, 0.68f}, 0.1f)); }
float Trophy(Vec2 q) {
  std::vector<Vec2> cup = {{-0.55f, -0.72f}, {0.55f, -0.72f}, {0.4f, -0.1f}, {0.12f, 0.12f}, {-0.12f, 0.12f}, {-0.4f, -0.1f}};
  float d = Polygon(q, cup) - 0.04f;
  // The handles are half circles centred on the cup's upper corners, the left one opening to the
  // right and the right one to the left.
  d = std::min(d, Arc(q, {-0.55f, -0.42f}, 0.22f, 0.06f, kPi * 0.5f, kPi * 1.5f));
  d = std::min(d, Arc(q, {0.55f, -0.42f}, 0.22f, 0.06f, -kPi * 0.5f, kPi * 0.5f));
  d = std::min(d, Box(q, {0, 0.3f}, {0.08f, 0.2f}));
  return std::min(d, Box(q, {0, 0.66f}, {0.42f, 0.14f}, 0.05f));
}
float Skull(Vec2 q) {
  // The smooth union blends the round head into the jaw, so no crease shows between them.
  float head = SmoothUnion(Circle(q, {0, -0.15f}, 0.66f), Box(q, {0, 0.5f}, {0.36f, 0.28f}, 0.1f), 0.15f);
  float eyes = std::min(Circle(q, {-0.27f, -0.1f}, 0.17f), Circle(q, {0.27f, -0.1f}, 0.17f));
  std::vector<Vec2> nose = {{0, 0.1f}, {0.09f, 0.3f}, {-0.09f, 0.3f}};
  // Three narrow slots in the jaw leave four teeth.
  float teeth = std::min({Box(q, {-0.14f, 0.62f}, {0.025f, 0.14f}), Box(q, {0.f, 0.62f}, {0.025f, 0.14f}), Box(q, {0.14f, 0.62f}, {0.025f, 0.14f})});
  return Subtract(Subtract(Subtract(head, eyes), Polygon(q, nose)), teeth);
}
float Knife(Vec2 q) {
  // The knife is described upright, with its tip at y = -0.95, and the turned point tilts the
  // whole glyph by 45 degrees.
  Vec2 r = Turn(q, -kPi / 4);
  std::vector<Vec2> blade = {{0.f, -0.95f}, {0.18f, -0.55f}, {0.18f, 0.12f}, {-0.14f, 0.12f}, {-0.14f, -0.6f}};
  float d = Polygon(r, blade);
  d = std::min(d, Box(r, {0.02f, 0.2f}, {0.3f, 0.06f}, 0.05f));
  return std::min(d, Box(r, {0.02f, 0.6f}, {0.12f, 0.34f}, 0.1f));
}
float Clock(Vec2 q) {
  float ring = Ring(q, {}, 0.7f, 0.11f);
  float hands = std::min(Capsule(q, {}, {0, -0.45f}, 0.08f), Capsule(q, {}, {0.32f, 0.1f}, 0.08f));
  return std::min(ring, hands);
}
float NoConnection(Vec2 q) {
  float d = Circle(q, {0, 0.55f}, 0.12f);
  // Both arcs are centred on the dot and span about -140 to -40 degrees, which opens the fan
  // upwards on a y-down canvas.
  for (float r : {0.38f, 0.7f}) d = std::min(d, Arc(q, {0, 0.55f}, r, 0.08f, -kPi * 0.78f, -kPi * 0.22f));
  return std::min(d, Capsule(q, {-0.7f, -0.7f}, {0.7f, 0.75f}, 0.09f));
}
float Flag(Vec2 q) {
  float pole = Box(q, {-0.55f, 0.05f}, {0.07f, 0.85f}, 0.04f);
  std::vector<Vec2> cloth;
  // The outline runs along the top edge from left to right and back along the bottom, so it does
  // not cross itself. Both edges use the same wave, which keeps the cloth 0.68 high throughout.
  for (int i = 0; i <= 10; ++i) cloth.push_back({-0.5f + i * 0.12f, -0.78f + 0.08f * std::sin(i * 0.8f)});
  for (int i = 10; i >= 0; --i) cloth.push_back({-0.5f + i * 0.12f, -0.1f + 0.08f * std::sin(i * 0.8f)});
  return std::min(pole, Polygon(q, cloth));
}

// The ad network's mark beside a native ad: an "i" in a ring.
float AdChoices(Vec2 q) {
  float ring = Ring(q, {}, 0.78f, 0.1f);
  float letter = std::min(Circle(q, {0, -0.36f}, 0.12f), Capsule(q, {0, -0.08f}, {0, 0.4f}, 0.11f));
  return std::min(ring, letter);
}

// Built on the first call and kept for the rest of the run. The keys are the values a table entry
// may give as "glyph", so a new glyph function cannot be used until it is listed here.
const std::map<std::string, Glyph>& Glyphs() {
  static const std::map<std::string, Glyph> glyphs = {
      {"gear", Gear},       {"sound_on", SoundOn}, {"sound_off", SoundOff}, {"music", Music}, {"vibration", Vibration},
      {"vibration_off", VibrationOff},
      {"home", Home},       {"restart", Restart},  {"play", Play},          {"shop", Shop},   {"gift", Gift},
      {"video", Video},     {"lock", Lock},        {"close", Close},        {"back", Back},   {"star", Star},
      {"check", Check},     {"plus", Plus},        {"trophy", Trophy},      {"skull", Skull}, {"knife", Knife},
      {"clock", Clock},     {"no_connection", NoConnection}, {"flag", Flag},
      {"ad_choices", AdChoices}};
  return glyphs;
}

}  // namespace

std::vector<Sprite> PaintIcon(const Params& p, const PaintContext&) {
  Sprite sprite = NewSprite(p, {96, 96});
  Canvas& c = sprite.image;
  std::string name = p.Text("glyph", "");
  auto it = Glyphs().find(name);
  // A misspelt name stops the run here instead of producing a blank icon.
  if (it == Glyphs().end()) throw std::runtime_error("unknown glyph '" + name + "'");
  Glyph glyph = it->second;
  Color colour = p.Colour("color", Color::White());
  Color outline = p.Colour("outline", Color::Clear());
  // Pixels per glyph unit: 96 * 0.5 * 0.86 is about 41, so a glyph filling [-1, 1] is about 83
  // pixels wide and leaves a border for outline and shadow.
  float scale = c.Width() * 0.5f * p.Number("scale", 0.86f);
  Vec2 centre = c.Centre() - Vec2{0, 2};
  // The point is divided by the scale to get glyph units, and the distance multiplied by it to
  // return to pixels. Without the second step the outline, bevel and edge ramp, all given in
  // pixels, would change with the scale.
  auto d = [&](Vec2 q) { return glyph((q - centre) / scale) * scale; };
  // A clear outline colour sets the width to 0. Designated initialisers have to follow the order
  // in which LookDef declares its fields.
  LookDef look{.body = colour, .outline = outline, .outlineWidth = outline.a > 0 ? 3.f : 0.f, .shadowAlpha = p.Number("shadow", 0.3f),
               .shadowOffset = {0, 3}, .shadowBlur = 2.5f, .gradient = 0.08f, .bevel = 0.12f, .bevelWidth = 3.f, .gloss = 0.f,
               .top = centre.y - scale, .bottom = centre.y + scale};
  PaintLit(c, c.Full(), d, look);
  return {sprite};
}

// Stacks three lit shapes, each over the last: a rim of radius 42 at the default size, a face at
// 0.76 of that and a star. The face and star cast no shadow, since they lie on the coin.
std::vector<Sprite> PaintCoin(const Params& p, const PaintContext&) {
  Sprite sprite = NewSprite(p, {96, 96});
  Canvas& c = sprite.image;
  Color gold = p.Colour("color", ParseColour("#ffc431"));
  float r = c.Width() * 0.5f - 6.f;
  Vec2 centre = c.Centre() - Vec2{0, 1};
  LookDef rim{.body = Darker(gold, 0.12f), .outline = Darker(gold, 0.65f), .outlineWidth = 3.f, .shadowAlpha = 0.3f,
              .shadowOffset = {0, 3}, .gradient = 0.2f, .bevel = 0.35f, .bevelWidth = 5.f, .gloss = 0.f,
              .top = centre.y - r, .bottom = centre.y + r};
  PaintLit(c, c.Full(), [&](Vec2 q) { return Circle(q, centre, r); }, rim);
  // The gradient and bevel have the opposite sign to the rim's, which reverses the lighting so
  // that the face looks sunken.
  LookDef face{.body = gold, .outlineWidth = 0.f, .shadowAlpha = 0.f, .gradient = -0.15f, .bevel = -0.35f, .bevelWidth = 4.f,
               .gloss = 0.f, .top = centre.y - r, .bottom = centre.y + r};
  PaintLit(c, c.Full(), [&](Vec2 q) { return Circle(q, centre, r * 0.76f); }, face);
  float s = r * 0.46f;
  LookDef mark{.body = Lighter(gold, 0.3f), .outline = Darker(gold, 0.4f), .outlineWidth = 1.5f, .shadowAlpha = 0.f,
               .gradient = 0.1f, .bevel = 0.3f, .bevelWidth = 2.f, .gloss = 0.f, .top = centre.y - s, .bottom = centre.y + s};
  // Star works in glyph units, so the point is scaled down and the distance back up to pixels, as
  // in PaintIcon.
  PaintLit(c, c.Full(), [&](Vec2 q) { return Star((q - centre) / s) * s; }, mark);
  // A sheen across the upper left.
  c.PaintAtop(c.Full(), [&](Vec2 q) {
    // Zero along a diagonal line up and left of the centre. The sum grows by 1.41 per pixel across
    // the line, so the fade from 2 to 6 covers about 1.4 to 4.2 pixels on either side.
    float band = std::abs((q.x - centre.x) + (q.y - centre.y) + r * 0.7f);
    return Color{1, 1, 1, 0.35f * (1.f - Smoothstep(2.f, 6.f, band))};
  });
  return {sprite};
}

std::vector<Sprite> PaintDiamond(const Params& p, const PaintContext&) {
  Sprite sprite = NewSprite(p, {96, 96});
  Canvas& c = sprite.image;
  Color gem = p.Colour("color", ParseColour("#35c8ff"));
  float w = c.Width() * 0.5f - 6.f, h = c.Height() * 0.5f - 6.f;
  Vec2 o = c.Centre();
  // Outline: flat table, crown and pavilion to a point.
  Vec2 tl = o + Vec2{-w * 0.5f, -h * 0.72f}, tr = o + Vec2{w * 0.5f, -h * 0.72f};
  Vec2 ml = o + Vec2{-w, -h * 0.25f}, mr = o + Vec2{w, -h * 0.25f}, bottom = o + Vec2{0, h * 0.92f};
  // The corners go round the gem in order; a different order would make the edges cross.
  std::vector<Vec2> outline = {tl, tr, mr, bottom, ml};
  auto d = [&](Vec2 q) { return Polygon(q, outline); };
  LookDef look{.body = gem, .outline = Darker(gem, 0.65f), .outlineWidth = 3.f, .shadowAlpha = 0.3f, .shadowOffset = {0, 3},
               .gradient = 0.f, .bevel = 0.f, .gloss = 0.f};
  Vec2 m1 = o + Vec2{-w * 0.3f, -h * 0.25f}, m2 = o + Vec2{w * 0.3f, -h * 0.25f};
  // The facets reuse the outline's corners plus m1 and m2, so they tile the gem without gaps. The
  // number is a brightness factor: 1.45 lights the table most and 0.72 darkens the lower right.
  std::vector<std::pair<std::vector<Vec2>, float>> facets = {
      {{tl, m1, ml}, 1.25f}, {{tl, tr, m2, m1}, 1.45f}, {{tr, mr, m2}, 1.05f},
      {{ml, m1, bottom}, 0.95f}, {{m1, m2, bottom}, 1.15f}, {{m2, mr, bottom}, 0.72f}};
  // The first facet within half a pixel wins, so pixels on a shared edge still find one; those
  // beyond that fall back to the plain gem colour. Factors above 1 are capped per channel.
  PaintLitWith(c, c.Full(), d, look, [&](Vec2 q, float) {
    for (const auto& [poly, light] : facets)
      if (Polygon(q, poly) < 0.5f) return Color{std::min(gem.r * light, 1.f), std::min(gem.g * light, 1.f), std::min(gem.b * light, 1.f), 1.f};
    return gem;
  });
  // Facet edges, faint and light.
  c.PaintAtop(c.Full(), [&](Vec2 q) {
    float e = 1e9f;
    // The absolute distance is zero on an edge and grows to both sides, so the minimum over the
    // facets traces all their edges as thin lines.
    for (const auto& [poly, light] : facets) e = std::min(e, std::abs(Polygon(q, poly)));
    return Color{1, 1, 1, 0.35f * (1.f - Smoothstep(0.5f, 1.5f, e))};
  });
  // Filled last, so the facet lines do not run across the sparkle.
  auto sparkle = StarPoints(o + Vec2{-w * 0.3f, -h * 0.5f}, w * 0.22f, w * 0.05f, 4);
  c.FillSolid(c.Full(), [&](Vec2 q) { return Polygon(q, sparkle); }, Color{1, 1, 1, 0.9f});
  return {sprite};
}

std::vector<Sprite> PaintCompose(const Params& p, const PaintContext& ctx) {
  Sprite sprite = NewSprite(p, {128, 128});
  Canvas& c = sprite.image;
  // Checked first, so a missing or malformed list fails with the entry's name in the message.
  if (!p.Raw().contains("layers") || !p.Raw()["layers"].is_array())
    throw std::runtime_error("entry '" + p.Name() + "': a composed sprite needs \"layers\"");
  // Layers are drawn in list order, later ones covering earlier ones.
  for (const auto& layer : p.Raw()["layers"]) {
    Params l(layer);
    const Canvas& src = ctx.earlier(l.Text("sprite", ""));
    // The position is a share of this canvas, while the scale applies to the source's own pixels:
    // a 96-pixel sprite at scale 0.5 covers 48 pixels whatever the size of the canvas.
    Vec2 at = l.Pair("at", {0.5f, 0.5f});
    c.Draw(src, {at.x * c.Width(), at.y * c.Height()}, l.Number("angle", 0.f), l.Number("scale", 1.f));
  }
  return {sprite};
}

}  // namespace assets
