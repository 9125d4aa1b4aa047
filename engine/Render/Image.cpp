/*
 * Stores pixels as rows of four bytes in RGBA order and moves them to and from image files through
 * SDL surfaces. Load and SavePng throw on failure, while pixel access and fills clip to the image.
 * ImageFromSurface brings other surface formats into this layout.
 */
#include "engine/Render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/Render/detail/SdlHandles.h"

namespace engine {

// Negative sizes become zero, giving an empty image.
Image::Image(int width, int height, Color8 fill) : width_(std::max(0, width)), height_(std::max(0, height)) {
  // The new pixels are zero already: clear black needs no fill.
  pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4);
  if (fill.r || fill.g || fill.b || fill.a) FillRect(0, 0, width_, height_, fill);
}

Image Image::Load(const std::filesystem::path& file) {
  // Once, before any background thread decodes: SDL_image counts its users unguarded.
  static const int pngReady = IMG_Init(IMG_INIT_PNG);
  (void)pngReady;
  detail::SurfacePtr loaded(IMG_Load(file.string().c_str()));
  if (!loaded) throw std::runtime_error("cannot load image " + file.string() + ": " + IMG_GetError());
  Image image = detail::ImageFromSurface(*loaded);
  // ImageFromSurface reports a failed conversion by returning an empty image, so it becomes an
  // exception here.
  if (image.Empty()) throw std::runtime_error("cannot convert image " + file.string() + ": " + SDL_GetError());
  return image;
}

void Image::SavePng(const std::filesystem::path& file) const {
  if (Empty()) throw std::runtime_error("cannot save an empty image to " + file.string());
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  auto surface = detail::WrapImage(*this);
  if (!surface || IMG_SavePNG(surface.get(), file.string().c_str()) != 0) {
    throw std::runtime_error("cannot save " + file.string() + ": " + IMG_GetError());
  }
}

Color8 Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  // In an image 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92. Widening y first keeps
  // the product from overflowing int in large images.
  const auto* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, Color8 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  auto* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

void Image::FillRect(int x, int y, int w, int h, Color8 c) {
  const int x0 = std::max(0, x), x1 = std::min(width_, x + w);
  // Leaves before a row pointer is formed, since x0 may lie beyond the right edge. For x = -2 and
  // w = 5, columns 0 to 2 remain.
  if (x0 >= x1) return;
  const std::uint8_t texel[4] = {c.r, c.g, c.b, c.a};
  for (int j = std::max(0, y); j < std::min(height_, y + h); ++j) {
    auto* p = &pixels_[(static_cast<std::size_t>(j) * width_ + x0) * 4];
    for (int i = x0; i < x1; ++i, p += 4) std::memcpy(p, texel, 4);
  }
}

namespace detail {

Image ImageFromSurface(SDL_Surface& surface) {
  // A surface already in RGBA order (what an RGBA PNG decodes to) is copied as it is.
  SurfacePtr converted;
  SDL_Surface* rgba = &surface;
  // A colour key marks transparent pixels outside the alpha channel; converting turns it into
  // alpha, which a plain copy would lose.
  if (surface.format->format != SDL_PIXELFORMAT_RGBA32 || SDL_HasColorKey(&surface)) {
    converted.reset(SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) return {};
    rgba = converted.get();
  }
  Image image(rgba->w, rgba->h);
  // SDL requires the lock before pixels are read from surfaces such as RLE-encoded ones.
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // Copied row by row because a surface may pad its rows: 12 bytes of pixels can sit in a pitch
    // of 16, and one single copy would shift every later row.
    std::memcpy(image.Data() + static_cast<std::size_t>(y) * image.Pitch(),
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                image.Pitch());
  }
  SDL_UnlockSurface(rgba);
  return image;
}

}  // namespace detail
}  // namespace engine
