#pragma once
#include <array>
#include <memory>
#include <span>
#include <string_view>

#include "engine/Render/RenderTypes.h"
#include "engine/Render/Sprite.h"

namespace engine {

enum class FontFace { Regular, Bold, Mono };

struct TextStyle {
  FontFace face = FontFace::Regular;
  float size = 40.f;  // pixel height of the font
  Color color = Color::White();
};

// Which edge a partly filled quad keeps (a loading bar fills from the left).
enum class FillOrigin { Left, Right, Top, Bottom };

// A screen-space quad; a quad without a sprite is a plain coloured rectangle.
struct QuadDef {
  Rect dest;
  const Sprite* sprite = nullptr;
  Color color = Color::White();  // multiplies the sprite, alpha included
  Flip flip = Flip::None;
  Rect uv{0.f, 0.f, 1.f, 1.f};  // the part of the sprite, normalised, origin at its top left
  float fill = 1.f;             // 0..1 of the quad kept, from `fillOrigin`
  FillOrigin fillOrigin = FillOrigin::Left;
  float rotation = 0.f;  // degrees counter-clockwise about the centre of `dest`
};

// A corner of a painted triangle: where it goes on screen and which point of
// the sprite it shows (normalised, origin at the sprite's top left).
struct PaintVertex {
  Vec2 position;
  Vec2 uv;
};

namespace detail {
class PainterBackend;
}

// Draws in screen pixels of the reference resolution (origin at the top left,
// y down), the same pixels that Input reports. The RenderSystem hands one to
// every renderer and screen pass while it draws a frame; do not keep it.
class Painter {
 public:
  explicit Painter(detail::PainterBackend& backend) : backend_(backend) {}

  int Width() const;
  int Height() const;

  void DrawQuad(const QuadDef& quad);
  void FillRect(Rect rect, Color color);
  // A sprite (or a plain colour when null) stretched over four screen corners
  // given in the order top-left, top-right, bottom-right, bottom-left of the sprite.
  void DrawCorners(const Sprite* sprite, const std::array<Vec2, 4>& corners, Color color, Flip flip = Flip::None,
                   Rect uv = {0.f, 0.f, 1.f, 1.f});

  // Triangles, three vertices each, of a sprite (or a plain colour when null);
  // for shapes a quad cannot make, such as a radially filled image.
  void DrawTriangles(const Sprite* sprite, std::span<const PaintVertex> vertices, Color color);

  // Limits drawing to `rect` intersected with the current clip until the matching PopClip.
  void PushClip(Rect rect);
  void PopClip();
  Rect CurrentClip() const;

  // Text is one line of UTF-8 drawn with its top left at `topLeft`; layout
  // (wrapping, alignment, rich text) is the caller's.
  Vec2 MeasureText(std::string_view utf8, const TextStyle& style);
  float LineHeight(const TextStyle& style);
  void DrawText(std::string_view utf8, Vec2 topLeft, const TextStyle& style);

 private:
  detail::PainterBackend& backend_;
};

}  // namespace engine
