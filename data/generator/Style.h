#pragma once
// The casual look shared by every painter: a soft drop shadow, a dark outline,
// a body lit from the top left with a rim bevel, and a gloss on the upper part.
#include "data/generator/Painters.h"
#include "data/generator/Sdf.h"

namespace assets {

struct LookDef {
  Color body{1, 1, 1, 1};
  Color outline{0.12f, 0.08f, 0.06f, 1};
  float outlineWidth = 3.f;
  float shadowAlpha = 0.28f;
  Vec2 shadowOffset{0.f, 4.f};
  float shadowBlur = 4.f;
  float gradient = 0.18f;  // lighter top, darker bottom
  float bevel = 0.25f;     // rim light and shade strength
  float bevelWidth = 6.f;
  float gloss = 0.22f;     // white sheen over the upper part
  float top = 0.f, bottom = 0.f;  // vertical extent of the shape in pixels; the canvas when unset
};

// Outward normal of a distance field, by central differences.
template <class D>
Vec2 Normal(D&& d, Vec2 p) {
  float e = 0.75f;
  Vec2 n{d(p + Vec2{e, 0}) - d(p - Vec2{e, 0}), d(p + Vec2{0, e}) - d(p - Vec2{0, e})};
  return n.Normalized();
}

// The light falling on a point of the rim: + on the top-left, - on the bottom-right.
template <class D>
float RimLight(D&& d, Vec2 p, float distance, float width) {
  float rim = 1.f - sdf::Smoothstep(0.f, width, -distance);
  if (rim <= 0.f) return 0.f;
  Vec2 n = Normal(d, p);
  return rim * (-(n.x * 0.6f + n.y * 0.8f));
}

template <class D>
void PaintShadow(Canvas& c, PixelRect r, D&& d, const LookDef& look) {
  if (look.shadowAlpha <= 0.f) return;
  c.Paint(r, [&](Vec2 p) {
    float dist = d(p - look.shadowOffset);
    float a = 1.f - sdf::Smoothstep(-look.shadowBlur, look.shadowBlur, dist);
    return Color{0, 0, 0, look.shadowAlpha * a};
  });
}

template <class D, class Body>
void PaintLitWith(Canvas& c, PixelRect r, D&& d, const LookDef& look, Body&& body) {
  PaintShadow(c, r, d, look);
  if (look.outlineWidth > 0.f)
    c.FillSolid(r, [&](Vec2 p) { return d(p) - look.outlineWidth; }, look.outline);
  float top = look.bottom > look.top ? look.top : 0.f;
  float span = look.bottom > look.top ? look.bottom - look.top : float(c.Height());
  c.Fill(r, d, [&](Vec2 p, float dist) {
    Color base = body(p, dist);
    float v = (p.y - top) / span;
    Color col = Scaled(base, 1.f + look.gradient * (0.5f - v) * 2.f);
    float light = RimLight(d, p, dist, look.bevelWidth) * look.bevel;
    col = light > 0 ? Lighter(col, light) : Darker(col, -light);
    if (v < 0.45f && dist < -look.bevelWidth * 0.5f) col = Lighter(col, look.gloss * (1.f - v / 0.45f));
    return Color{std::min(col.r, 1.f), std::min(col.g, 1.f), std::min(col.b, 1.f), base.a};
  });
}

template <class D>
void PaintLit(Canvas& c, PixelRect r, D&& d, const LookDef& look) {
  PaintLitWith(c, r, d, look, [&](Vec2, float) { return look.body; });
}

}  // namespace assets
