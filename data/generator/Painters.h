#pragma once
// One painter per kind of sprite; the art table names the kind of each entry.
#include "data/generator/Canvas.h"
#include "data/generator/Params.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace assets {

struct Sprite {
  std::string name;
  Canvas image;
  Vec2 pivot{0.5f, 0.5f};  // normalised, from the bottom-left corner
};

// What a painter may use besides its own entry.
struct PaintContext {
  std::uint32_t seed = 0;  // per sprite, from the table seed and the sprite's name
  // Sprites painted earlier in the table, by name (for composed sprites).
  std::function<const Canvas&(const std::string&)> earlier;
};

// Paints the entry's sprite and any companions (a wheel's burst pieces).
using Painter = std::vector<Sprite> (*)(const Params&, const PaintContext&);
const std::map<std::string, Painter>& Painters();

// Painters, grouped by the file that holds them.
std::vector<Sprite> PaintWheel(const Params&, const PaintContext&);
std::vector<Sprite> PaintKnife(const Params&, const PaintContext&);
std::vector<Sprite> PaintKnifeIcon(const Params&, const PaintContext&);
std::vector<Sprite> PaintApple(const Params&, const PaintContext&);
std::vector<Sprite> PaintAppleHalf(const Params&, const PaintContext&);
std::vector<Sprite> PaintWoodChip(const Params&, const PaintContext&);
std::vector<Sprite> PaintGradient(const Params&, const PaintContext&);
std::vector<Sprite> PaintGlow(const Params&, const PaintContext&);
std::vector<Sprite> PaintRays(const Params&, const PaintContext&);
std::vector<Sprite> PaintSpark(const Params&, const PaintContext&);
std::vector<Sprite> PaintPuff(const Params&, const PaintContext&);
std::vector<Sprite> PaintDrop(const Params&, const PaintContext&);
std::vector<Sprite> PaintSolid(const Params&, const PaintContext&);
std::vector<Sprite> PaintButton(const Params&, const PaintContext&);
std::vector<Sprite> PaintPanel(const Params&, const PaintContext&);
std::vector<Sprite> PaintFrame(const Params&, const PaintContext&);
std::vector<Sprite> PaintBar(const Params&, const PaintContext&);
std::vector<Sprite> PaintToggle(const Params&, const PaintContext&);
std::vector<Sprite> PaintDot(const Params&, const PaintContext&);
std::vector<Sprite> PaintBanner(const Params&, const PaintContext&);
std::vector<Sprite> PaintBadge(const Params&, const PaintContext&);
std::vector<Sprite> PaintIcon(const Params&, const PaintContext&);
std::vector<Sprite> PaintCoin(const Params&, const PaintContext&);
std::vector<Sprite> PaintDiamond(const Params&, const PaintContext&);
std::vector<Sprite> PaintCompose(const Params&, const PaintContext&);

// A sprite of the entry's "size" (default `fallback`) and "pivot".
Sprite NewSprite(const Params& p, Vec2 fallback);

// Colour helpers shared by the painters.
inline Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Color Mix(Color a, Color b, float t) { return engine::Lerp(a, b, std::clamp(t, 0.f, 1.f)); }
inline Color Lighter(Color c, float t) { return Mix(c, Color{1, 1, 1, c.a}, t); }
inline Color Darker(Color c, float t) { return Mix(c, Color{0, 0, 0, c.a}, t); }
inline Color Alpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

}  // namespace assets
