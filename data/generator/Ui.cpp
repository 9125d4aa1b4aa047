// Interface pieces: buttons, panels, frames, bars, toggles, dots, banners, badges.
#include "data/generator/Noise.h"
#include "data/generator/Painters.h"
#include "data/generator/Sdf.h"
#include "data/generator/Style.h"

#include <cmath>

namespace assets {

using sdf::kPi;

namespace {

// The shape of a button face within a box, for the three button shapes.
float ButtonShape(const std::string& shape, Vec2 q, Vec2 centre, Vec2 half, float radius) {
  // Taking the shorter half keeps the circle inside a box that is not square.
  if (shape == "round") return sdf::Circle(q, centre, std::min(half.x, half.y));
  if (shape == "pill") return sdf::Box(q, centre, half, std::min(half.x, half.y));
  return sdf::Box(q, centre, half, radius);
}

// Works in pixels, with boards lying across the image. Noise and hashes are keyed by board number,
// so neighbouring boards differ in tone and grain while one seed repeats the same wood.
Color WoodBoards(Vec2 q, Color wood, std::uint32_t seed, float boardHeight) {
  int board = int(std::floor(q.y / boardHeight));
  float inBoard = q.y / boardHeight - board;
  // The noise changes more slowly along x than along y, which stretches the grain along the board.
  float warp = ValueNoise(seed + board, {q.x * 0.004f, q.y * 0.02f}) * 6.f;
  float lines = 0.5f + 0.5f * std::sin(q.y * 0.35f + warp + q.x * 0.003f);
  Color c = Scaled(wood, 0.92f + 0.16f * HashUnit(seed, board, 0) + 0.1f * lines);
  // Distance in pixels to the nearer board edge: full darkness up to 1 px, gone by 3 px, so the
  // seam keeps its width whatever the board height.
  float seam = std::min(inBoard, 1.f - inBoard) * boardHeight;
  return Darker(c, 0.45f * (1.f - sdf::Smoothstep(1.f, 3.f, seam)));
}

}  // namespace

std::vector<Sprite> PaintButton(const Params& p, const PaintContext&) {
  Sprite sprite = NewSprite(p, {360, 140});
  Canvas& c = sprite.image;
  std::string shape = p.Text("shape", "rect");
  Color colour = p.Colour("color", ParseColour("#5cc84a"));
  float depth = p.Number("depth", c.Height() * 0.08f);
  // The face is shortened by the depth so its side fits below. On a 360 by 140 canvas depth is
  // 11.2 and half.y 58.4: the face runs from y = 5 to 121.8 and the side ends at 133, leaving 7 px
  // for the 3 px outline.
  Vec2 half{c.Width() * 0.5f - 6.f, (c.Height() - depth) * 0.5f - 6.f};
  Vec2 centre{c.Width() * 0.5f, half.y + 5.f};
  float radius = p.Number("radius", std::min(half.x, half.y) * 0.55f);
  auto face = [&](Vec2 q) { return ButtonShape(shape, q, centre, half, radius); };
  auto base = [&](Vec2 q) { return ButtonShape(shape, q, centre + Vec2{0, depth}, half, radius); };
  Color outline = Darker(colour, 0.65f);
  // The button's side, seen below its face.
  c.FillSolid(c.Full(), [&](Vec2 q) { return std::min(face(q), base(q)) - 3.f; }, outline);
  c.FillSolid(c.Full(), base, Darker(colour, 0.35f));
  // Outline and shadow are switched off here, because PaintLit would otherwise draw them over the
  // side already painted.
  LookDef look{.body = colour, .outline = outline, .outlineWidth = 0.f, .shadowAlpha = 0.f, .gradient = 0.2f,
               .bevel = 0.3f, .bevelWidth = 7.f, .gloss = 0.f, .top = centre.y - half.y, .bottom = centre.y + half.y};
  PaintLit(c, c.Full(), face, look);
  // A gloss strip across the upper face.
  Vec2 glossHalf{half.x - half.y * 0.35f, half.y * 0.32f};
  Vec2 glossCentre = centre - Vec2{0, half.y * 0.45f};
  // Adding 4 to the face distance holds the gloss at least 4 px inside the edge. A round button
  // borrows the pill shape, as a circle would not give a strip. Opacity runs from 0.43 at the
  // strip's top to 0.05 at its bottom.
  c.Fill(c.Full(), [&](Vec2 q) { return sdf::Intersect(ButtonShape(shape == "round" ? "pill" : shape, q, glossCentre, glossHalf, glossHalf.y), face(q) + 4.f); },
         [&](Vec2 q, float) { return Color{1, 1, 1, 0.38f * (1.f - (q.y - (glossCentre.y - glossHalf.y)) / (2 * glossHalf.y)) + 0.05f}; });
  return {sprite};
}

std::vector<Sprite> PaintPanel(const Params& p, const PaintContext& ctx) {
  Sprite sprite = NewSprite(p, {880, 1000});
  Canvas& c = sprite.image;
  Color body = p.Colour("color", ParseColour("#fff4dc"));
  Color border = p.Colour("border", ParseColour("#7a4a24"));
  Color inner = p.Colour("inner", Color::Clear());
  float borderWidth = p.Number("borderWidth", 14.f);
  float radius = p.Number("radius", 44.f);
  float shadow = p.Number("shadow", 0.3f);
  std::string texture = p.Text("texture", "none");
  // A shadow needs room below, so the panel moves up and shrinks. At 1000 px high it spans 6 to
  // 986 with a shadow, and 6 to 994 without.
  Vec2 centre = c.Centre() - Vec2{0, shadow > 0 ? 4.f : 0.f};
  Vec2 half = c.Size() * 0.5f - Vec2{6, shadow > 0 ? 10.f : 6.f};
  auto outer = [&](Vec2 q) { return sdf::Box(q, centre, half, radius); };
  // The corner radius shrinks by the border width so both curves share a centre and the frame
  // stays equally wide round the corner: 44 - 14 = 30.
  auto face = [&](Vec2 q) { return sdf::Box(q, centre, half - Vec2{borderWidth, borderWidth}, std::max(4.f, radius - borderWidth)); };
  // PaintLit fills the outline colour under the whole body, so a see-through border drops it to
  // keep it from showing through.
  LookDef frame{.body = border, .outline = Darker(border, 0.6f), .outlineWidth = border.a < 1 ? 0.f : 3.f,
                .shadowAlpha = shadow, .shadowOffset = {0, 8}, .shadowBlur = 8.f, .gradient = 0.1f,
                .bevel = 0.3f, .bevelWidth = borderWidth * 0.6f, .gloss = 0.f, .top = centre.y - half.y, .bottom = centre.y + half.y};
  PaintLit(c, c.Full(), outer, frame);
  c.Fill(c.Full(), face, [&](Vec2 q, float dist) {
    Color col = texture == "wood" ? WoodBoards(q, body, ctx.seed, 64.f) : body;
    // The face sits below the frame: shade along its top edge.
    float under = 1.f - sdf::Smoothstep(0.f, 18.f, -dist);
    // The edge shading weakens from full strength at the top to 40% at the bottom, as if light
    // came from above: the darkening goes from 0.22 to about 0.09.
    float topShade = 1.f - 0.6f * sdf::Smoothstep(centre.y - half.y, centre.y + half.y, q.y);
    return Darker(col, under * 0.22f * topShade);
  });
  // The inner well is optional; its default colour is clear, which skips this block.
  if (inner.a > 0.f) {
    float inset = p.Number("inset", 40.f);
    float headerSpace = p.Number("header", 0.f);
    // Moving the centre down by half the header and cutting the half height by the same amount
    // lowers the top edge alone: a header of 100 moves the top 100 px and leaves the bottom in
    // place.
    Vec2 ic = centre + Vec2{0, headerSpace * 0.5f};
    Vec2 ih = half - Vec2{borderWidth + inset, borderWidth + inset + headerSpace * 0.5f};
    c.Fill(c.Full(), [&](Vec2 q) { return sdf::Box(q, ic, ih, std::max(4.f, radius - borderWidth - inset * 0.5f)); },
           [&](Vec2 q, float dist) {
             float topShade = 1.f - 0.7f * sdf::Smoothstep(ic.y - ih.y, ic.y + ih.y, q.y);
             return Darker(inner, (1.f - sdf::Smoothstep(0.f, 10.f, -dist)) * 0.3f * topShade);
           });
  }
  return {sprite};
}

std::vector<Sprite> PaintFrame(const Params& p, const PaintContext&) {
  Sprite sprite = NewSprite(p, {200, 240});
  Canvas& c = sprite.image;
  Color colour = p.Colour("color", ParseColour("#ffd23a"));
  float width = p.Number("width", 8.f);
  float radius = p.Number("radius", 28.f);
  float glow = p.Number("glow", 10.f);
  // This is the middle line of the ring, not its outside. With width 8 and glow 10 it sits 18 px
  // in, so the ring's edge is 14 px from the border and the glow has room to fade.
  Vec2 half = c.Size() * 0.5f - Vec2{glow + width, glow + width};
  // The absolute value turns the filled box into a band on both sides of its edge, which leaves
  // the middle of the frame open.
  auto ring = [&](Vec2 q) { return std::abs(sdf::Box(q, c.Centre(), half, radius)) - width * 0.5f; };
  c.Paint(c.Full(), [&](Vec2 q) {
    float d = std::max(0.f, ring(q));
    // The exponential alone would still be about 0.065 opaque at a distance of 10 px with glow 10;
    // the second factor brings it to zero there, so no hard edge shows.
    return Alpha(colour, 0.6f * std::exp(-d / (glow * 0.45f)) * (1.f - sdf::Smoothstep(glow * 0.6f, glow, d)));
  });
  c.FillSolid(c.Full(), [&](Vec2 q) { return ring(q) - 2.f; }, Darker(colour, 0.5f));
  c.Fill(c.Full(), ring, [&](Vec2 q, float) { return q.y < c.Centre().y ? Lighter(colour, 0.35f) : colour; });
  return {sprite};
}

std::vector<Sprite> PaintBar(const Params& p, const PaintContext&) {
  Sprite sprite = NewSprite(p, {720, 56});
  Canvas& c = sprite.image;
  bool fill = p.Text("part", "back") == "fill";
  Color colour = p.Colour("color", fill ? ParseColour("#ffb321") : ParseColour("#3a2414"));
  Vec2 half = c.Size() * 0.5f - Vec2{3, 3};
  // The fill is 6 px smaller per side than the back. The back's groove starts 3 px inside its
  // edge, so a fill laid over it on an equal canvas keeps a 3 px gap.
  if (fill) half -= Vec2{6, 6};
  auto d = [&](Vec2 q) { return sdf::Box(q, c.Centre(), half, half.y); };
  if (!fill) {
    c.FillSolid(c.Full(), [&](Vec2 q) { return d(q); }, Darker(colour, 0.5f));
    c.Fill(c.Full(), [&](Vec2 q) { return d(q) + 3.f; }, [&](Vec2 q, float) {
      // Inset: darkest just under the top edge.
      float v = (q.y - (c.Centre().y - half.y)) / (2 * half.y);
      return Scaled(colour, 0.7f + 0.4f * v);
    });
    return {sprite};
  }
  c.Fill(c.Full(), d, [&](Vec2 q, float dist) {
    float v = (q.y - (c.Centre().y - half.y)) / (2 * half.y);
    Color col = Scaled(colour, 1.15f - 0.35f * v);
    // Slanted stripes repeat every 36 px with 14 px lit. The 1000 keeps the argument positive,
    // because fmod returns a negative remainder for a negative input and that would pass the test
    // everywhere.
    float stripe = std::fmod(q.x + q.y * 1.2f + 1000.f, 36.f) < 14.f ? 0.1f : 0.f;
    col = Lighter(col, stripe);
    if (v < 0.4f && dist < -3.f) col = Lighter(col, 0.35f * (1.f - v / 0.4f));
    return Color{std::min(col.r, 1.f), std::min(col.g, 1.f), std::min(col.b, 1.f), 1.f};
  });
  // Covers distances from -2 to 0, a 2 px line just inside the edge. It comes last so that stripes
  // and gloss do not run over it.
  c.FillSolid(c.Full(), [&](Vec2 q) { return std::abs(d(q) + 1.f) - 1.f; }, Alpha(Darker(colour, 0.5f), 0.8f));
  return {sprite};
}

std::vector<Sprite> PaintToggle(const Params& p, const PaintContext&) {
  Sprite sprite = NewSprite(p, {160, 84});
  Canvas& c = sprite.image;
  bool on = p.Text("state", "on") == "on";
  Color colour = p.Colour("color", on ? ParseColour("#5cc84a") : ParseColour("#9a9aa6"));
  Vec2 half = c.Size() * 0.5f - Vec2{6, 8};
  Vec2 centre = c.Centre() - Vec2{0, 2};
  // Negative gradient and bevel turn the lighting over: darker at the top, lighter at the bottom,
  // so the track looks sunken while the knob looks raised.
  LookDef track{.body = colour, .outline = Darker(colour, 0.6f), .outlineWidth = 3.f, .shadowOffset = {0, 3},
                .gradient = -0.15f, .bevel = -0.3f, .gloss = 0.f, .top = centre.y - half.y, .bottom = centre.y + half.y};
  PaintLit(c, c.Full(), [&](Vec2 q) { return sdf::Box(q, centre, half, half.y); }, track);
  float knobRadius = half.y - 5.f;
  // The knob sits on the centre of the rounded end. On a 160 by 84 canvas that is 40 px left or
  // right of the middle, and a radius of 29 in a track of half height 34 leaves 5 px around it.
  Vec2 knob = centre + Vec2{(on ? 1.f : -1.f) * (half.x - half.y), 0};
  LookDef look{.body = ParseColour("#fbfbfb"), .outline = ParseColour("#6c6c78"), .outlineWidth = 2.f,
               .shadowOffset = {0, 3}, .bevel = 0.3f, .gloss = 0.2f, .top = knob.y - knobRadius, .bottom = knob.y + knobRadius};
  PaintLit(c, c.Full(), [&](Vec2 q) { return sdf::Circle(q, knob, knobRadius); }, look);
  return {sprite};
}

std::vector<Sprite> PaintDot(const Params& p, const PaintContext&) {
  Sprite sprite = NewSprite(p, {32, 32});
  Canvas& c = sprite.image;
  Color colour = p.Colour("color", Color::White());
  float r = c.Width() * 0.5f - 3.f;
  LookDef look{.body = colour, .outline = Alpha(Darker(colour, 0.6f), colour.a), .outlineWidth = 2.f, .shadowAlpha = 0.2f,
               .shadowOffset = {0, 2}, .shadowBlur = 2.f, .bevel = 0.3f, .bevelWidth = 4.f, .gloss = 0.3f,
               .top = c.Centre().y - r, .bottom = c.Centre().y + r};
  // The circle is 2 px smaller than r so that the 2 px outline ends at r: on a 32 px canvas, 11
  // plus 2 gives 13, with 3 px left for the shadow.
  PaintLit(c, c.Full(), [&](Vec2 q) { return sdf::Circle(q, c.Centre(), r - 2.f); }, look);
  return {sprite};
}

std::vector<Sprite> PaintBanner(const Params& p, const PaintContext&) {
  Sprite sprite = NewSprite(p, {900, 220});
  Canvas& c = sprite.image;
  Color colour = p.Colour("color", ParseColour("#d8352a"));
  Color trim = p.Colour("trim", ParseColour("#ffd23a"));
  float w = float(c.Width()), h = float(c.Height());
  Vec2 centre{w * 0.5f, h * 0.45f};
  Vec2 half{w * 0.36f, h * 0.26f};
  // Tails behind each end, with a notch cut into them.
  auto tail = [&](Vec2 q, float side) {
    // A tail starts 20 px inside the end of the body, which is painted later and hides the join,
    // and stops 6 px short of the canvas edge.
    float x0 = centre.x + side * (half.x - 20.f), x1 = centre.x + side * (w * 0.5f - 6.f);
    float y0 = centre.y - half.y * 0.45f, y1 = centre.y + half.y * 1.35f;
    // The third point is pulled back towards the middle by 0.16 of the height, cutting the
    // swallowtail notch; side mirrors it for the other end.
    std::vector<Vec2> poly = {{x0, y0}, {x1, y0}, {x1 - side * h * 0.16f, (y0 + y1) * 0.5f}, {x1, y1}, {x0, y1}};
    return sdf::Polygon(q, poly);
  };
  auto tails = [&](Vec2 q) { return std::min(tail(q, -1.f), tail(q, 1.f)); };
  LookDef back{.body = Darker(colour, 0.3f), .outline = Darker(colour, 0.7f), .outlineWidth = 4.f, .shadowAlpha = 0.3f,
               .shadowOffset = {0, 6}, .gradient = 0.1f, .bevel = 0.2f, .gloss = 0.f, .top = centre.y - half.y, .bottom = centre.y + half.y * 1.35f};
  PaintLit(c, c.Full(), tails, back);
  auto body = [&](Vec2 q) {
    // bend is 0 in the middle and 1 or -1 at the ends. Squaring it lifts both ends alike, by 13.2
    // px on a 220 px canvas, so the banner sags in the middle.
    float bend = (q.x - centre.x) / half.x;
    return sdf::Box(q - Vec2{0, -bend * bend * h * 0.06f}, centre, half, 14.f);
  };
  LookDef front{.body = colour, .outline = Darker(colour, 0.7f), .outlineWidth = 4.f, .shadowAlpha = 0.3f,
                .shadowOffset = {0, 6}, .gradient = 0.25f, .bevel = 0.3f, .bevelWidth = 8.f, .gloss = 0.15f,
                .top = centre.y - half.y, .bottom = centre.y + half.y};
  PaintLit(c, c.Full(), body, front);
  // Stitched trim just inside the edge.
  c.FillSolid(c.Full(), [&](Vec2 q) {
    // Must use the same curve as body above, or the stitching would drift away from the banner's
    // edge.
    float bend = (q.x - centre.x) / half.x;
    float ring = std::abs(sdf::Box(q - Vec2{0, -bend * bend * h * 0.06f}, centre, half - Vec2{14, 14}, 8.f)) - 2.5f;
    // Adding 10 to the distance moves a point outside the line, which opens a gap: 12 px of stitch
    // in each 22 px. The 2000 keeps fmod's argument positive.
    float dash = std::fmod(q.x + q.y + 2000.f, 22.f) < 12.f ? 0.f : 10.f;
    return ring + dash;
  }, Alpha(trim, 0.9f));
  return {sprite};
}

std::vector<Sprite> PaintBadge(const Params& p, const PaintContext&) {
  Sprite sprite = NewSprite(p, {200, 200});
  Canvas& c = sprite.image;
  Color colour = p.Colour("color", ParseColour("#ffc21f"));
  Color ring = p.Colour("ring", ParseColour("#e2452a"));
  int points = p.Integer("points", 16);
  float r = c.Width() * 0.5f - 8.f;
  // The points are built once here, because the shape function below runs for many pixels.
  auto burst = sdf::StarPoints(c.Centre(), r, r * 0.84f, points);
  LookDef look{.body = colour, .outline = Darker(colour, 0.6f), .outlineWidth = 3.f, .bevel = 0.3f, .gloss = 0.2f,
               .top = c.Centre().y - r, .bottom = c.Centre().y + r};
  // Adding 2 shrinks the burst by 2 px, which leaves room for the outline drawn outside the shape.
  PaintLit(c, c.Full(), [&](Vec2 q) { return sdf::Polygon(q, burst) + 2.f; }, look);
  LookDef inner{.body = ring, .outline = Darker(ring, 0.6f), .outlineWidth = 3.f, .shadowAlpha = 0.f, .bevel = 0.35f,
                .gloss = 0.25f, .top = c.Centre().y - r * 0.7f, .bottom = c.Centre().y + r * 0.7f};
  // At 0.68 of r the disc stays inside the burst's notches at 0.84, so a band of the burst colour
  // shows all round.
  PaintLit(c, c.Full(), [&](Vec2 q) { return sdf::Circle(q, c.Centre(), r * 0.68f); }, inner);
  return {sprite};
}

}  // namespace assets
