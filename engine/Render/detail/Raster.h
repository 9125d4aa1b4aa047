#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Render/Image.h"

namespace engine::detail {

// How much of the frame a row of texels hides.
enum class Coverage : std::uint8_t { Clear, Opaque, Mixed };

// A texture for the rasterizer: pixels as 0xAARRGGBB words.
struct Texture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::vector<Coverage> rows;  // per texel row: unturned spans skip or copy
  bool opaque = true;  // no texel with alpha below 255

  // Level 0 is the image itself; level n averages squares of 2^n texels (the
  // colour weighted by alpha, so clear texels do not darken edges), for
  // drawing the image 2^n times smaller without dropping texels.
  static Texture FromImage(const Image& image, int level = 0);
  // The level whose texels come closest to one per frame pixel when
  // `texelsPerPixel` texels of level 0 fall on each pixel (0 up close).
  static int LevelFor(float texelsPerPixel, const Image& image);
};

// A polygon corner in frame pixels with its texture position in texels.
struct RasterVertex {
  float x = 0.f, y = 0.f;
  float u = 0.f, v = 0.f;
};

// The software frame: opaque 0xAARRGGBB pixels, rows from the top. Polygons
// are filled where pixel centres fall inside them, textures sampled at the
// nearest texel (clamped to `region`), and blended by alpha after the tint.
//
// Drawing is recorded and done when the frame is read (Finish, Pixels,
// ToImage), in horizontal bands on a few threads: rows do not depend on each
// other, so every pixel sees the same operations in the same order as when
// drawn at once. A texture must stay alive until the frame is finished.
class Raster {
 public:
  Raster(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::uint32_t* Pixels();

  // The whole frame, whatever the clip; drops what is pending.
  void Clear(Color8 color);
  void SetClip(int x0, int y0, int x1, int y1);
  // A convex polygon of 3 or 4 corners whose texture mapping is affine (a
  // triangle, or a quad that is a parallelogram). Null texture: plain tint.
  void FillConvex(const RasterVertex* corners, int count, const Texture* texture, Color tint,
                  const Rect& region);
  // Draws what is pending.
  void Finish();
  Image ToImage();

 private:
  struct Polygon {
    RasterVertex corners[4];
    int count;
    const Texture* texture;
    Color tint;
    Rect region;
    int clipX0, clipY0, clipX1, clipY1;
  };
  // Whether the polygon replaces every pixel of the frame.
  bool Hides(const Polygon& polygon) const;
  void DrawBand(int top, int bottom);
  void Fill(const Polygon& polygon, int top, int bottom);

  int width_;
  int height_;
  int threads_;
  std::vector<std::uint32_t> pixels_;
  int clipX0_ = 0, clipY0_ = 0, clipX1_, clipY1_;
  std::optional<std::uint32_t> pendingClear_;
  std::vector<Polygon> pending_;
};

}  // namespace engine::detail
