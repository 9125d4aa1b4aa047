// Target wheels: end-grain logs, plank wheels, painted targets and the boss
// wheels (iron-bound, spiked, faced, stone, lava, royal), each with burst pieces.
#include "data/generator/Noise.h"
#include "data/generator/Painters.h"
#include "data/generator/Sdf.h"
#include "data/generator/Style.h"

#include <cmath>
#include <string>

namespace assets {
namespace {

using sdf::kPi;

// Unlike fmod, this also gives 0 to 1 for negative input: Fract(-0.25) is 0.75.
float Fract(float v) { return v - std::floor(v); }
// A triangle wave: 0 at whole numbers, 1 halfway between, so Tooth(0.25) is 0.5.
float Tooth(float v) { return 1.f - std::abs(2.f * Fract(v) - 1.f); }

// The style string is compared in several functions, and a style named in none of them ends up as
// a plain log. Colours change role with the style: stone uses wood for the rock, grain for its
// cracks, accent for moss and bark for the rim.
struct WheelDef {
  std::string style;
  Color wood, grain, bark, metal, accent, paint, glow;
  int rings = 9;
  int cracks = 2;
  int spikes = 0;
  int pieces = 4;
  float rimWidth = 0.09f;  // share of the radius
  std::uint32_t seed = 0;
};

WheelDef ReadDef(const Params& p, std::uint32_t seed) {
  WheelDef w;
  w.style = p.Text("style", "log");
  w.wood = p.Colour("wood", ParseColour("#d9a566"));
  w.grain = p.Colour("grain", ParseColour("#9b6534"));
  w.bark = p.Colour("bark", ParseColour("#5a3519"));
  w.metal = p.Colour("metal", ParseColour("#8f98a3"));
  w.accent = p.Colour("accent", ParseColour("#d8352a"));
  w.paint = p.Colour("paint", ParseColour("#f4efe4"));
  w.glow = p.Colour("glow", ParseColour("#ff8a1f"));
  w.rings = p.Integer("rings", 9);
  w.cracks = p.Integer("cracks", 2);
  w.spikes = p.Integer("spikes", 0);
  w.pieces = p.Integer("pieces", 4);
  w.rimWidth = p.Number("rim", 0.09f);
  w.seed = seed;
  return w;
}

// End grain of a sawn log: warped growth rings, fibres and radial checks.
Color EndGrain(const WheelDef& w, Vec2 q, float faceRadiusPx) {
  float r = sdf::Length(q);
  float angle = std::atan2(q.y, q.x);
  float warp = (Fractal(w.seed, q * 2.5f + Vec2{3, 7}) - 0.5f) * 0.55f + (Fractal(w.seed + 1, q * 11.f) - 0.5f) * 0.08f;
  // The power below 1 widens the rings slightly outwards: with 9 rings, about 4.8 lie within half
  // the radius.
  float rings = std::pow(r, 0.9f) * w.rings + warp;
  float band = Fract(rings);
  // Darkens slowly from 0.55 to 0.9 of a ring and clears quickly by 1, giving a soft inner and a
  // sharp outer side.
  float late = sdf::Smoothstep(0.55f, 0.9f, band) * (1.f - sdf::Smoothstep(0.9f, 1.f, band));
  // A high factor on the angle and a low one on the radius draw the noise out into fibres that run
  // from the centre.
  float fibre = ValueNoise(w.seed + 2, {angle * 60.f, r * 3.f}) - 0.5f;
  float blotch = Fractal(w.seed + 3, q * 4.f) - 0.5f;
  Color c = Mix(w.wood, w.grain, late * 0.75f + fibre * 0.18f + blotch * 0.25f + r * 0.12f);
  // Radial drying checks, narrowing towards the rim.
  for (int i = 0; i < w.cracks; ++i) {
    float base = HashUnit(w.seed + 11, i, 0) * 2 * kPi;
    float reach = 0.45f + 0.4f * HashUnit(w.seed + 12, i, 0);
    // The crack is absent at the centre and past its own reach; skipping here also avoids the
    // noise lookup below.
    if (r < 0.06f || r > reach) continue;
    float wobble = (ValueNoise(w.seed + 13 + i, {r * 9.f, float(i)}) - 0.5f) * 0.12f;
    // remainder folds the angle difference into -pi to pi, so a crack near the jump of atan2 stays
    // whole. Multiplying by radius turns the angle into pixels along the arc.
    float off = std::abs(std::remainder(angle - base - wobble, 2 * kPi)) * r * faceRadiusPx;
    // Tapers linearly to 0.4 px at the crack's reach, so it ends in a hairline.
    float width = 2.6f * (1.f - r / reach) + 0.4f;
    float crack = 1.f - sdf::Smoothstep(width * 0.5f, width, off);
    c = Mix(c, Darker(w.grain, 0.6f), crack * 0.9f);
  }
  // The pith.
  float pith = 1.f - sdf::Smoothstep(0.02f, 0.045f, r);
  return Mix(c, Darker(w.grain, 0.3f), pith * 0.8f);
}

// Boards of a plank wheel with grain running down each board.
Color Planks(const WheelDef& w, Vec2 q, float faceRadiusPx) {
  const int boards = 5;
  // Maps x from -1..1 to 0..5: the whole part is the board and the fraction the place across it,
  // so x = 0 falls in the middle of board 2.
  float u = (q.x + 1.f) * 0.5f * boards;
  int board = int(std::floor(u));
  float inBoard = u - board;
  float tone = HashUnit(w.seed, board, 1) - 0.5f;
  // The noise varies faster in x than in y, which makes the grain run up the board. Adding the
  // board number to the seed breaks the pattern at the seams.
  float warp = (Fractal(w.seed + 5 + board, {q.x * 3.f, q.y * 0.8f}) - 0.5f) * 2.5f;
  float lines = 0.5f + 0.5f * std::sin((inBoard * 7.f + warp) * 2 * kPi * 0.5f);
  float knots = 0.f;
  // The knot is kept between 0.3 and 0.7 of the board's width, so its centre stays off the seams;
  // for board 2 that is x from -0.08 to 0.08.
  Vec2 knot{(board + 0.3f + 0.4f * HashUnit(w.seed, board, 2)) / boards * 2 - 1, HashUnit(w.seed, board, 3) * 1.2f - 0.6f};
  float kd = sdf::Length(q - knot);
  knots = (1.f - sdf::Smoothstep(0.02f, 0.07f, kd)) * 0.8f + (0.5f + 0.5f * std::sin(kd * 160.f)) * (1.f - sdf::Smoothstep(0.05f, 0.14f, kd)) * 0.3f;
  Color c = Mix(w.wood, w.grain, 0.25f + tone * 0.5f + lines * 0.3f + knots);
  float seamPx = std::min(inBoard, 1.f - inBoard) * (2.f / boards) * faceRadiusPx;
  float seam = 1.f - sdf::Smoothstep(1.f, 2.6f, seamPx);
  c = Mix(c, Darker(w.grain, 0.55f), seam);
  // Nails at both ends of each board.
  float cx = (board + 0.5f) / boards * 2.f - 1.f;
  // Nails sit at 0.78 of the half height the disc has at the board's middle, so they follow the
  // round edge: 0.78 for the middle board, and 0.6 * 0.78 = 0.47 for the outer ones.
  float ny = std::sqrt(std::max(0.f, 1.f - cx * cx)) * 0.78f;
  for (float sy : {-1.f, 1.f}) {
    float nd = sdf::Length(q - Vec2{cx, sy * ny}) * faceRadiusPx;
    // A metal head of 4.5 px, lightest in its middle, with a dark ring that fades out by 7 px.
    if (nd < 7.f) c = Mix(c, nd < 4.5f ? Lighter(w.metal, 0.2f * (1.f - nd / 4.5f)) : Darker(w.grain, 0.5f), 1.f - sdf::Smoothstep(5.5f, 7.f, nd));
  }
  return c;
}

// Cracked rock: cells shaded one by one, with the gaps between them.
Color Rock(const WheelDef& w, Vec2 q, bool molten) {
  CellDistances cells = Cells(w.seed, q * 4.2f);
  // At the border between two cells both distances are equal, so this is 0 on a crack and grows
  // towards the cell's inside.
  float edge = cells.second - cells.nearest;
  // The cell's id doubles as its random number: dropping the low 8 bits and dividing by 2^24 gives
  // one tone shared by the whole cell.
  float tone = (cells.cell >> 8) * (1.f / 16777216.f) - 0.5f;
  float grit = Fractal(w.seed + 9, q * 24.f) - 0.5f;
  Color c = Scaled(w.wood, 1.f + tone * 0.25f + grit * 0.25f);
  if (molten) {
    // Molten rock is layered from wide to narrow: a broad glow along the cracks, a hotter line in
    // their middle, then a bright patch at the wheel's centre.
    float hot = 1.f - sdf::Smoothstep(0.02f, 0.12f, edge);
    float core = 1.f - sdf::Smoothstep(0.05f, 0.35f, sdf::Length(q));
    c = Mix(c, w.glow, hot * 0.95f);
    c = Mix(c, Lighter(w.glow, 0.6f), (1.f - sdf::Smoothstep(0.01f, 0.04f, edge)) * 0.8f);
    c = Mix(c, Lighter(w.glow, 0.3f), core * 0.85f);
  } else {
    c = Mix(c, Darker(w.grain, 0.3f), 1.f - sdf::Smoothstep(0.03f, 0.08f, edge));
    // The radius term favours the rim: moss begins at a noise value of 0.78 in the centre but
    // already at 0.48 on the edge.
    float moss = sdf::Smoothstep(0.78f, 0.9f, Fractal(w.seed + 21, q * 3.f) + sdf::Length(q) * 0.3f);
    c = Mix(c, w.accent, moss * 0.85f * (0.75f + grit));
  }
  return c;
}

// A metal band: bright in the middle of its width, darker at both edges.
Color Metal(Color base, float across, float angle) {
  float sheen = 1.f - std::abs(across * 2.f - 1.f);
  float sweep = 0.5f + 0.5f * std::cos(angle * 2.f + 0.8f);
  return Scaled(base, 0.62f + 0.45f * sheen + 0.25f * sweep);
}

void Rivet(Canvas& c, Vec2 at, float radius, Color metal) {
  // The dark disc lies 1.5 px lower and goes first, so only a thin crescent of it shows under the
  // rivet.
  c.FillSolid(c.Around(at, {radius, radius}), [&](Vec2 p) { return sdf::Circle(p, at + Vec2{0, 1.5f}, radius); },
              Alpha(Color{0, 0, 0, 1}, 0.45f));
  c.Fill(c.Around(at, {radius, radius}), [&](Vec2 p) { return sdf::Circle(p, at, radius); }, [&](Vec2 p, float) {
    Vec2 n = (p - at) / radius;
    return Scaled(metal, 1.15f - 0.45f * (n.x + n.y) * 0.5f);
  });
}

// The face painter: which texture fills the wheel's face for each style.
Color FaceColour(const WheelDef& w, Vec2 q, float faceRadiusPx) {
  if (w.style == "plank") return Planks(w, q, faceRadiusPx);
  if (w.style == "stone") return Rock(w, q, false);
  if (w.style == "lava") return Rock(w, q, true);
  // Iron, spikes, royal, face and target wheels all use the log grain; PaintFaceDecor or the rim
  // sets them apart.
  return EndGrain(w, q, faceRadiusPx);
}

void PaintFaceDecor(Canvas& c, const WheelDef& w, Vec2 centre, float face) {
  const Color ink{0.1f, 0.05f, 0.03f, 1};
  if (w.style == "target") {
    // Painted rings, chipped where the paint has worn.
    c.PaintAtop(c.Full(), [&](Vec2 p) {
      Vec2 q = (p - centre) / face;
      float r = sdf::Length(q);
      if (r > 0.93f) return Color::Clear();
      // Five bands numbered from the centre. Even ones take the accent colour, so both the
      // bull's-eye and the outermost band have it.
      int ring = int(r / 0.93f * 5.f);
      Color paint = ring % 2 == 0 ? w.accent : w.paint;
      float worn = sdf::Smoothstep(0.62f, 0.7f, Fractal(w.seed + 31, q * 7.f));
      float edgePx = std::abs(Fract(r / 0.93f * 5.f) - 0.5f) * 0.93f / 5.f * face;
      // Half a band's width less the distance from its middle is the distance to its nearest edge
      // in pixels. Paint fades over that last pixel, leaving a hairline of wood between bands.
      float border = sdf::Smoothstep(0.f, 1.f, 0.5f * 0.93f / 5.f * face - edgePx);
      return Alpha(paint, 0.82f * (1.f - worn) * border);
    });
  }
  if (w.style == "iron") {
    for (float a : {kPi / 4, 3 * kPi / 4}) {
      Vec2 dir = sdf::FromAngle(a, 1.f);
      auto strap = [&](Vec2 p) { return sdf::Capsule(p, centre - dir * face, centre + dir * face, face * 0.075f); };
      // Straps run from edge to edge with rounded ends; cutting them with the face circle keeps
      // those ends off the rim.
      auto clipped = [&](Vec2 p) { return sdf::Intersect(strap(p), sdf::Circle(p, centre, face)); };
      LookDef look{.body = w.metal, .outlineWidth = 2.5f, .shadowAlpha = 0.4f, .gradient = 0.1f, .bevel = 0.35f, .bevelWidth = 4.f, .gloss = 0.f};
      PaintLitWith(c, c.Full(), clipped, look, [&](Vec2 p, float) {
        // Projecting onto the strap's normal gives -1 to 1 across its width, shifted here to the 0
        // to 1 that Metal expects.
        float across = ((p - centre).Dot(Vec2{-dir.y, dir.x}) / (face * 0.075f) + 1.f) * 0.5f;
        return Metal(w.metal, across, a);
      });
      for (float t : {-0.7f, -0.4f, 0.4f, 0.7f}) Rivet(c, centre + dir * (face * t), face * 0.03f, w.metal);
    }
    // Painted after both straps to cover their crossing; the rivets start at 0.4 of the face,
    // clear of this plate's 0.2.
    LookDef plate{.body = w.metal, .outlineWidth = 3.f, .shadowAlpha = 0.4f, .bevel = 0.4f, .gloss = 0.25f, .top = centre.y - face * 0.2f, .bottom = centre.y + face * 0.2f};
    PaintLit(c, c.Full(), [&](Vec2 p) { return sdf::Circle(p, centre, face * 0.2f); }, plate);
    Rivet(c, centre, face * 0.06f, Lighter(w.metal, 0.2f));
  }
  if (w.style == "face") {
    // Glowing eyes under heavy carved brows, and a jagged grin.
    for (float side : {-1.f, 1.f}) {
      Vec2 eye = centre + Vec2{side * face * 0.34f, -face * 0.1f};
      auto socket = [&](Vec2 p) {
        float e = sdf::Ellipse(p, eye, {face * 0.19f, face * 0.13f});
        // The brow cuts the top of the eye on a slant down towards the nose.
        Vec2 n = Vec2{-side * 0.5f, -1.f}.Normalized();
        return sdf::Intersect(e, (p - eye - Vec2{0, -face * 0.02f}).Dot(n));
      };
      c.FillSolid(c.Full(), [&](Vec2 p) { return socket(p) - 5.f; }, Darker(w.bark, 0.45f));
      c.Fill(c.Full(), socket, [&](Vec2 p, float) {
        float k = sdf::Length(p - eye) / (face * 0.19f);
        return Mix(Lighter(w.glow, 0.6f), w.glow, k * 1.2f);
      });
      Vec2 pupil = eye + Vec2{-side * face * 0.04f, face * 0.03f};
      c.FillSolid(c.Full(), [&](Vec2 p) { return sdf::Ellipse(p, pupil, {face * 0.03f, face * 0.065f}); }, ink);
      // The inner end is lower than the outer one, -0.06 against -0.2 with y pointing down, which
      // gives the frown. side mirrors it.
      Vec2 inner = eye + Vec2{-side * face * 0.2f, -face * 0.06f}, outer = eye + Vec2{side * face * 0.22f, -face * 0.2f};
      LookDef brow{.body = Darker(w.bark, 0.2f), .outline = ink, .outlineWidth = 3.f, .shadowAlpha = 0.35f, .bevel = 0.3f, .gloss = 0.f};
      PaintLit(c, c.Full(), [&](Vec2 p) { return sdf::Capsule(p, inner, outer, face * 0.045f); }, brow);
    }
    float halfWidth = face * 0.44f, top = face * 0.24f;
    // A parabola that is zero at both corners whatever the lift. The two lips therefore meet there
    // and part to 0.06 and 0.3 of the face below them in the middle, which makes a grin.
    auto lip = [&](float x, float lift) { return centre.y + top + lift * (1.f - std::pow(x / halfWidth, 2.f)); };
    auto mouth = [&](Vec2 p) {
      float x = p.x - centre.x;
      // Past the corners the two curves would cross over, so the distance to the nearer corner is
      // used instead.
      if (std::abs(x) > halfWidth) return sdf::Length(Vec2{std::abs(x) - halfWidth, p.y - lip(halfWidth, 0)});
      float upper = lip(x, face * 0.06f), lower = lip(x, face * 0.3f);
      // The larger value means both conditions must hold: below the upper lip and above the lower
      // one.
      return std::max(upper - p.y, p.y - lower);
    };
    c.FillSolid(c.Full(), [&](Vec2 p) { return mouth(p) - 5.f; }, Darker(w.bark, 0.45f));
    c.FillSolid(c.Full(), mouth, ParseColour("#2a0806"));
    const int teeth = 8;
    for (int i = 0; i < teeth; ++i) {
      // Eight equal slots across the mouth, each 0.11 of the face wide, filled in turn from the
      // upper and the lower lip so that the teeth interlock.
      float x0 = -halfWidth + 2 * halfWidth * i / teeth, x1 = x0 + 2 * halfWidth / teeth;
      bool upperRow = i % 2 == 0;
      float xm = 0.5f * (x0 + x1);
      float y0 = lip(x0, face * 0.06f), y1 = lip(x1, face * 0.06f), ym = lip(xm, face * 0.3f);
      std::vector<Vec2> tooth = upperRow
          ? std::vector<Vec2>{centre + Vec2{x0, y0 - centre.y}, centre + Vec2{x1, y1 - centre.y}, centre + Vec2{xm, lip(xm, face * 0.06f) + face * 0.1f - centre.y}}
          : std::vector<Vec2>{centre + Vec2{x0, lip(x0, face * 0.3f) - centre.y}, centre + Vec2{xm, ym - face * 0.09f - centre.y}, centre + Vec2{x1, lip(x1, face * 0.3f) - centre.y}};
      // Clipping to the mouth trims the straight tooth bases to the curved lip, and the added 1 px
      // keeps neighbours apart.
      c.Fill(c.Full(), [&](Vec2 p) { return sdf::Intersect(sdf::Polygon(p, tooth) + 1.f, mouth(p)); },
             [&](Vec2 p, float) { return Mix(w.paint, Darker(w.paint, 0.25f), (p.y - centre.y - top) / (face * 0.3f)); });
    }
  }
  if (w.style == "stone") {
    // A glowing rune circle.
    auto rune = [&](Vec2 p) {
      float ring = sdf::Ring(p, centre, face * 0.32f, face * 0.018f);
      std::vector<Vec2> star = sdf::StarPoints(centre, face * 0.3f, face * 0.12f, 5);
      float starLine = std::abs(sdf::Polygon(p, star)) - face * 0.014f;
      return sdf::Union(ring, starLine);
    };
    // The halo is 0.55 opaque on the line and drops to about 37% of that for each 7 px outwards.
    // It goes under the solid rune.
    c.PaintAtop(c.Full(), [&](Vec2 p) { return Alpha(w.glow, 0.55f * std::exp(-std::max(0.f, rune(p)) / 7.f)); });
    c.FillSolid(c.Full(), rune, Lighter(w.glow, 0.55f));
  }
  if (w.style == "royal") {
    // The star's inner radius of 0.15 is larger than the gem's 0.1, so the gem painted next stays
    // within the star.
    auto star = sdf::StarPoints(centre, face * 0.34f, face * 0.15f, 6);
    LookDef look{.body = w.metal, .outlineWidth = 3.f, .shadowAlpha = 0.4f, .bevel = 0.45f, .gloss = 0.3f, .top = centre.y - face * 0.34f, .bottom = centre.y + face * 0.34f};
    PaintLit(c, c.Full(), [&](Vec2 p) { return sdf::Polygon(p, star); }, look);
    LookDef gem{.body = w.accent, .outlineWidth = 2.5f, .shadowAlpha = 0.3f, .bevel = 0.5f, .gloss = 0.45f, .top = centre.y - face * 0.1f, .bottom = centre.y + face * 0.1f};
    PaintLit(c, c.Full(), [&](Vec2 p) { return sdf::Circle(p, centre, face * 0.1f); }, gem);
  }
}

void PaintRim(Canvas& c, const WheelDef& w, Vec2 centre, float radius, float face) {
  bool metalRim = w.style == "iron" || w.style == "spikes" || w.style == "royal";
  bool rockRim = w.style == "stone" || w.style == "lava";
  // This fills the full disc, the middle included. PaintWheel must paint the face afterwards to
  // cover it.
  c.Fill(c.Full(), [&](Vec2 p) { return sdf::Circle(p, centre, radius); }, [&](Vec2 p, float) {
    Vec2 q = p - centre;
    float r = sdf::Length(q);
    float angle = std::atan2(q.y, q.x);
    // 0 at the face and 1 at the outer edge. The lower bound of 1 px avoids dividing by zero when
    // the rim width is 0.
    float across = std::clamp((r - face) / std::max(1.f, radius - face), 0.f, 1.f);
    if (metalRim) return Metal(w.metal, across, angle);
    if (rockRim) return Scaled(w.bark, 0.8f + 0.4f * Fractal(w.seed + 41, q * 0.05f));
    if (w.style == "plank") {
      float grain = ValueNoise(w.seed + 42, {angle * 30.f, across * 3.f});
      return Mix(w.bark, Lighter(w.bark, 0.25f), grain * 0.6f + 0.3f * (1.f - std::abs(across * 2 - 1)));
    }
    // Bark: furrows running across the rim, broken up along their length.
    float wobble = Fractal(w.seed + 44, q * 0.02f, 2) * 3.f;
    // Taking the absolute value doubles the count, so there are 68 ridges round the wheel; wobble
    // and across bend them.
    float ridge = std::abs(std::sin(angle * 34.f + wobble + across * 1.5f));
    float broken = ValueNoise(w.seed + 43, {angle * 18.f, across * 4.f});
    float furrow = sdf::Smoothstep(0.5f, 0.95f, ridge) * sdf::Smoothstep(0.25f, 0.6f, broken);
    Color bark = Mix(Lighter(w.bark, 0.18f), w.bark, across);
    return Mix(bark, Darker(w.bark, 0.6f), furrow * 0.8f);
  });
  if (!metalRim && !rockRim) {
    // The pale sapwood band just inside the bark.
    c.PaintAtop(c.Full(), [&](Vec2 p) {
      float d = sdf::Length(p - centre) - face;
      float band = 1.f - sdf::Smoothstep(0.f, 4.f, std::abs(d + 2.f));
      return Alpha(Lighter(w.wood, 0.25f), band * 0.7f);
    });
  }
  if (metalRim) {
    int count = w.style == "royal" ? 8 : 16;
    for (int i = 0; i < count; ++i) {
      float a = 2 * kPi * i / count;
      Vec2 at = centre + sdf::FromAngle(a, (face + radius) * 0.5f);
      if (w.style == "royal") {
        Color gem = i % 2 ? w.accent : w.glow;
        LookDef look{.body = gem, .outlineWidth = 2.5f, .shadowAlpha = 0.35f, .bevel = 0.5f, .bevelWidth = 4.f, .gloss = 0.4f, .top = at.y - 12, .bottom = at.y + 12};
        float gr = (radius - face) * 0.42f;
        auto g = sdf::StarPoints(at, gr, gr, 4, a);
        PaintLit(c, c.Around(at, {gr, gr}, 8), [&](Vec2 p) { return sdf::Polygon(p, g); }, look);
      } else {
        Rivet(c, at, (radius - face) * 0.2f, Lighter(w.metal, 0.1f));
      }
    }
  }
}

// Called just when w.spikes is positive, since the angles below are divided by it. radius is where
// the tips end and body the edge of the disc.
void PaintSpikes(Canvas& c, const WheelDef& w, Vec2 centre, float radius, float body) {
  std::vector<sdf::PolygonShape> spikes;
  for (int i = 0; i < w.spikes; ++i) {
    float a = 2 * kPi * (i + 0.5f) / w.spikes;
    // A spike's base fills 55% of its slot and starts at 0.9 of the body, where the disc painted
    // later hides it.
    float half = kPi / w.spikes * 0.55f;
    spikes.emplace_back(std::vector<Vec2>{centre + sdf::FromAngle(a - half, body * 0.9f), centre + sdf::FromAngle(a, radius),
                                          centre + sdf::FromAngle(a + half, body * 0.9f)});
  }
  auto d = [&](Vec2 p) {
    float best = 1e9f;
    for (const auto& s : spikes) best = std::min(best, s(p));
    return best;
  };
  // Gradient, bevel and gloss are zero so that the two flat flank shades below are the only light
  // on the spikes.
  LookDef look{.body = w.metal, .outlineWidth = 3.f, .shadowAlpha = 0.f, .gradient = 0.f, .bevel = 0.f, .gloss = 0.f};
  PaintLitWith(c, c.Full(), d, look, [&](Vec2 p, float) {
    // Each spike is lit on one flank and shaded on the other.
    Vec2 q = p - centre;
    float a = std::atan2(q.y, q.x);
    // The signed angle to the nearest spike axis. With 8 spikes the axes lie at 22.5 degrees and
    // each 45 after; a point at 30 is 7.5 past its axis and takes the darker shade.
    float local = std::remainder(a - 2 * kPi * 0.5f / w.spikes, 2 * kPi / w.spikes);
    return Scaled(w.metal, local < 0 ? 1.2f : 0.75f);
  });
}

// Splits the finished wheel into wedges along jagged cracks from near its centre.
// Every pixel falls in exactly one wedge of a warped angle, so the pieces tile the wheel.
std::vector<Sprite> BurstPieces(const Canvas& wheel, const WheelDef& w, const std::string& name, Vec2 centre, float radius) {
  // Seeded from the wheel, so the same wheel breaks the same way on each run. The draws below come
  // in a fixed order, and adding one in between would change the cracks.
  Random random(w.seed + 77);
  Vec2 origin = centre + Vec2{random.Range(-0.08f, 0.08f), random.Range(-0.08f, 0.08f)} * radius;
  float turn = random.Range(0.f, 2 * kPi);
  std::vector<float> starts;
  // The jitter of 0.2 of a slot keeps the starts in order: with 4 pieces, wedges span between 54
  // and 126 degrees before warping.
  for (int i = 0; i < w.pieces; ++i) starts.push_back(turn + 2 * kPi * (i + random.Range(-0.2f, 0.2f)) / w.pieces);
  // Warped angle at p, and its radius; the zigzag is in pixels so it stays even along the crack.
  auto warped = [&](Vec2 p, float& r) {
    Vec2 q = p - origin;
    // The minimum of 1 px stops zig / r from blowing up at the origin.
    r = std::max(sdf::Length(q), 1.f);
    float slow = (Fractal(w.seed + 90, q / radius * 2.f, 2) - 0.5f) * 0.5f;
    float zig = (Tooth(r / 22.f + HashUnit(w.seed, 1, 1)) - 0.5f) * 9.f + (ValueNoise(w.seed + 91, {r / 9.f, 0.f}) - 0.5f) * 5.f;
    return std::atan2(q.y, q.x) + slow + zig / r;
  };
  // The warped angle and radius of every pixel, shared by all the pieces.
  const int width = wheel.Width(), height = wheel.Height();
  // Computed once up front, because the noise is costly and the loop below goes over the pixels
  // again for each piece.
  std::vector<float> angles(size_t(width) * height), radii(angles.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (wheel.At(x, y).a > 0.f) angles[size_t(y) * width + x] = warped({x + 0.5f, y + 0.5f}, radii[size_t(y) * width + x]);
  std::vector<Sprite> pieces;
  for (int i = 0; i < w.pieces; ++i) {
    // A piece is a full copy of the wheel's canvas with the rest blanked out, so pieces drawn at
    // one spot line up into the wheel again.
    Sprite piece{name + "_piece_" + std::to_string(i + 1), wheel, {0.5f, 0.5f}};
    float from = starts[i];
    // The last wedge runs to the first start plus a full turn, so the spans add up to exactly 2
    // pi.
    float span = i + 1 < w.pieces ? starts[i + 1] - from : starts[0] + 2 * kPi - from;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        Color& px = piece.image.At(x, y);
        if (px.a <= 0.f) continue;
        size_t at = size_t(y) * width + x;
        float r = radii[at];
        float rel = angles[at] - from;
        // Brings the angle into 0 to 2 pi whatever from is: -0.5 becomes about 5.78.
        rel -= std::floor(rel / (2 * kPi)) * 2 * kPi;
        // Signed distance to the nearer crack in pixels, positive inside the wedge and negative
        // outside; multiplying by r turns the angle into arc length.
        float edgePx = (rel <= span ? std::min(rel, span - rel) : -std::min(rel - span, 2 * kPi - rel)) * r;
        // Keep the wedge, a hair short of the crack, with a dark lip along it.
        float keep = std::clamp(edgePx - 0.6f, 0.f, 1.f);
        float lip = 1.f - 0.5f * (1.f - sdf::Smoothstep(1.f, 3.5f, edgePx));
        // Colour is scaled by keep together with alpha, which fits premultiplied pixels; lip
        // darkens the colour alone.
        px = {px.r * keep * lip, px.g * keep * lip, px.b * keep * lip, px.a * keep};
      }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace

std::vector<Sprite> PaintWheel(const Params& p, const PaintContext& ctx) {
  Sprite sprite = NewSprite(p, {512, 512});
  Canvas& c = sprite.image;
  WheelDef w = ReadDef(p, ctx.seed);
  Vec2 centre = c.Centre();
  // A 512 px canvas gives a radius of 252, leaving 1 px beyond the 3 px outline. With spikes the
  // disc shrinks to 80% and the tips reach the full radius.
  float radius = std::min(c.Width(), c.Height()) * 0.5f - 4.f;
  float body = w.spikes > 0 ? radius * 0.8f : radius;
  float face = body * (1.f - w.rimWidth);
  const Color outline{0.13f, 0.07f, 0.04f, 1};

  // The order matters from here on, as later layers cover earlier ones: spikes, outline disc, rim,
  // face, decoration, then light.
  if (w.spikes > 0) PaintSpikes(c, w, centre, radius, body);
  c.FillSolid(c.Full(), [&](Vec2 q) { return sdf::Circle(q, centre, body + 3.f); }, outline);
  PaintRim(c, w, centre, body, face);
  // A thin dark line where the face meets the rim.
  c.FillSolid(c.Full(), [&](Vec2 q) { return sdf::Circle(q, centre, face + 1.5f); }, Alpha(outline, 0.6f));
  c.Fill(c.Full(), [&](Vec2 q) { return sdf::Circle(q, centre, face); }, [&](Vec2 q, float d) {
    // The pixel is converted to face radii, the unit the texture functions expect.
    Color col = FaceColour(w, (q - centre) / face, face);
    // The face dips under the rim: darker at its edge.
    float inner = 1.f - sdf::Smoothstep(0.f, 14.f, -d);
    return Darker(col, inner * 0.35f);
  });
  PaintFaceDecor(c, w, centre, face);
  // Light from the top left over the whole wheel.
  c.PaintAtop(c.Full(), [&](Vec2 q) {
    Vec2 v = (q - centre) / radius;
    if (sdf::Length(v) > 1.f) return Color::Clear();
    // Positive towards the top left and negative towards the bottom right. At the edge it reaches
    // about 0.71, giving white at 0.11 or black at 0.14.
    float k = -(v.x + v.y) * 0.5f;
    return k > 0 ? Color{1, 1, 1, 0.16f * k} : Color{0, 0, 0, -0.2f * k};
  });
  std::vector<Sprite> out;
  // A copy, not a move: c refers to this sprite's image, and BurstPieces still needs both it and
  // the name.
  out.push_back(sprite);
  // Must come after the light pass, since the pieces are cut from the finished pixels. The whole
  // wheel stays first in the result, followed by its pieces.
  std::vector<Sprite> pieces = BurstPieces(c, w, sprite.name, centre, radius);
  for (auto& piece : pieces) out.push_back(std::move(piece));
  return out;
}

}  // namespace assets
